// The archive reading over the fuzz target's seeds, one archive of each
// format libarchive reads (made by fuzz/make-archive-seeds.sh, byte by byte
// where no tool writes it): each lists its two members and gives its
// FILE_ID.DIZ. And the sums taken in one pass over blocks agree with
// sha256sum and zlib over the whole.
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "publisher/files/archive_reading.h"
#include "publisher/site/file_read.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

constexpr std::string_view kDiz = "NEWTOOL 1.0 - a tool\r\nfor the board\r\n";

class ArchiveSeeds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FilePagesMissing().empty()) GTEST_SKIP() << FilePagesMissing();
    const testsupport::RunResult made = testsupport::RunProgram(
        "/bin/bash",
        {testsupport::ExamplesDir() + "/../fuzz/make-archive-seeds.sh",
         dir_.path()},
        "/");
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  }
  testsupport::TempDir dir_;
};

TEST_F(ArchiveSeeds, EachFormatListsItsMembersAndGivesItsDiz) {
  struct Seed {
    const char* file;
    bool needs_bsdtar;
  };
  for (const Seed seed : {Seed{"diz.zip", false}, Seed{"files.tar", false},
                          Seed{"files.tgz", false}, Seed{"files.tar.xz", false},
                          Seed{"files.lzh", false}, Seed{"files.cab", false},
                          Seed{"files.rar", false}, Seed{"files.7z", true},
                          Seed{"files.iso", true}}) {
    SCOPED_TRACE(seed.file);
    const std::string path = dir_.File(seed.file);
    if (seed.needs_bsdtar && testsupport::FindInPath("bsdtar").empty()) {
      continue;  // libarchive-tools (tests/run-all.sh) writes these
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    // Read from memory, and from the disk as a file too large to hold is.
    for (const ArchiveContents& contents :
         {ReadArchive(testsupport::ReadFile(path)), ReadArchiveAt(path)}) {
      EXPECT_TRUE(contents.archive);
      EXPECT_EQ(contents.damage, "");
      EXPECT_EQ(contents.description, kDiz);
      std::string members;
      for (const ArchiveMember& member : contents.members) {
        if (member.path == ".") continue;  // the root of an ISO 9660
        members += member.path + " " + std::to_string(member.size) + ";";
      }
      EXPECT_EQ(members, "FILE_ID.DIZ 37;README.TXT 300;");
    }
  }
}

TEST_F(ArchiveSeeds, AFileTooLargeToHoldIsReadAsIfItWereHeld) {
  // A tar, whose reader stops at its end, followed by zeros past the size
  // that is held whole.
  std::string bytes = testsupport::ReadFile(dir_.File("files.tar"));
  bytes.resize(kLargestHeld + 12345, '\0');
  const std::string path = dir_.File("IMAGE.TAR");
  testsupport::WriteFile(path, bytes);
  const Result<FileRead> read =
      ReadBoardFile(path, "IMAGE.TAR", bytes.size(), timespec{}, 1, "");
  ASSERT_TRUE(read.ok()) << read.failure();
  EXPECT_EQ(read->size, bytes.size());
  const FileSums whole = SumsOf(bytes);
  EXPECT_EQ(read->sums.sha256, whole.sha256);
  EXPECT_EQ(read->sums.crc32, whole.crc32);
  EXPECT_EQ(read->contents.description, kDiz);
  EXPECT_EQ(read->contents.members.size(), ReadArchive(bytes).members.size());
}

TEST_F(ArchiveSeeds, SumsOverManyBlocksAgreeWithSha256sumAndZlib) {
  const std::string python = testsupport::FindInPath("python3");
  const std::string sha256sum = testsupport::FindInPath("sha256sum");
  if (python.empty() || sha256sum.empty()) GTEST_SKIP();
  // Past several 64 KB blocks and not a whole number of them.
  const std::string path = dir_.File("large");
  std::string bytes;
  for (int i = 0; bytes.size() < 300'001; ++i) bytes += std::to_string(i * 7);
  testsupport::WriteFile(path, bytes);
  const FileSums sums = SumsOf(bytes);
  // The same given in blocks of any size, as a file too large to hold is.
  for (const std::size_t block : {std::size_t{1000}, std::size_t{65536}}) {
    std::size_t at = 0;
    const FileSums blocks = SumsOfBlocks([&]() {
      const std::string_view next = std::string_view(bytes).substr(at, block);
      at += next.size();
      return next;
    });
    EXPECT_EQ(blocks.sha256, sums.sha256) << block;
    EXPECT_EQ(blocks.crc32, sums.crc32) << block;
  }
  EXPECT_EQ(sums.sha256,
            testsupport::RunProgram(sha256sum, {path}, "/").out.substr(0, 64));
  EXPECT_EQ(
      sums.crc32 + "\n",
      testsupport::RunProgram(python,
                              {"-c",
                               "import sys, zlib; print('%08x' % "
                               "zlib.crc32(open(sys.argv[1], 'rb').read()))",
                               path},
                              "/")
          .out);
}

}  // namespace
}  // namespace publisher
