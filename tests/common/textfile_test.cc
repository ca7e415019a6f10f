// Text-file layer: line and number reading rules of both programs, opening
// rules, writing, renaming, directory search and the failure report.
#include "common/textfile.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/failure_report.h"
#include "tests/support/folder_fixture.h"
#include "tests/support/host.h"

namespace textfile {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory of its own.
class TextFileTest : public testsupport::FolderTest {
 protected:
  // Every line up to the end of the data, as the page generator reads them.
  std::vector<std::string> LinesOf(const std::string& bytes) {
    // AtEnd is asked before each ReadLine, so an empty file gives no lines at all, a final line
    // without a line end still counts, and a line end at the very end of the data adds no empty
    // line.
    TextFile file =
        TextFile::OpenForReading(Put("in.txt", bytes), Dialect::kPageGen);
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    file.Close();
    return lines;
  }
};

using testsupport::IoCodeOf;

using Lines = std::vector<std::string>;

// A line keeps at most 255 bytes, and whatever follows up to its line end is dropped. CR LF counts
// as one line end, but LF CR as two: "a\n\rb" reads as "a", "" and "b". The rows of exactly 255
// bytes pin the border, where the line end has to be consumed together with the full line, or an
// empty line would appear in front of "next".
TEST_F(TextFileTest, LineEndsOfAllKinds) {
  // Of these 300 bytes the first 255 come back and the other 45 are skipped.
  const std::string long300(300, 'x');
  const std::string exact255(255, 'y');
  // The data is a std::string, not a char pointer, so that the row with a NUL keeps its length:
  // six bytes go in and a line of five comes out.
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CR", "one\rtwo\r", {"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF CR is two line ends", std::string("a\n\rb"), {"a", "", "b"}},
      {"last line without line end", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\n", {"", ""}},
      {"long line is cut, rest dropped",
       long300 + "\r\nnext",
       {std::string(255, 'x'), "next"}},
      {"255 then CR LF gives no empty line",
       exact255 + "\r\nnext\r\n",
       {exact255, "next"}},
      {"255 then LF", exact255 + "\nnext", {exact255, "next"}},
      {"rest of a long line ending in CR",
       long300 + "\rnext",
       {std::string(255, 'x'), "next"}},
      {"tabs and NUL are ordinary",
       std::string("a\tb\0c\n", 6),
       {std::string("a\tb\0c", 5)}},
      {"empty file", "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinesOf(c.bytes), c.lines);
  }
}

// Once the mark is met the file stays at its end. Further reads do not fail: they give an empty
// line or 0, and "cd" never appears.
TEST_F(TextFileTest, PageGeneratorStopsAtCtrlZForGood) {
  // The literal is split because c and d are hex digits, which an unbroken \x escape would take
  // in.
  TextFile file = TextFile::OpenForReading(Put("z.txt",
                                               "ab\x1a"
                                               "cd\r\n"),
                                           Dialect::kPageGen);
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "ab");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_EQ(file.ReadNumberLine(), 0u);
  EXPECT_TRUE(file.AtEnd());
}

// The line is full after 255 bytes, so the mark at offset 260 is met while the five surplus bytes
// are being skipped. "tail" must not come back as a second line.
TEST_F(TextFileTest, CtrlZBeyondTheReadLimitStillStopsTheSkip) {
  const std::string bytes = std::string(260, 'x') + "\x1a" + "tail\n";
  EXPECT_EQ(LinesOf(bytes), Lines{std::string(255, 'x')});
}

// The same bytes as in the page generator's test, but here the mark is data and the line has five
// characters. Reading on at the end of the file gives an empty line, not a failure.
TEST_F(TextFileTest, AreaGeneratorReadsCtrlZAsACharacter) {
  TextFile file = TextFile::OpenForReading(Put("z.txt",
                                               "ab\x1a"
                                               "cd\r\n"),
                                           Dialect::kAreaGen);
  EXPECT_EQ(file.ReadLine(),
            "ab\x1a"
            "cd");
  EXPECT_EQ(file.ReadLine(), "");
}

struct NumberCase {
  // Ends at its first NUL, so no row of this table can hold a NUL byte.
  const char* bytes;
  // long long has room for the largest accepted number, 4294967295, as well as for negated failure
  // codes.
  long long page;  // value, or -code for a failure
  long long area;
};

// Blanks, tabs and line ends in front of a number are skipped, and the number has to be followed
// by a blank, a line end or the end of the data. The prefixes $, % and & mean base 16, 2 and 8, so
// "&17" is 1 * 8 + 7 = 15. The dialects part on the 0x and x prefixes, on control bytes next to
// the digits, and on a file without any bytes, which is 0 for the page generator and a failure for
// the other.
TEST_F(TextFileTest, NumberLinesInBothDialects) {
  // A negative entry can stand for a failure because no accepted number is below zero; "-1" itself
  // is invalid input.
  const long long kInvalid = -kInvalidInput;
  const NumberCase kCases[] = {
      {" +12 and more\n", 12, 12},
      {"$1F\n", 31, 31},
      {"$ff\n", 255, 255},
      {"%101\n", 5, 5},
      {"&17\n", 15, 15},
      {"007\n", 7, 7},
      {"0x1F\n", 31, kInvalid},
      {"X1f\n", 31, kInvalid},
      {"x\n", kInvalid, kInvalid},
      {"-1\n", kInvalid, kInvalid},
      {"4294967295\n", 4294967295, 4294967295},
      {"4294967296\n", kInvalid, kInvalid},
      {"12abc\n", kInvalid, kInvalid},
      {"$\n", kInvalid, kInvalid},
      {"+\n", kInvalid, kInvalid},
      {"%102\n", kInvalid, kInvalid},
      {"\n7\n", 7, 7},
      {"\r\n\r\n  \t 9 x\n", 9, 9},
      {"", 0, kInvalid},
      {"\r\n", 0, 0},
      {"   ", 0, 0},
      {"\x01"
       "5\n",
       5, kInvalid},
      {"5\x01\n", 5, kInvalid},
      {"5\x1a"
       "9",
       5, kInvalid},
  };
  for (const Dialect dialect : {Dialect::kPageGen, Dialect::kAreaGen}) {
    for (const auto& c : kCases) {
      // PrintToString shows control bytes as escapes, which keeps the rows with line ends or \x01
      // readable in a failure message.
      SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) +
                   (dialect == Dialect::kPageGen ? " page" : " area"));
      const long long want = dialect == Dialect::kPageGen ? c.page : c.area;
      const std::string path = Put("n.txt", c.bytes);
      if (want < 0) {
        EXPECT_EQ(IoCodeOf([&] {
                    TextFile file = TextFile::OpenForReading(path, dialect);
                    file.ReadNumberLine();
                  }),
                  -want);
      } else {
        TextFile file = TextFile::OpenForReading(path, dialect);
        EXPECT_EQ(file.ReadNumberLine(), want);
      }
    }
  }
}

// Only the 3 is used; " header lines" is dropped with its line end, so the next read starts on a
// new line.
TEST_F(TextFileTest, NumberLineSkipsTheRestOfItsLine) {
  TextFile file = TextFile::OpenForReading(
      Put("n.txt", "3 header lines\nnext\n"), Dialect::kPageGen);
  EXPECT_EQ(file.ReadNumberLine(), 3u);
  EXPECT_EQ(file.ReadLine(), "next");
}

TEST_F(TextFileTest, WritesLineEndsAsCrLfAndNumbersInDecimal) {
  TextFile file = TextFile::Create(Path("out.txt"), Dialect::kPageGen);
  // Write and WriteChar add nothing of their own, so the three pieces join to "a-42z" until
  // WriteLineEnd is called.
  file.Write("a");
  file.Write(-42);
  file.WriteChar('z');
  file.WriteLineEnd();
  file.Write(std::string(100000, 'q'));  // larger than any buffer
  file.WriteLineEnd();
  file.Close();
  EXPECT_EQ(Get("out.txt"), "a-42z\r\n" + std::string(100000, 'q') + "\r\n");
}

TEST_F(TextFileTest, CreateEmptiesAndAppendKeepsWhatIsThere) {
  Put("c.txt", "old");
  // Nothing is written here, so opening the file is what empties it.
  TextFile::Create(Path("c.txt"), Dialect::kPageGen).Close();
  EXPECT_EQ(Get("c.txt"), "");
  // New text goes behind an old end-of-file mark and the mark stays, although the page generator
  // would stop reading in front of "new".
  Put("a.txt", "old\x1a");
  TextFile file = TextFile::OpenForAppending(Path("a.txt"), Dialect::kPageGen);
  file.Write("new");
  file.Close();
  EXPECT_EQ(Get("a.txt"), "old\x1anew");
}

// A missing last part of the path and a missing directory in front of it have different codes:
// "no" is kFileNotFound, "nodir/x" is kInvalidFilename.
TEST_F(TextFileTest, OpenFailuresAndTheirCodes) {
  Put("ro.txt", "keep");
  // No write bit for anybody: on Windows, the read-only attribute.
  fs::permissions(
      Path("ro.txt"),
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
  fs::create_directory(Path("sub"));
  const struct {
    const char* what;
    // Each lambda has a type of its own; std::function lets them share one table.
    std::function<void()> fn;
    int code;
  } kCases[] = {
      {"missing for reading",
       [&] { TextFile::OpenForReading(Path("no"), Dialect::kPageGen); },
       kFileNotFound},
      {"missing directory part",
       [&] { TextFile::OpenForReading(Path("nodir/x"), Dialect::kPageGen); },
       kInvalidFilename},
      {"directory for reading",
       [&] { TextFile::OpenForReading(Path("sub"), Dialect::kPageGen); },
       kAccessDenied},
      {"directory created",
       [&] { TextFile::Create(Path("sub"), Dialect::kPageGen); },
       kAccessDenied},
      {"read-only created anew",
       [&] { TextFile::Create(Path("ro.txt"), Dialect::kPageGen); },
       kAccessDenied},
      {"read-only appended",
       [&] { TextFile::OpenForAppending(Path("ro.txt"), Dialect::kPageGen); },
       kAccessDenied},
      {"missing appended",
       [&] { TextFile::OpenForAppending(Path("new"), Dialect::kPageGen); },
       kFileNotFound},
      {"backslash separates directories",
       [&] { TextFile::OpenForReading(Folder() + "\\no", Dialect::kPageGen); },
       kFileNotFound},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IoCodeOf(c.fn), c.code);
  }
  // The refused calls must leave no trace: Create has not emptied the read-only file, and
  // appending has not made the missing one.
  EXPECT_EQ(Get("ro.txt"), "keep");
  EXPECT_FALSE(fs::exists(Path("new")));
}

// A second Close is a failure too, not a silent no-op, and reading and writing in the wrong
// direction have separate codes.
TEST_F(TextFileTest, MisusedFilesFail) {
  Put("r.txt", "x\n");
  EXPECT_EQ(IoCodeOf([&] {
              TextFile file =
                  TextFile::OpenForReading(Path("r.txt"), Dialect::kPageGen);
              file.Close();
              file.Close();
            }),
            kNotOpen);
  EXPECT_EQ(IoCodeOf([&] {
              TextFile file =
                  TextFile::OpenForReading(Path("r.txt"), Dialect::kPageGen);
              file.Write("x");
            }),
            kNotOpenForOutput);
  EXPECT_EQ(IoCodeOf([&] {
              TextFile file =
                  TextFile::Create(Path("w.txt"), Dialect::kPageGen);
              file.ReadLine();
            }),
            kNotOpenForInput);
}

TEST_F(TextFileTest, FullDiskIsReportedAtTheFlush) {
  if (testsupport::kWindowsBuild) {
    GTEST_SKIP() << "a disk that is always full is /dev/full, which Windows "
                    "does not have";
  }
  EXPECT_EQ(IoCodeOf([] {
              // Opening /dev/full works; it is writing to the device that fails. The lambda covers
              // both Write and Close, so the test holds whichever of them passes the byte on.
              TextFile file = TextFile::Create("/dev/full", Dialect::kPageGen);
              file.Write("x");
              file.Close();
            }),
            kDiskFull);
}

TEST_F(TextFileTest, FileLeftOpenKeepsWhatWasWritten) {
  try {
    TextFile file = TextFile::Create(Path("page.htm"), Dialect::kPageGen);
    file.Write("half a page");
    // The exception leaves the block without a Close, so the text has to reach the disk while the
    // file object is destroyed.
    throw RunEnd{1, 0};
  } catch (const RunEnd&) {
  }
  EXPECT_EQ(Get("page.htm"), "half a page");
}

// On POSIX systems a plain rename replaces an existing target silently, so the refusal has to come
// from RenameFile. Both files must keep their contents.
TEST_F(TextFileTest, RenameNeverReplaces) {
  Put("header.dat", "old");
  Put("quilldex.cfg", "new");
  EXPECT_EQ(IoCodeOf([&] {
              RenameFile(Path("header.dat"), Path("quilldex.cfg"),
                         Dialect::kPageGen);
            }),
            kAccessDenied);
  EXPECT_EQ(Get("header.dat"), "old");
  EXPECT_EQ(Get("quilldex.cfg"), "new");
  // With the target gone, the same call succeeds.
  fs::remove(Path("quilldex.cfg"));
  RenameFile(Path("header.dat"), Path("quilldex.cfg"), Dialect::kPageGen);
  EXPECT_EQ(Get("quilldex.cfg"), "old");
  EXPECT_FALSE(fs::exists(Path("header.dat")));
  // The rename above has moved header.dat away, so now the source is missing.
  EXPECT_EQ(IoCodeOf([&] {
              RenameFile(Path("header.dat"), Path("x"), Dialect::kPageGen);
            }),
            kFileNotFound);
}

TEST_F(TextFileTest, FileTimesAreReadAndSetOnAnOpenFile) {
  Put("t.txt", "x");
  TextFile file = TextFile::OpenForReading(Path("t.txt"), Dialect::kPageGen);
  ASSERT_TRUE(file.GetTime().known);
  // Seconds since the start of 1970, set through a file opened only for reading.
  file.SetTime(1000000000);
  // The time is looked up after closing, so a Close that changed it again would show.
  file.Close();
  // Exactly that second, to the file system's full precision.
  const auto written =
      std::chrono::file_clock::to_sys(fs::last_write_time(Path("t.txt")));
  EXPECT_EQ(written, std::chrono::system_clock::from_time_t(1000000000));
}

// Hidden files and directories count as entries. An empty name or a missing directory gives false,
// not a failure.
TEST_F(TextFileTest, DirectorySearchFindsEveryKindOfEntry) {
  Put("1.dat", "");
  Put(".hidden", "");
  fs::create_directory(Path("dir"));
  const struct {
    std::string name;
    bool found;
  } kCases[] = {
      {Path("1.dat"), true},        {Path("dir"), true},
      {Path("*.dat"), true},        {Path("?.dat"), true},
      {Path("*.htm"), false},       {Path("2.dat"), false},
      {Path(".h*"), true},          {Path("nodir/*.dat"), false},
      {Path("nodir/1.dat"), false}, {"", false},
      {Folder() + "\\1.dat", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DirectorySearch(c.name), c.found);
  }
  fs::create_directory(Path("empty"));
  EXPECT_FALSE(DirectorySearch(Path("empty/*")));  // "." and ".." do not count
}

// The pattern has to cover the whole name, and case matters. In "1*0.dat" against "100.dat" the
// star cannot stay empty, because the first 0 is not followed by a dot; it has to take that 0 and
// let the second one match. Brackets stand for themselves.
TEST(MatchesWildcard, StarAndQuestionMarkOnly) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } kCases[] = {
      {"*", "anything", true},
      {"*.dat", "1.dat", true},
      {"*.dat", "1.dat.bak", false},
      {"?.dat", "10.dat", false},
      {"1*0.dat", "100.dat", true},
      {"[1].dat", "1.dat", false},
      {"[1].dat", "[1].dat", true},
      {"a*b*c", "aXbYbZc", true},
      {"", "", true},
      {"*.DAT", "1.dat", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match);
  }
}

// The dialects differ in the address prefix, $ or 0x, and in the case of the exception name.
// Addresses have eight hex digits, and a second, fixed address follows the failing one.
TEST(IoFailureReport, BothFormsAndUnknownCodes) {
  EXPECT_EQ(IoFailureReport(2, 0x00412345, Dialect::kPageGen),
            "An unhandled exception occurred at $00412345 :\n"
            "EInOutError : File not found\n"
            "  $00412345\n"
            "  $00401000\n"
            "\n");
  EXPECT_NE(IoFailureReport(150, 1, Dialect::kPageGen)
                .find("\nException : Unknown Run-Time error : 150\n"),
            std::string::npos);
  EXPECT_EQ(IoFailureReport(106, 0xABCDEF01, Dialect::kAreaGen),
            "An unhandled exception occurred at 0xABCDEF01 :\n"
            "EINOUTERROR : Invalid input\n"
            "  0xABCDEF01\n"
            "  0x00401000\n"
            "\n");
  // Unknown codes are filled up to three digits, so 7 becomes 007. The line ends in the searched
  // text make it match a whole line.
  EXPECT_NE(IoFailureReport(7, 0, Dialect::kAreaGen)
                .find("\nEXCEPTION : Unknown Run-Time error : 007\n"),
            std::string::npos);
}

}  // namespace
}  // namespace textfile
