// The text-file layer's failure lines for the failures that no run can be
// brought to without a fault injector (a second close, a record cut short,
// a write to a file open for reading), and the line numbers that number
// lines name, across every kind of line end.
#include <filesystem>
#include <functional>
#include <string>

#include "common/dosname.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/host.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace textfile {
namespace {

// Runs `fn`, which must end the run with the input/output failure report,
// and gives what it wrote on standard error.
std::string FailureLineOf(const std::function<void()>& fn) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool ended = false;
  try {
    fn();
  } catch (const RunEnd& end) {
    ended = true;
    EXPECT_EQ(end.exit_code, kIoFailureExitCode);
  }
  testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ended) << "the run went on";
  return err;
}

TEST(TextFileFailureLine, FailuresOfOpenFilesNameTheirRoleAndFile) {
  testsupport::TempDir dir;
  const std::string page = dir.File("1.htm");
  const std::string list = dir.File("DIR.LST");
  testsupport::WriteFile(list, "0123456789");
  EXPECT_EQ(FailureLineOf([&] {
              TextFile file = TextFile::Create(page, Dialect::kPageGen,
                                               dosname::kNoDrives, "the page");
              file.Close();
              file.Close();
            }),
            "quilldex: cannot close the page \"" + page +
                "\": File not open (code 103)\n");
  EXPECT_EQ(FailureLineOf([&] {
              TextFile file = TextFile::OpenForReading(list, Dialect::kAreaGen,
                                                       dosname::kNoDrives,
                                                       "the directory list");
              char record[96];
              file.ReadRecord(record, sizeof record);
            }),
            "corvine: cannot read a record of the directory list \"" + list +
                "\": Read past end of file (code 100)\n");
  // Without a role a file is "the file".
  EXPECT_EQ(FailureLineOf([&] {
              TextFile file = TextFile::OpenForReading(list, Dialect::kPageGen);
              file.Write("x");
            }),
            "quilldex: cannot write to the file \"" + list +
                "\": File not open for output (code 105)\n");
}

TEST(TextFileFailureLine, NumberLinesNameTheLineTheirTextStandsIn) {
  const struct {
    const char* bytes;
    int lines_read_first;
    const char* line;
  } kCases[] = {
      {"x", 0, "line 1 of \"FILE\" (count) is not a number: \"x\""},
      // LF, CR, CR LF each end one line; LF CR is two line ends.
      {"a\nb\rc\r\nd\n\re", 4,
       "line 6 of \"FILE\" (count) is not a number: "
       "\"e\""},
      // Blank lines in front of the number are skipped and counted.
      {"a\r\n\r\n \r\n\t\r\n  12x", 1,
       "line 5 of \"FILE\" (count) is not a number: \"12x\""},
      {"\n\r\r\n\n\rz", 0,
       "line 6 of \"FILE\" (count) is not a number: "
       "\"z\""},
      // A line of more than 255 characters is one line.
      {nullptr, 1, "line 2 of \"FILE\" (count) is not a number: \"y\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    testsupport::TempDir dir;
    const std::string bytes =
        c.bytes != nullptr ? c.bytes : std::string(300, 'a') + "\r\ny";
    testsupport::WriteFile(dir.File("n.txt"), bytes);
    for (Dialect dialect : {Dialect::kPageGen, Dialect::kAreaGen}) {
      const std::string program(ProgramName(dialect));
      EXPECT_EQ(
          FailureLineOf([&] {
            // The name as given: relative to the test's directory.
            TextFile file =
                TextFile::OpenForReading(dir.File("n.txt"), dialect);
            for (int i = 0; i < c.lines_read_first; ++i) file.ReadLine();
            file.ReadNumberLine("count");
          }),
          program + ": " +
              std::string(c.line).replace(std::string(c.line).find("FILE"), 4,
                                          dir.File("n.txt")) +
              "\n");
    }
  }
}

TEST(TextFileFailureLine, NamesShowTheirHostFormWhenItDiffers) {
  EXPECT_EQ(QuotedName("1.htm", "1.htm"), "\"1.htm\"");
  EXPECT_EQ(QuotedName("..\\lists\\dir1", "../lists/dir1"),
            "\"..\\lists\\dir1\" (on this host \"../lists/dir1\")");
  EXPECT_EQ(
      OperationFailure("cannot create", "the page", "a\\1.htm", "a/1.htm", 150),
      "cannot create the page \"a\\1.htm\" (on this host \"a/1.htm\"): "
      "Write-protected (code 150)");
  EXPECT_EQ(OperationFailure("cannot read", "the file list", "x", "x", 999),
            "cannot read the file list \"x\": Unknown Run-Time error : 999 "
            "(code 999)");

  // The host name is the one the layer found: through the drive map and,
  // for a name missing as written, ignoring letter case.
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("c/PCB/Lists"));
  testsupport::WriteFile(dir.File("c/PCB/Lists/Dir1.txt"), "x");
  std::filesystem::create_directories(dir.File("c/PCB/Lists/Dir2"));
  const std::string folder = dir.File("c");
  const dosname::DriveMap drives =
      dosname::ReadDriveMap([&folder](const char* name) -> const char* {
        return std::string_view(name) == "QUILLDEX_DRIVE_C" ? folder.c_str()
                                                            : nullptr;
      });
  // Windows finds names in any case itself: there the host name is the name
  // as written, its drive mapped.
  const auto found = [&](const char* on_disk, const char* as_written) {
    return dir.File(testsupport::kWindowsBuild ? as_written : on_disk);
  };
  EXPECT_EQ(FailureLineOf([&] {
              TextFile::OpenForReading("C:\\pcb\\lists\\dir2",
                                       Dialect::kPageGen, drives,
                                       "the file list");
            }),
            "quilldex: cannot open the file list \"C:\\pcb\\lists\\dir2\" (on "
            "this host \"" +
                found("c/PCB/Lists/Dir2", "c/pcb/lists/dir2") +
                "\"): Access denied (code 5)\n");
  EXPECT_EQ(
      FailureLineOf([&] {
        TextFile file = TextFile::OpenForReading("C:\\PCB\\LISTS\\DIR1.TXT",
                                                 Dialect::kPageGen, drives);
        file.ReadNumberLine("count");
      }),
      "quilldex: line 1 of \"C:\\PCB\\LISTS\\DIR1.TXT\" (on this host \"" +
          found("c/PCB/Lists/Dir1.txt", "c/PCB/LISTS/DIR1.TXT") +
          "\") (count) is not a number: \"x\"\n");
}

}  // namespace
}  // namespace textfile
