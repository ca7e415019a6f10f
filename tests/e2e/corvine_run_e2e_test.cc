// The area generator's run as a whole, seen from outside the built program:
// failure reports, configuration values, directory list records, the area
// description files it writes, and the page generator reading them.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Compared byte for byte with what the program writes to standard error: a run that succeeds
// writes exactly this, and a reported failure adds its text after it. Any change to the program's
// banner has to be made here too.
const char kBanner[] =
    "CORVINE v1.08 (18th January 2003)\n"
    "(c) The QUILLDEX and CORVINE developers\n"
    "Web   : https://quilldex.example.org/\n"
    "Email : corvine@quilldex.example.org\n"
    "Netmail : 2:999/999\n"
    "\n"
    "dont forget to modify line 6 of each .DAT which were created\n"
    "\n";

// Put into error.txt by SetUp before a run, so a test can tell an untouched log (still equal to
// this) from an appended line (this followed by the new line) and from a log that was overwritten.
const char kEarlierLog[] = "20010101 - earlier line\r\n";

// The result has exactly `width` bytes: longer text is cut, shorter text is filled with blanks.
// Padded("DIR1", 30) is four characters and 26 blanks. A text with a NUL inside must come as a
// std::string of explicit length, because a plain literal would end at the NUL.
std::string Padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// One directory list record from its two fields exactly as they stand (30
// and 35 bytes); the unused bytes hold what a real board keeps there, so that
// reading them by mistake shows.
std::string RawRecord(std::string_view path_field,
                      std::string_view description_field) {
  // The layout is 30 bytes of path, 30 unused, 35 of description and one of sort order, 96 in all.
  std::string record(path_field);
  record += Padded("C:\\PCB\\UPLOAD\\", 30);
  record += description_field;
  record += '\x02';  // sort order
  // A field of the wrong width would shift every record behind it in a list, so it is caught here,
  // where the record is built, and not later as a puzzling difference in some area file.
  EXPECT_EQ(record.size(), 96u);
  return record;
}

// A record as PCBoard writes it: both fields padded with blanks.
std::string Record(std::string_view path, std::string_view description) {
  // Text beyond the field width is cut silently by Padded, so a test about field limits has to
  // build its record with RawRecord.
  return RawRecord(Padded(path, 30), Padded(description, 35));
}

// A directory list of `count` records, "DIRn" titled "Area n".
std::string Records(int count) {
  // Counting starts at 1 because record n becomes n.dat; the number in the path and title then
  // shows whether a record reached the right file.
  std::string list;
  for (int n = 1; n <= count; ++n) {
    list += Record("DIR" + std::to_string(n), "Area " + std::to_string(n));
  }
  return list;
}

// Configuration lines 1 and 2, then line 3 as given, lines 4 to 6, then the
// rest from line 7 on as given. Line ends are part of the arguments.
std::string ConfigWith(std::string_view line3, std::string_view from_line7) {
  return "DIR.LST\r\nNOBACK\r\n" + std::string(line3) +
         "/files/\r\nBack\r\nindex.htm\r\n" + std::string(from_line7);
}

// An area description file as the configuration of ConfigWith gives it.
std::string DatWith(std::string_view path, std::string_view title, int number,
                    std::string_view reserved, std::string_view count) {
  // Background and back link are not set here, so the defaults of AreaFile have to agree with the
  // "NOBACK", "Back" and "index.htm" that ConfigWith writes. The same number names the area file
  // and the page inside it: area 3 is 3.dat and holds "3.htm".
  const std::string page = std::to_string(number) + ".htm";
  return testsupport::AreaFile{.listing = std::string(path),
                               .title = std::string(title),
                               .reserved = std::string(reserved),
                               .page = page,
                               .download_prefix = "/files/",
                               .header_lines = std::string(count)}
      .Bytes();
}

// Runs the built area generator inside a temporary directory of the test's own, where the relative
// names board.cfg, DIR.LST and error.txt lead to the files that SetUp wrote. The tests then
// compare the exit code, both output streams and the files left behind.
class CorvineRun : public ::testing::Test {
 protected:
  // Table-driven tests call this again before each case to restore the three input files. It
  // deletes nothing, so .dat files from an earlier case stay until the test removes them.
  void SetUp() override {
    testsupport::WriteFile(dir_.File("board.cfg"),
                           ConfigWith("0\r\n", "2\r\n"));
    testsupport::WriteFile(dir_.File("DIR.LST"), Records(3));
    testsupport::WriteFile(dir_.File("error.txt"), kEarlierLog);
  }
  // The default applies only when the argument is left out: Run() passes board.cfg, while Run({})
  // starts the program with no arguments at all.
  testsupport::RunResult Run(const std::vector<std::string>& args = {
                                 "board.cfg"}) {
    return testsupport::RunProgram(CORVINE_BIN, args, dir_.path());
  }
  std::string File(std::string_view name) {
    return testsupport::ReadFile(dir_.File(name));
  }
  bool Has(std::string_view name) {
    return testsupport::FileExists(dir_.File(name));
  }
  // Every entry of the test directory whose name ends in ".dat".
  std::vector<std::string> DatFiles() {
    std::vector<std::string> names;
    // Directory iteration has no defined order, hence the sort below. That sort goes by
    // characters, so "10.dat" comes before "2.dat"; tests with more than nine areas compare the
    // number of names, not the list.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename();
      if (name.ends_with(".dat")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A run that ended with the input/output failure report for `message`,
  // after the banner, without a run-log line.
  void ExpectIoFailure(const testsupport::RunResult& result,
                       std::string_view message) {
    EXPECT_EQ(result.exit_code, 217);
    // The report goes to standard output. Only its first 37 characters are compared, because the
    // address that follows "0x" is not predictable.
    EXPECT_EQ(result.out.substr(0, 37),
              "An unhandled exception occurred at 0x");
    // The line breaks on both sides make sure that the message fills its whole line, so a longer
    // message that merely contains the expected one does not match.
    EXPECT_NE(
        result.out.find("\nEINOUTERROR : " + std::string(message) + "\n  0x"),
        std::string::npos)
        << result.out;
    EXPECT_TRUE(testsupport::IsConsoleThenFailureLine(
        result.err, kBanner, textfile::Dialect::kAreaGen));
    // This separates the two kinds of failure: one that the program reports itself ends with code
    // 1 and adds a line to error.txt, while an input/output failure leaves the log as it was.
    EXPECT_EQ(File("error.txt"), kEarlierLog);
  }
  testsupport::TempDir dir_;
};

// The plain successful run that the other tests vary: one area file per record, in list order.
// Only the path, title and page name differ between the files.
TEST_F(CorvineRun, ThreeRecordsGiveThreeFilesSharingTheConfiguredLines) {
  const testsupport::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, kBanner);  // nothing after the banner
  EXPECT_EQ(DatFiles(), (std::vector<std::string>{"1.dat", "2.dat", "3.dat"}));
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string number = std::to_string(n);
    EXPECT_EQ(File(number + ".dat"),
              DatWith("DIR" + number, "Area " + number, n, "0", "2"));
  }
  EXPECT_EQ(File("error.txt"), kEarlierLog);
  // The directory list belongs to the board, so the run must leave it byte for byte as it was.
  EXPECT_EQ(File("DIR.LST"), Records(3));
}

// Each case fails before an area file is written. Console and log wording are listed separately
// because they differ when the argument is missing. An empty first argument counts as missing even
// if a valid file name follows it, and file names are reported exactly as given, with their case,
// backslashes or "./".
TEST_F(CorvineRun, FailureReportsPrintOneLineLogOneAndWriteNoArea) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string config;  // board.cfg, when not empty
    // The text after the banner, without its line end.
    std::string console;
    // The text after the date stamp, without its line end.
    std::string log;
  } kCases[] = {
      {"no argument",
       {},
       "",
       "No parameter on command line, need a CFG file",
       " - no parameter on command line for CORVINE"},
      {"empty argument",
       {"", "board.cfg"},
       "",
       "No parameter on command line, need a CFG file",
       " - no parameter on command line for CORVINE"},
      {"missing configuration file",
       {"Board2.CFG"},
       "",
       "Board2.CFG doesnt exist, check your command line",
       " - Board2.CFG doesnt exist, check your command line"},
      {"missing configuration file with a directory part",
       {"sub\\x.cfg"},
       "",
       "sub\\x.cfg doesnt exist, check your command line",
       " - sub\\x.cfg doesnt exist, check your command line"},
      {"missing directory list",
       {"board.cfg"},
       "C:\\PCB\\DIR.LST\r\nNOBACK\r\n0\r\n/f/\r\nBack\r\nindex.htm\r\n0\r\n",
       "C:\\PCB\\DIR.LST doesnt exist, check board.cfg",
       " - C:\\PCB\\DIR.LST doesnt exist, check board.cfg"},
      {"directory list named by an empty line 1",
       {"./board.cfg"},
       "\r\nNOBACK\r\n0\r\n/f/\r\nBack\r\nindex.htm\r\n0\r\n",
       " doesnt exist, check ./board.cfg",
       " -  doesnt exist, check ./board.cfg"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Restores board.cfg after a case that replaced it, and resets error.txt so that the log holds
    // one new line and not those of all cases so far.
    SetUp();
    if (!c.config.empty())
      testsupport::WriteFile(dir_.File("board.cfg"), c.config);
    const testsupport::RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kBanner + c.console + "\n");
    EXPECT_EQ(File("error.txt"),
              kEarlierLog + testsupport::Today() + c.log + "\r\n");
    EXPECT_EQ(DatFiles(), std::vector<std::string>{});
  }
}

TEST_F(CorvineRun, MissingRunLogIsCreated) {
  fs::remove(dir_.File("error.txt"));
  // The braces pass an empty argument list, not the default one, and so provoke a failure that has
  // to be logged.
  const testsupport::RunResult result = Run({});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(
      File("error.txt"),
      testsupport::Today() + " - no parameter on command line for CORVINE\r\n");
}

TEST_F(CorvineRun, NumberLinesKeepTheirLowByte) {
  const struct {
    const char* what;
    std::string config;
    const char* reserved;  // line 4 of 1.dat
    const char* count;     // line 9 of 1.dat
  } kCases[] = {
      {"above 255", ConfigWith("300\r\n", "256\r\n"), "44", "0"},
      {"hexadecimal, binary, octal", ConfigWith("$FF\r\n", "%101\n"), "255",
       "5"},
      {"octal, plus sign, leading zeros", ConfigWith("&17\r", "+007\r\n"), "15",
       "7"},
      {"a number followed by words", ConfigWith("12 words\r\n", "3\tlines\r\n"),
       "12", "3"},
      {"blanks and tabs in front", ConfigWith(" \t9\r\n", "  1\r\n"), "9", "1"},
      {"largest 32-bit number", ConfigWith("4294967295\r\n", "$FFFFFF04\r\n"),
       "255", "4"},
      {"an empty seventh line with its line end", ConfigWith("1\r\n", "\r\n"),
       "1", "0"},
      {"a seventh line of blanks at the end", ConfigWith("1\r\n", "   "), "1",
       "0"},
      {"lines 8 and after ignored",
       ConfigWith("1\r\n", "2\r\n-1\r\ngarbage\r\n"), "1", "2"},
      {"the rest of a number line skipped", ConfigWith("1 -5\r\n", "2 x\r\n"),
       "1", "2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    testsupport::WriteFile(dir_.File("board.cfg"), c.config);
    const testsupport::RunResult result = Run();
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(File("1.dat"), DatWith("DIR1", "Area 1", 1, c.reserved, c.count));
    // Without this, a later case whose run wrote nothing could be compared with the file of the
    // case before.
    fs::remove(dir_.File("1.dat"));
  }
}

TEST_F(CorvineRun, NumberLinesWithoutANumberAreInvalidInput) {
  const struct {
    const char* what;
    std::string config;
  } kCases[] = {
      {"a leading minus sign", ConfigWith("-1\r\n", "0\r\n")},
      {"an empty line 3 followed by text", ConfigWith("\r\n", "0\r\n")},
      {"a file that ends after line 6", ConfigWith("0\r\n", "")},
      {"a file that ends after line 2", "DIR.LST\r\nNOBACK\r\n"},
      {"the page generator's 0x prefix", ConfigWith("0x1F\r\n", "0\r\n")},
      {"beyond 32 bits", ConfigWith("0\r\n", "4294967296\r\n")},
      {"a lone prefix", ConfigWith("0\r\n", "$\r\n")},
      {"letters glued to the digits", ConfigWith("12abc\r\n", "0\r\n")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    testsupport::WriteFile(dir_.File("board.cfg"), c.config);
    ExpectIoFailure(Run(), "Invalid input");
    EXPECT_EQ(DatFiles(), std::vector<std::string>{});
  }
}

TEST_F(CorvineRun, EmptyNumberLineTakesTheNextLinesNumber) {
  // Line 3 is empty, so its number comes from line 4 and every later value
  // moves up one line.
  testsupport::WriteFile(
      dir_.File("board.cfg"),
      "DIR.LST\r\nNOBACK\r\n\r\n7\r\n/f/\r\nBack\r\nindex.htm\r\n5\r\n");
  EXPECT_EQ(Run().exit_code, 0);
  EXPECT_EQ(File("1.dat"), (testsupport::AreaFile{.listing = "DIR1",
                                                  .title = "Area 1",
                                                  .reserved = "7",
                                                  .header_lines = "5"}
                                .Bytes()));
}

TEST_F(CorvineRun, TextValuesArriveExactlyAsRead) {
  // Blanks and tabs around a value stay, an over-long line is cut at 255
  // without shifting the next one, any line end ends a line.
  testsupport::WriteFile(dir_.File("board.cfg"),
                         "DIR.LST\n  paper.gif \t\n0\n" +
                             std::string(300, 'p') +
                             "\r\n\r\n \x82"
                             "cole \r1\n");
  EXPECT_EQ(Run().exit_code, 0);
  const std::string prefix(255, 'p');
  // The empty line gives an empty back link text and does not make the reader move on, as it would
  // for a number. The literals with \x82 are split in two because the "c" that follows is a
  // hexadecimal digit and would be taken into the escape.
  EXPECT_EQ(File("1.dat"),
            (testsupport::AreaFile{.listing = "DIR1",
                                   .title = "Area 1",
                                   .background = "  paper.gif \t",
                                   .download_prefix = prefix,
                                   .back_link_text = "",
                                   .back_link_address = " \x82"
                                                        "cole ",
                                   .header_lines = "1"}
                 .Bytes()));
}

TEST_F(CorvineRun, ArgumentsAfterTheFirstChangeNothing) {
  const testsupport::RunResult result =
      Run({"board.cfg", "missing.cfg", "sql"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, kBanner);
  // The last area is complete, so neither the name of a file that does not exist nor the page
  // generator's "sql" word stopped the run.
  EXPECT_EQ(File("3.dat"), DatWith("DIR3", "Area 3", 3, "0", "2"));
}

TEST_F(CorvineRun, ArgumentIsCutAt255Characters) {
  // 255 characters is also the longest file name that common Linux file systems allow. The
  // argument below has 259, and cutting it drops exactly ".cfg", which leaves the name of the
  // renamed file. Without the cut no such file could be found.
  const std::string name(255, 'c');
  fs::rename(dir_.File("board.cfg"), dir_.File(name));
  const testsupport::RunResult result = Run({name + ".cfg"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, kBanner);
  EXPECT_EQ(File("3.dat"), DatWith("DIR3", "Area 3", 3, "0", "2"));
}

// The fields are given at full width because the bytes behind the text are what is tested. Those
// with a NUL inside need the explicit length: "DIR12", the NUL, "TRAIL" and two blanks are 13
// bytes, and 17 blanks fill up the 30. Fields that come out empty still give an area file, with
// empty lines.
TEST_F(CorvineRun, FieldsAreCutAtNulAndLoseTrailingBlanks) {
  const struct {
    const char* what;
    std::string path_field;         // 30 bytes
    std::string description_field;  // 35 bytes
    const char* path;
    const char* title;
  } kCases[] = {
      {"14 characters and 16 blanks", Padded("C:\\PCB\\DIR1.LS", 30),
       Padded("Utilities", 35), "C:\\PCB\\DIR1.LS", "Utilities"},
      {"NUL as sixth byte", std::string("DIR12\0TRAIL  ", 13) + Padded("", 17),
       std::string("Games\0 and more", 15) + Padded("", 20), "DIR12", "Games"},
      {"NUL first", std::string(30, '\0'), std::string(35, '\0'), "", ""},
      {"blanks only", Padded("", 30), Padded("", 35), "", ""},
      {"leading blanks kept", Padded("  DIR3", 30), Padded("   Text files", 35),
       "  DIR3", "   Text files"},
      {"trailing tab, CR and LF removed", Padded("DIR4\t", 30),
       Padded("Title\t\r\n \t", 35), "DIR4", "Title"},
      {"inner tab and code-page bytes kept", Padded("DIR\t5", 30),
       Padded("\x84\xDB Box \x1A end", 35), "DIR\t5", "\x84\xDB Box \x1A end"},
      {"full width, no padding", std::string(30, 'a'), std::string(35, 'b'),
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
  };
  // All cases go into one list and one run, so the record of case n is checked in n.dat, and a
  // record read at the wrong width would upset the cases after it as well.
  std::string list;
  for (const auto& c : kCases)
    list += RawRecord(c.path_field, c.description_field);
  testsupport::WriteFile(dir_.File("DIR.LST"), list);
  ASSERT_EQ(Run().exit_code, 0);
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ++n;
    EXPECT_EQ(File(std::to_string(n) + ".dat"),
              DatWith(c.path, c.title, n, "0", "2"));
  }
}

TEST_F(CorvineRun, FinalPartialRecordIsIgnored) {
  // 200 bytes: two records and 8 bytes that are no record.
  testsupport::WriteFile(dir_.File("DIR.LST"), Records(2) + "DIR3    ");
  const testsupport::RunResult result = Run();
  // The leftover bytes are no failure either: the run ends normally and the two complete areas are
  // written.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(DatFiles(), (std::vector<std::string>{"1.dat", "2.dat"}));
  EXPECT_EQ(File("2.dat"), DatWith("DIR2", "Area 2", 2, "0", "2"));
}

TEST_F(CorvineRun, EmptyDirectoryListWritesNothing) {
  testsupport::WriteFile(dir_.File("DIR.LST"), "");
  const testsupport::RunResult result = Run();
  // An empty list is a valid board without areas. Only a list that does not exist is reported and
  // logged.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, kBanner);
  EXPECT_EQ(DatFiles(), std::vector<std::string>{});
  EXPECT_EQ(File("error.txt"), kEarlierLog);
}

// Twelve areas take the numbers from one digit to two; both widths are checked, and the names a
// padded number would give must not exist.
TEST_F(CorvineRun, AreaNumbersHaveNoLeadingZeros) {
  testsupport::WriteFile(dir_.File("DIR.LST"), Records(12));
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(File("10.dat"), DatWith("DIR10", "Area 10", 10, "0", "2"));
  EXPECT_EQ(File("9.dat"), DatWith("DIR9", "Area 9", 9, "0", "2"));
  EXPECT_EQ(DatFiles().size(), 12u);
  EXPECT_FALSE(Has("01.dat"));
  EXPECT_FALSE(Has("010.dat"));
}

TEST_F(CorvineRun, MoreThan255RecordsAreNumberedOn) {
  testsupport::WriteFile(dir_.File("DIR.LST"), Records(300));
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(DatFiles().size(), 300u);
  // The 256th record does not wrap round onto 0.dat or 1.dat.
  EXPECT_FALSE(Has("0.dat"));
  // Areas 255 and 256 lie on either side of the one-byte limit. Unlike the numbers of the
  // configuration, area numbers are not reduced to their low byte, and 1.dat must still hold the
  // first record.
  EXPECT_EQ(File("1.dat"), DatWith("DIR1", "Area 1", 1, "0", "2"));
  EXPECT_EQ(File("255.dat"), DatWith("DIR255", "Area 255", 255, "0", "2"));
  EXPECT_EQ(File("256.dat"), DatWith("DIR256", "Area 256", 256, "0", "2"));
  EXPECT_EQ(File("300.dat"), DatWith("DIR300", "Area 300", 300, "0", "2"));
  EXPECT_FALSE(Has("301.dat"));
}

TEST_F(CorvineRun, ReadOnlyDirectoryListIsReadNormally) {
  // This replaces the whole mode, so the owner loses write permission too and an attempt to open
  // the list for writing is refused. Such modes do not bind root.
  fs::permissions(dir_.File("DIR.LST"), fs::perms::owner_read |
                                            fs::perms::group_read |
                                            fs::perms::others_read);
  const testsupport::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(DatFiles(), (std::vector<std::string>{"1.dat", "2.dat", "3.dat"}));
  EXPECT_EQ(File("3.dat"), DatWith("DIR3", "Area 3", 3, "0", "2"));
}

TEST_F(CorvineRun, ExistingAreaFileIsReplaced) {
  // The old file has ten lines where an area file has nine, so any remainder left behind by
  // writing over it in place would show in the comparison.
  testsupport::WriteFile(
      dir_.File("1.dat"),
      testsupport::CrLfLines({"old", "Old title", "NOBACK", "0", "1.htm",
                              "ftp://edited/by/hand/", "a", "b", "0",
                              "tenth line"}));
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(File("1.dat"), DatWith("DIR1", "Area 1", 1, "0", "2"));
}

TEST_F(CorvineRun, InputsThatCannotBeOpenedEndWithAccessDenied) {
  const struct {
    const char* what;
    const char* directory;  // made in place of this file
    std::vector<std::string> args;
  } kCases[] = {
      {"configuration file is a directory", "conf.d", {"conf.d"}},
      {"directory list is a directory", "DIR.LST", {"board.cfg"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // For conf.d there is nothing to remove, which is not an error; for DIR.LST the file has to go
    // before a directory can take its name.
    fs::remove(dir_.File(c.directory));
    fs::create_directory(dir_.File(c.directory));
    // A directory counts as existing, so the run does not end with the "doesnt exist" report but
    // with the failure to open it.
    ExpectIoFailure(Run(c.args), "Access denied");
    EXPECT_EQ(DatFiles(), std::vector<std::string>{});
    // Clears the name again, since SetUp could not write a file where a directory stands.
    fs::remove(dir_.File(c.directory));
  }
}

TEST_F(CorvineRun, ReadOnlyAreaFileStopsTheRunAfterTheFilesBeforeIt) {
  testsupport::WriteFile(dir_.File("2.dat"), "kept\r\n");
  // Makes the second of three areas the one that cannot be written. This needs an ordinary user,
  // as root may write despite the mode.
  fs::permissions(dir_.File("2.dat"), fs::perms::owner_read |
                                          fs::perms::group_read |
                                          fs::perms::others_read);
  ExpectIoFailure(Run(), "Access denied");
  // Areas are written one at a time in list order, with no undoing: the first stays complete, the
  // protected one keeps its content, and the third is not begun.
  EXPECT_EQ(File("1.dat"), DatWith("DIR1", "Area 1", 1, "0", "2"));
  EXPECT_EQ(File("2.dat"), "kept\r\n");
  EXPECT_FALSE(Has("3.dat"));
}

TEST_F(CorvineRun, AreaFilesReachThePageGeneratorUnchanged) {
  // Numbers above 255 arrive modulo 256; one header line to skip.
  testsupport::WriteFile(dir_.File("board.cfg"),
                         "DIR.LST\r\n tile.gif \r\n300\r\n/files/area/\r\n"
                         "Back to the areas\r\n../index.htm\r\n257\r\n");
  testsupport::WriteFile(dir_.File("DIR.LST"),
                         Record("list1.txt", "Communications and Internet") +
                             Record("list2.txt", "Games"));
  ASSERT_EQ(Run().exit_code, 0);

  // Opened with the page generator's dialect, since the point is that the program that reads these
  // files understands what the other one wrote.
  textfile::TextFile file = textfile::TextFile::OpenForReading(
      dir_.File("1.dat"), textfile::Dialect::kPageGen);
  // 300 arrives as 300 - 256 = 44 and 257 as 1, while the blanks around the background name are
  // kept.
  const areadesc::AreaDesc want{.file_list_path = "list1.txt",
                                .page_title = "Communications and Internet",
                                .background = " tile.gif ",
                                .reserved = 44,
                                .page_file_name = "1.htm",
                                .download_prefix = "/files/area/",
                                .back_link_text = "Back to the areas",
                                .back_link_address = "../index.htm",
                                .header_line_count = 1};
  EXPECT_EQ(areadesc::Read(file), want);
  file.Close();

  // The header line count of 1 skips the first line, which leaves one entry for the page.
  testsupport::WriteFile(dir_.File("list1.txt"),
                         "        HEADER OF THE LISTING\r\n"
                         "PKZ204G.EXE    202574  02-01-93  Archiver\r\n");
  // The page generator takes its template and footer include from the directory it runs in; the
  // area generator does not supply them.
  testsupport::WriteFile(dir_.File("quilldex.cfg"), "0\r\n<body>\r\n");
  testsupport::WriteFile(dir_.File("include.cfg"), "");
  // Taken before the run, so that the time stamp checked below can be told from an older one.
  const std::time_t before = std::time(nullptr);
  const testsupport::RunResult page_run =
      testsupport::RunProgram(QUILLDEX_BIN, {"1.dat"}, dir_.path());
  EXPECT_EQ(page_run.exit_code, 0) << page_run.out << page_run.err;
  EXPECT_EQ(page_run.out, "");
  // A complete run stamps the area description file with its end time.
  struct stat info {};
  ASSERT_EQ(stat(dir_.File("1.dat").c_str(), &info), 0);
  // The stamp has a resolution of two seconds and may lie one second before the true end: a run
  // that starts and ends in second 101 is stamped 100, hence the allowance of 1.
  EXPECT_GE(info.st_mtime, before - 1);
  EXPECT_EQ(info.st_mtime % 2, 0);
  ASSERT_TRUE(Has("1.htm"));
  const std::string page = File("1.htm");
  EXPECT_NE(page.find("<title>Communications and Internet</title>"),
            std::string::npos)
      << page;
  // The template's link flag 0 gives lower-case names behind the prefix.
  EXPECT_NE(page.find("<a href=\"/files/area/pkz204g.exe\">"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<pre>Archiver"), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"../index.htm\">Back to the areas</a>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("HEADER OF THE LISTING"), std::string::npos);
  // 2.dat exists as well, but the page generator makes only the page of the area file it is given.
  EXPECT_FALSE(Has("2.htm"));
}

}  // namespace
