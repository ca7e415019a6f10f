// Host system seam: what the text-file layer relies on, the same on every
// platform (the POSIX build and the Windows build run these alike).
#include "common/platform.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/folder_fixture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory of its own.
class PlatformTest : public testsupport::FolderTest {
 protected:
  // Clears the write bits for owner, group and others and leaves the read bits, so the file can
  // still be opened for reading afterwards. The file must exist already, because this form of
  // fs::permissions throws on failure.
  void MakeReadOnly(const std::string& name) {
    fs::permissions(Path(name),
                    fs::perms::owner_write | fs::perms::group_write |
                        fs::perms::others_write,
                    fs::perm_options::remove);
  }
  // Opens, writes `bytes` in one call and closes; false when any step failed.
  bool WriteAll(const std::string& path, OpenMode mode,
                const std::string& bytes) {
    const Opened opened = Open(path, mode);
    if (opened.file == kNoFile) return false;
    const Transfer put = Write(opened.file, bytes.data(), bytes.size());
    // Close stands first in the && chain so that the handle is released even when the write
    // failed. A write that took fewer bytes than given counts as a failure too, even without an
    // error.
    return Close(opened.file) == 0 && put.error == 0 &&
           put.bytes == bytes.size();
  }
};

TEST_F(PlatformTest, OpenFailuresAndTheirCodes) {
  fs::create_directory(Path("dir"));
  const struct {
    const char* what;
    std::string name;
    OpenMode mode;
    int code;
  } kCases[] = {
      {"read a missing file", Path("missing"), OpenMode::kRead,
       textfile::kFileNotFound},
      {"append to a missing file", Path("missing"), OpenMode::kAppend,
       textfile::kFileNotFound},
      {"empty name", "", OpenMode::kRead, textfile::kFileNotFound},
      {"missing directory part", Path("nodir/x"), OpenMode::kRead,
       textfile::kInvalidFilename},
      {"create in a missing directory", Path("nodir/x"), OpenMode::kCreate,
       textfile::kInvalidFilename},
      {"read a directory", Path("dir"), OpenMode::kRead,
       textfile::kAccessDenied},
  };
  // The name goes into IoCode together with the error, and the expected code depends on which part
  // is missing: the last part of a path gives kFileNotFound, a directory in front of it gives
  // kInvalidFilename.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Opened opened = Open(c.name, c.mode);
    ASSERT_EQ(opened.file, kNoFile);
    EXPECT_EQ(IoCode(opened.error, c.name), c.code);
  }
  // IsNotFound is wider than the code kFileNotFound: it also holds for the missing directory part,
  // which the table maps to kInvalidFilename.
  EXPECT_TRUE(IsNotFound(Open(Path("missing"), OpenMode::kRead).error));
  EXPECT_TRUE(IsNotFound(Open(Path("nodir/x"), OpenMode::kRead).error));
  // The append case above must fail without leaving a new, empty file behind.
  EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(PlatformTest, ReadOnlyFilesAreToldAndRead) {
  Put("ro.txt", "keep");
  MakeReadOnly("ro.txt");
  Put("rw.txt", "");
  fs::create_directory(Path("dir"));
  const struct {
    const char* name;
    Entry entry;
  } kCases[] = {
      {"ro.txt", {true, false, true, 0}},
      {"rw.txt", {true, false, false, 0}},
      {"dir", {true, true, false, 0}},
  };
  // The loop compares three fields of the entry; the error field is checked just for the missing
  // name below.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Entry entry = Stat(Path(c.name));
    EXPECT_EQ(entry.exists, c.entry.exists);
    EXPECT_EQ(entry.folder, c.entry.folder);
    EXPECT_EQ(entry.read_only, c.entry.read_only);
  }
  const Entry missing = Stat(Path("missing"));
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(IsNotFound(missing.error));

  const Opened opened = Open(Path("ro.txt"), OpenMode::kRead);
  ASSERT_NE(opened.file, kNoFile);
  // The buffer is larger than the four bytes of the file, so the first read comes back short and
  // the second gives 0 bytes, which is how the end of the file shows. Read adds no terminator that
  // the test could rely on, hence the length from got.bytes.
  char bytes[8];
  const Transfer got = Read(opened.file, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, got.bytes), "keep");
  EXPECT_EQ(Read(opened.file, bytes, sizeof bytes).bytes, 0u);
  EXPECT_EQ(Close(opened.file), 0);
}

TEST_F(PlatformTest, CreateEmptiesAndAppendWritesAtTheEnd) {
  Put("a.txt", "old text");
  ASSERT_TRUE(WriteAll(Path("a.txt"), OpenMode::kCreate, "new"));
  // Had the old content not been emptied, writing three bytes over "old text" would leave "new
  // text".
  EXPECT_EQ(Get("a.txt"), "new");
  // Behind an end-of-file mark too: appending never looks at the content.
  Put("b.txt", "ab\x1a");
  ASSERT_TRUE(WriteAll(Path("b.txt"), OpenMode::kAppend, "cd\r\n"));
  EXPECT_EQ(Get("b.txt"),
            "ab\x1a"
            "cd\r\n");
  // The first call has to create the file and the second has to keep what is there; 3 + 3 bytes
  // make the size of 6 checked below.
  ASSERT_TRUE(WriteAll(Path("c.txt"), OpenMode::kAppendOrCreate, "one"));
  ASSERT_TRUE(WriteAll(Path("c.txt"), OpenMode::kAppendOrCreate, "two"));
  EXPECT_EQ(Get("c.txt"), "onetwo");

  const Opened opened = Open(Path("c.txt"), OpenMode::kRead);
  ASSERT_NE(opened.file, kNoFile);
  std::uint64_t size = 0;
  EXPECT_EQ(Size(opened.file, size), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(Close(opened.file), 0);
}

TEST_F(PlatformTest, AppendedFileIsCutBackAndAppendedToAgain) {
  const Opened opened = Open(Path("log.txt"), OpenMode::kAppendOrCreate);
  ASSERT_NE(opened.file, kNoFile);
  EXPECT_EQ(Write(opened.file, "line\r\nhalf", 10).bytes, 10u);
  // "line\r\n" is 6 bytes and "half" the other 4, so cutting at 6 removes just the unfinished
  // line. The next write through the same handle must land at offset 6; a position left at 10
  // would put a gap of four bytes in front of "next".
  EXPECT_EQ(Truncate(opened.file, 6), 0);
  EXPECT_EQ(Write(opened.file, "next\r\n", 6).bytes, 6u);
  EXPECT_EQ(Close(opened.file), 0);
  EXPECT_EQ(Get("log.txt"), "line\r\nnext\r\n");
}

TEST_F(PlatformTest, TimeSetByName) {
  Put("a.dat", "x");
  // Here 0 means success and another value is an error that IsNotFound understands, whereas
  // SetModificationTime on an open file gives true for success.
  EXPECT_EQ(SetModificationTimeOf(Path("a.dat"), 1500000000), 0);
  EXPECT_EQ(std::chrono::file_clock::to_sys(fs::last_write_time(Path("a.dat"))),
            std::chrono::system_clock::from_time_t(1500000000));
  EXPECT_TRUE(IsNotFound(SetModificationTimeOf(Path("missing"), 1500000000)));
}

TEST_F(PlatformTest, RenameNeverReplaces) {
  Put("from.txt", "from");
  Put("to.txt", "to");
  EXPECT_EQ(IoCode(RenameNoReplace(Path("from.txt"), Path("to.txt")),
                   Path("from.txt")),
            textfile::kAccessDenied);
  // A refused rename must leave both files as they were, so both contents are checked, not just
  // the code.
  EXPECT_EQ(Get("from.txt"), "from");
  EXPECT_EQ(Get("to.txt"), "to");
  EXPECT_EQ(IoCode(RenameNoReplace(Path("missing"), Path("new.txt")),
                   Path("missing")),
            textfile::kFileNotFound);
  EXPECT_EQ(RenameNoReplace(Path("from.txt"), Path("new.txt")), 0);
  EXPECT_EQ(Get("new.txt"), "from");
  EXPECT_FALSE(fs::exists(Path("from.txt")));
}

TEST_F(PlatformTest, TimeSetOnAFileOpenForReadingStays) {
  Put("a.dat", "x");
  const std::time_t when = 1600000000;  // even: any file system keeps it
  Opened opened = Open(Path("a.dat"), OpenMode::kRead);
  ASSERT_NE(opened.file, kNoFile);
  EXPECT_TRUE(SetModificationTime(opened.file, when));
  EXPECT_EQ(Close(opened.file), 0);

  // The file is opened afresh so that the time is read after the first handle has been closed,
  // which shows that closing did not replace it.
  opened = Open(Path("a.dat"), OpenMode::kRead);
  ASSERT_NE(opened.file, kNoFile);
  timespec read_back{};
  EXPECT_TRUE(GetModificationTime(opened.file, read_back));
  EXPECT_EQ(read_back.tv_sec, when);
  EXPECT_EQ(read_back.tv_nsec, 0);
  EXPECT_EQ(Close(opened.file), 0);
}

TEST_F(PlatformTest, FolderEntriesAndEntries) {
  Put("list.txt", "");
  fs::create_directory(Path("dir"));
  fs::create_directory(Path("empty"));
  std::vector<std::string> names = FolderEntries(Folder());
  // Sorted first, so that the test does not depend on the order in which the entries are listed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dir", "empty", "list.txt"}));
  EXPECT_TRUE(FolderEntries(Path("empty")).empty());  // no "." and ".."
  // A missing folder gives the same empty list as an empty one, so a caller who must tell them
  // apart needs EntryExists or IsFolder as well.
  EXPECT_TRUE(FolderEntries(Path("missing")).empty());
  EXPECT_TRUE(EntryExists(Path("list.txt")));
  EXPECT_TRUE(EntryExists(Path("dir")));
  EXPECT_FALSE(EntryExists(Path("missing")));
  EXPECT_TRUE(IsFolder(Path("dir")));
  EXPECT_FALSE(IsFolder(Path("list.txt")));
  EXPECT_FALSE(IsFolder(Path("missing")));
}

TEST(LocalTime, GivesTheCalendarOfAnInstant) {
  // Noon UTC on 2009-06-12 is that day in every time zone but the farthest.
  const std::tm local = LocalTime(1244808000);
  // tm_year counts from 1900 and tm_mon from 0, so 109 is 2009 and 5 is June.
  EXPECT_EQ(local.tm_year, 109);
  EXPECT_EQ(local.tm_mon, 5);
  // The day is a range because the result depends on the time zone of the host: at 13 hours ahead
  // of UTC, for example, noon on the 12th is already 01:00 on the 13th.
  EXPECT_GE(local.tm_mday, 11);
  EXPECT_LE(local.tm_mday, 13);
}

}  // namespace
}  // namespace platform
