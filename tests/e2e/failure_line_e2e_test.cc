// The line on standard error that follows the input/output failure report:
// one case per kind of failure, each with its exact line, for both programs;
// those a working host never shows come from the fault injector.
// The report itself on standard output stays as it always was.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Entry;
using textfile::Dialect;

// The area description file of the tests: area 1's with its file list
// list.txt, or with the lines a case names.
std::string AreaFile(testsupport::AreaFile area = {}) {
  // A listing of exactly "dir1" stands for "the case named none" and becomes list.txt, the file
  // WriteArea creates. Other values pass through unchanged: "lists\\dir1" or "/proc/self/mem"
  // reaches the area file as the case wrote it. A case therefore cannot ask for a file list called
  // plain "dir1" through this helper.
  if (area.listing == "dir1") area.listing = "list.txt";
  return area.Bytes();
}

// A complete page generator area in `dir`: 1.dat, list.txt, quilldex.cfg,
// include.cfg, error.txt and pcboard.sql.
void WriteArea(const testsupport::TempDir& dir) {
  // These files form a working area, so that a case has to break just one thing. Injections run
  // afterwards and may overwrite or remove what is written here; the 1.dat written here names
  // list.txt, so the two belong together.
  testsupport::WriteFile(dir.File("1.dat"), AreaFile());
  testsupport::WriteFile(
      dir.File("list.txt"),
      testsupport::CrLfLines({Entry("A.ZIP", "1", "01-01-01", "alpha")}));
  testsupport::WriteFile(dir.File("quilldex.cfg"), "0\r\n<body>\r\n");
  // Empty is enough, but the file has to exist: without it the run prints a message about
  // include.cfg and writes to the run log, which the read-only log case uses on purpose.
  testsupport::WriteFile(dir.File("include.cfg"), "");
  // The run log and the SQL output exist beforehand so that an injection can take away their write
  // permission; chmod has nothing to act on when the name is missing.
  testsupport::WriteFile(dir.File("error.txt"), "");
  testsupport::WriteFile(dir.File("pcboard.sql"), "");
}

// A complete area generator board in `dir`: board.cfg, DIR.LST of two
// records, error.txt.
void WriteBoard(const testsupport::TempDir& dir) {
  // Seven lines: the first names the directory list, the seventh is the header-line count. The
  // last number line case writes the same text without the seventh line.
  testsupport::WriteFile(
      dir.File("board.cfg"),
      "DIR.LST\r\nNOBACK\r\n0\r\n/f/\r\nBack\r\nindex.htm\r\n0\r\n");
  // Two records make corvine write 2.dat as well as 1.dat, and 2.dat is the file that the create
  // and full disk cases spoil.
  testsupport::WriteFile(dir.File("DIR.LST"),
                         testsupport::DirListRecord("DIR1", "One") +
                             testsupport::DirListRecord("DIR2", "Two"));
  testsupport::WriteFile(dir.File("error.txt"), "");
}

// The table fills this by position, so the order of the members matters and a new one belongs at
// the end with a default. A case that needs a later member must spell out those before it, as the
// first case does with "" and nullptr to reach windows_line.
struct FailureCase {
  const char* what;
  // Selects the fixture, the binary, the banner and the form of the report together.
  Dialect program;
  // Runs after the complete fixture is written and before the program starts.
  std::function<void(const testsupport::TempDir&)> inject;
  std::vector<std::string> args;
  // Text starting with "Unknown" is looked for inside the output as a general report; other text
  // goes to IsIoReport.
  const char* report;        // the message in line 2 of the report
  // Given without its line end, which the comparison adds.
  const char* line;          // the line on standard error
  // Joined on as it stands, so a value that is not empty must bring its own line end.
  const char* console = "";  // console lines between banner and that line
  const char* posix_only = nullptr;  // why Windows cannot hold the case
  // The line of the Windows programs, where it differs: Windows takes "\"
  // itself, so a name differs from its host form only by a mapped drive.
  const char* windows_line = nullptr;
};

// Why cases hold on POSIX systems only.
constexpr const char* kUnreadableOnlyHere =
    "a file that cannot be read is /proc/self/mem here, whose read error "
    "Wine reports to a Windows program as another one";
constexpr const char* kFullDiskOnlyHere =
    "a full disk is /dev/full here, which Wine does not give a Windows "
    "program as a file that fills up";

// The assertion needs a function returning void, and on failure it leaves this helper alone: the
// failure is recorded with the path, and the calling case carries on.
void Chmod(const std::string& path, mode_t mode) {
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Each case gets a fresh folder, a complete fixture, one injected fault and one run. Standard
// error is compared whole, so an additional or missing line fails the case, not just a wrong
// message.
TEST(FailureLine, EachKindOfFailureSaysWhatFailedOnWhichFile) {
  const FailureCase kCases[] = {
      {"open: the file list is a directory, named with a DOS separator",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // The directory takes the very name the file list should have, so the host path resolves
         // and it is the opening that fails. Standard error then shows both spellings, since the
         // backslash form differs from the host form.
         fs::create_directories(dir.File("lists/dir1"));
         testsupport::WriteFile(dir.File("1.dat"),
                                AreaFile({.listing = "lists\\dir1"}));
       },
       {"1.dat"},
       "Access denied",
       "quilldex: cannot open the file list \"lists\\dir1\" (on this host "
       "\"lists/dir1\"): Access denied (code 5)",
       "",
       nullptr,
       "quilldex: cannot open the file list \"lists\\dir1\": Access denied "
       "(code 5)"},
      {"open: the configuration file is a directory",
       Dialect::kAreaGen,
       [](const testsupport::TempDir& dir) {
         // The name must be free first: WriteBoard left a regular file there, and a directory
         // cannot be made over it.
         fs::remove(dir.File("board.cfg"));
         fs::create_directory(dir.File("board.cfg"));
       },
       {"board.cfg"},
       "Access denied",
       "corvine: cannot open the configuration file \"board.cfg\": Access "
       "denied (code 5)"},
      {"create: the page is a directory",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // The fixture holds no 1.htm, so nothing has to be removed before the directory takes the
         // name of the page.
         fs::create_directory(dir.File("1.htm"));
       },
       {"1.dat"},
       "Access denied",
       "quilldex: cannot create the page \"1.htm\": Access denied (code 5)"},
      {"create: an area description file in a missing directory",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // The file that cannot be created is the page; 1.dat itself is in place. The folder "no"
         // is not made, which gives code 3, where a directory in the way of the page gives code 5.
         testsupport::WriteFile(dir.File("1.dat"),
                                AreaFile({.page = "no/1.htm"}));
       },
       {"1.dat"},
       "Invalid filename",
       "quilldex: cannot create the page \"no/1.htm\": Invalid filename "
       "(code 3)"},
      {"create: a read-only area description file",
       Dialect::kAreaGen,
       [](const testsupport::TempDir& dir) {
         // Written first and made read-only second; the other way round, this write would itself
         // meet the read-only file.
         testsupport::WriteFile(dir.File("2.dat"), "old\r\n");
         Chmod(dir.File("2.dat"), 0444);
       },
       {"board.cfg"},
       "Access denied",
       "corvine: cannot create the area description file \"2.dat\": Access "
       "denied (code 5)"},
      {"append: a read-only pcboard.sql",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // The word sql among the arguments matters here: it asks for the SQL output, whose append
         // is to fail.
         Chmod(dir.File("pcboard.sql"), 0444);
       },
       {"1.dat", "sql"},
       "Access denied",
       "quilldex: cannot append to the SQL output \"pcboard.sql\": Access "
       "denied (code 5)"},
      {"append: a read-only run log",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // Two steps are needed: the missing include.cfg gives the run something to log, and the
         // read-only log then refuses it. The message about include.cfg still reaches the console
         // first, hence the console text of this case.
         fs::remove(dir.File("include.cfg"));
         Chmod(dir.File("error.txt"), 0444);
       },
       {"1.dat"},
       "Access denied",
       "quilldex: cannot append to the run log \"error.txt\": Access denied "
       "(code 5)",
       "include.cfg doesnt exist, get it from QUILLDEX.ZIP\n"},
      // The kernel refuses to read address 0 of the program's own memory.
      {"read: a file list that cannot be read",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // The file opens without trouble and fails on reading, so the line says "cannot read" and
         // not "cannot open".
         testsupport::WriteFile(dir.File("1.dat"),
                                AreaFile({.listing = "/proc/self/mem"}));
       },
       {"1.dat"},
       "Unknown Run-Time error : 162",
       "quilldex: cannot read the file list \"/proc/self/mem\": Hardware "
       "failure (code 162)",
       "",
       kUnreadableOnlyHere},
      {"read: a configuration file that cannot be read",
       Dialect::kAreaGen,
       [](const testsupport::TempDir&) {},
       {"/proc/self/mem"},
       "Unknown Run-Time error : 162",
       "corvine: cannot read the configuration file \"/proc/self/mem\": "
       "Hardware failure (code 162)",
       "",
       kUnreadableOnlyHere},
      {"write: the page on a full disk, past the write buffer",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // /dev/full can be opened for writing, but writes to it fail for lack of space, so the
         // failure comes after the page has been created.
         testsupport::WriteFile(dir.File("1.dat"),
                                AreaFile({.page = "/dev/full"}));
         std::vector<std::string> lines;
         // The descriptions alone come to 1000 x 80 = 80000 characters, meant to overflow the
         // write buffer so that the failure comes while the page is being written and not at its
         // close.
         for (int i = 0; i < 1000; ++i) {
           lines.push_back(Entry("F" + std::to_string(i) + ".ZIP", "1",
                                 "01-01-01", std::string(80, 'x')));
         }
         testsupport::WriteFile(dir.File("list.txt"),
                                testsupport::CrLfLines(lines));
       },
       {"1.dat"},
       "Disk Full",
       "quilldex: cannot write to the page \"/dev/full\": Disk Full (code "
       "101)",
       "",
       kFullDiskOnlyHere},
      {"write: an area description file on a full disk, at its close",
       Dialect::kAreaGen,
       [](const testsupport::TempDir& dir) {
         // The name 2.dat is corvine's own choice, so a link leads it to the full device, whereas
         // the page case can name /dev/full in its area file. The message keeps the name 2.dat and
         // does not show the target of the link.
         fs::create_symlink("/dev/full", dir.File("2.dat"));
       },
       {"board.cfg"},
       "Disk Full",
       "corvine: cannot write to the area description file \"2.dat\": Disk "
       "Full (code 101)",
       "",
       kFullDiskOnlyHere},
      {"rename: header.dat onto an existing quilldex.cfg",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // The fixture's quilldex.cfg stays, so the target name is taken. A plain POSIX rename
         // would replace it silently; the expected result is a refusal with code 5.
         testsupport::WriteFile(dir.File("header.dat"), "0\r\n<body>\r\n");
       },
       {"1.dat"},
       "Access denied",
       "quilldex: cannot rename the page template \"header.dat\" to "
       "\"quilldex.cfg\": Access denied (code 5)"},
      // The area description file given as header.dat: the run renames it
      // to quilldex.cfg (and uses it as the template, its line 1 "0" the
      // link case flag), so the name is gone when the run stamps it.
      {"stamp: the area description file is gone at the end of the run",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         // With quilldex.cfg still there the rename would be refused, as in the case before, and
         // the run would not get as far as the stamp.
         fs::remove(dir.File("quilldex.cfg"));
         testsupport::WriteFile(dir.File("header.dat"),
                                AreaFile({.listing = "0"}));
         testsupport::WriteFile(dir.File("0"), "");
       },
       {"header.dat"},
       "File not found",
       "quilldex: cannot set the time of the area description file "
       "\"header.dat\": File not found (code 2)",
       "HEADER.DAT has been renamed to QUILLDEX.CFG, see HISTORY.TXT\n"},
      {"number line: the header-line count",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         testsupport::WriteFile(dir.File("1.dat"),
                                AreaFile({.header_lines = "three"}));
       },
       {"1.dat"},
       "Invalid input",
       "quilldex: line 9 of \"1.dat\" (header-line count) is not a number: "
       "\"three\""},
      // The number is looked for across line ends: the line is the one
      // where the text stands.
      {"number line: the link case flag after an empty line",
       Dialect::kPageGen,
       [](const testsupport::TempDir& dir) {
         testsupport::WriteFile(dir.File("quilldex.cfg"),
                                "\r\n \r\n<body>\r\n");
       },
       {"1.dat"},
       "Invalid input",
       "quilldex: line 3 of \"quilldex.cfg\" (link case flag) is not a "
       "number: \"<body>\""},
      {"number line: missing at the end of the configuration file",
       Dialect::kAreaGen,
       [](const testsupport::TempDir& dir) {
         testsupport::WriteFile(
             dir.File("board.cfg"),
             "DIR.LST\r\nNOBACK\r\n0\r\n/f/\r\nBack\r\nindex.htm");
       },
       {"board.cfg"},
       "Invalid input",
       "corvine: line 6 of \"board.cfg\" (header-line count) is missing: the "
       "file ends before it"},
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Passes over this case alone; GTEST_SKIP would end the whole test and drop the cases after
    // it.
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    const char* line =
        testsupport::ProgramsAreWindows() && c.windows_line != nullptr
            ? c.windows_line
            : c.line;
    // Made anew in each round, so files, links and permissions of one case do not reach the next.
    testsupport::TempDir dir;
    const bool page = c.program == Dialect::kPageGen;
    page ? WriteArea(dir) : WriteBoard(dir);
    // Has to follow the fixture: run earlier, its changes to files such as 1.dat would be
    // overwritten.
    c.inject(dir);
    // The program runs inside the folder, which is why the expected lines can hold bare names such
    // as "1.dat" instead of a temporary path.
    const testsupport::RunResult result = testsupport::RunProgram(
        page ? QUILLDEX_BIN : CORVINE_BIN, c.args, dir.path());
    // The exit code is the same for all kinds of failure here, so only the texts tell them apart.
    EXPECT_EQ(result.exit_code, 217);
    const std::string report = c.report;
    if (report.starts_with("Unknown")) {
      // A code without a message of its own: the report's general kind.
      EXPECT_NE(result.out.find(
                    std::string(page ? "\nException : " : "\nEXCEPTION : ") +
                    report + "\n"),
                std::string::npos)
          << result.out;
    } else {
      EXPECT_TRUE(testsupport::IsIoReport(result.out, c.program, report));
    }
    // For the read-only run log this is the banner, the include.cfg message and then the failure
    // line, in that order.
    EXPECT_EQ(result.err, testsupport::Banner(c.program) + c.console + line +
                              std::string("\n"));
    // Undoes the read-only modes before the folder goes away at the end of the round. The checks
    // above are EXPECTs, which do not leave the loop, so a mismatch does not skip this step.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      chmod(entry.path().c_str(), 0755);
    }
  }
}

// Describes one failing C library call: the nth `call` on `file` fails with errno `err`. The count
// starts at 1, so open, "1.dat", 2 lets the run read its area file and fails the second opening,
// the one for the stamp. Members of Fault not set here keep their defaults.
testsupport::Fault FailingCall(const char* call, const char* file, int nth,
                               int err) {
  testsupport::Fault fault;
  fault.call = call;
  fault.file = file;
  fault.nth = nth;
  fault.err = err;
  return fault;
}

// The failures that only a failing host brings: made by the fault injector.
TEST(FailureLine, FailuresOfTheHostSayWhatFailedOnWhichFile) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector counts and fails the C library file "
                    "calls of a POSIX program; under Wine a Windows program's "
                    "file calls go through Wine's own layers and server";
  }
  // This is an errno value, a different numbering from the codes in the messages: errno 5 is
  // reported as code 162, while code 5, "Access denied", comes from errno 13.
  constexpr int kIoError = 5;  // EIO: the report's code 162
  // Neither a report nor console text is held here, because this test checks just the exit code
  // and standard error.
  const struct {
    const char* what;
    Dialect program;
    testsupport::Fault fault;
    const char* line;
  } kCases[] = {
      {"close: the page", Dialect::kPageGen,
       FailingCall("close", "1.htm", 1, kIoError),
       "quilldex: cannot close the page \"1.htm\": Hardware failure (code "
       "162)"},
      {"read: a record of the directory list", Dialect::kAreaGen,
       FailingCall("read", "DIR.LST", 1, kIoError),
       "corvine: cannot read the directory list \"DIR.LST\": Hardware "
       "failure (code 162)"},
      {"stamp: the area description file cannot be opened again",
       Dialect::kPageGen, FailingCall("open", "1.dat", 2, 13),  // EACCES
       "quilldex: cannot set the time of the area description file "
       "\"1.dat\": Access denied (code 5)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const bool page = c.program == Dialect::kPageGen;
    // The fixture stays complete and nothing in it is spoiled; the failure comes from the injector
    // alone.
    page ? WriteArea(dir) : WriteBoard(dir);
    // Turns the fault into options for this one run, so the injector is set up afresh for each
    // case.
    const testsupport::RunOptions options = testsupport::InjectorRun(c.fault);
    const testsupport::RunResult result = testsupport::RunProgram(
        page ? QUILLDEX_BIN : CORVINE_BIN, {page ? "1.dat" : "board.cfg"},
        dir.path(), options);
    EXPECT_EQ(result.exit_code, 217) << result.out << result.err;
    // The failure line must follow the banner directly, with no console message between them.
    EXPECT_EQ(result.err,
              testsupport::Banner(c.program) + c.line + std::string("\n"));
  }
}

}  // namespace
