// Help and version: --help, -h and --version as the first parameter show
// their text on standard output and end with 0, without the banner and
// without touching any file; any other first parameter is a file name.
#include <filesystem>
#include <string>
#include <vector>

#include "areagen/usage.h"
#include "common/helpinfo.h"
#include "gtest/gtest.h"
#include "pagegen/usage.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Every entry of the folder with its contents, to see that nothing changed.
std::string FolderContents(const std::string& dir) {
  std::string contents;
  for (const auto& entry : fs::directory_iterator(dir)) {
    contents += entry.path().filename().string() + "=" +
                testsupport::ReadFile(entry.path().string()) + ";";
  }
  return contents;
}

TEST(HelpAndVersion, EachFormShowsItsTextAndTouchesNothing) {
  const std::string version(helpinfo::PackageVersion());
  const struct {
    const char* binary;
    const char* parameter;
    std::string out;
  } kCases[] = {
      {QUILLDEX_BIN, "--help", pagegen::UsageText()},
      {QUILLDEX_BIN, "-h", pagegen::UsageText()},
      {QUILLDEX_BIN, "--version", "quilldex " + version + "\n"},
      {CORVINE_BIN, "--help", areagen::UsageText()},
      {CORVINE_BIN, "-h", areagen::UsageText()},
      {CORVINE_BIN, "--version", "corvine (quilldex) " + version + "\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.binary) + " " + c.parameter);
    for (bool with_files : {false, true}) {
      testsupport::TempDir dir;
      if (with_files) {
        // A board's folder: the run log and an area file stay as they are.
        testsupport::WriteFile(dir.File("error.txt"), "20010101 - earlier\r\n");
        testsupport::WriteFile(dir.File("1.dat"), "dir1\r\n");
      }
      const std::string before = FolderContents(dir.path());
      const testsupport::RunResult result =
          testsupport::RunProgram(c.binary, {c.parameter, "sql"}, dir.path());
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(result.out, c.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(FolderContents(dir.path()), before);
    }
  }
  // The usage text names what a user needs.
  for (const std::string& usage :
       {pagegen::UsageText(), areagen::UsageText()}) {
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_NE(usage.find("QUILLDEX_CODEPAGE"), std::string::npos);
    EXPECT_NE(usage.find("QUILLDEX_DRIVE_A"), std::string::npos);
    EXPECT_NE(usage.find("manual page"), std::string::npos);
  }
  EXPECT_NE(pagegen::UsageText().find("  noforce "), std::string::npos);
  EXPECT_NE(pagegen::UsageText().find("  sql "), std::string::npos);
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos);
}

TEST(HelpAndVersion, OtherSpellingsAreFileNames) {
  for (const char* parameter : {"--HELP", "-H", "help", "--version=1"}) {
    SCOPED_TRACE(parameter);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("error.txt"), "");
    const testsupport::RunResult result =
        testsupport::RunProgram(QUILLDEX_BIN, {parameter}, dir.path());
    const std::string text =
        std::string(parameter) + " doesnt exist, check your command line";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              testsupport::Banner(textfile::Dialect::kPageGen) + text + "\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("error.txt")),
              testsupport::Today() + " - " + text + "\r\n");
  }
}

}  // namespace
