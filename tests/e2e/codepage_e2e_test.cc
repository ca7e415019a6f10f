// Pages in the board's code page (QUILLDEX_CODEPAGE): listings and titles
// with every byte value give valid HTML 4.01 and the same converted text in
// pcboard.sql; a browser shows the text as the board's screen did; a value
// that names no code page ends the run with its failure report.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/runlog.h"
#include "gtest/gtest.h"
#include "pagegen/sqlexport.h"
#include "tests/support/area_file.h"
#include "tests/support/chromium_run.h"
#include "tests/support/dom_scan.h"
#include "tests/support/example_board.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::Entry;

// Runs `binary` with QUILLDEX_CODEPAGE set to `value`, or removed from the
// environment when `value` is nullptr; under E2E_WRAPPER when that is set,
// as the program runner runs the built programs.
testsupport::RunResult RunWithCodePage(const char* value,
                                       const std::string& binary,
                                       const std::vector<std::string>& args,
                                       const std::string& dir) {
  std::vector<std::string> env_args;
  if (value == nullptr) {
    env_args = {"-u", "QUILLDEX_CODEPAGE"};
  } else {
    env_args = {std::string("QUILLDEX_CODEPAGE=") + value};
  }
  const char* wrapper = getenv("E2E_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0' && binary != "/bin/sh") {
    env_args.push_back(wrapper);
  }
  env_args.push_back(binary);
  env_args.insert(env_args.end(), args.begin(), args.end());
  return testsupport::RunProgram("/usr/bin/env", env_args, dir);
}

// Every byte that a line can hold: all but LF, CR and the end-of-file mark.
std::string LineBytes() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\n' && byte != '\r' && byte != 26) {
      bytes += static_cast<char>(byte);
    }
  }
  return bytes;
}

class CodePagePage : public testsupport::PageArea {
 protected:
  void WriteArea(std::string_view title, std::string_view back_link_text) {
    testsupport::WriteFile(
        dir_.File("1.dat"),
        testsupport::AreaFile{.title = std::string(title),
                              .back_link_text = std::string(back_link_text)}
            .Bytes());
  }
  testsupport::RunResult RunIn(const char* code_page,
                               const std::vector<std::string>& args = {
                                   "1.dat"}) {
    return RunWithCodePage(code_page, QUILLDEX_BIN, args, dir_.path());
  }
};

TEST_F(CodePagePage, EveryByteInEveryFieldGivesAValidPage) {
  const std::string bytes = LineBytes();
  std::string no_blank = bytes;
  no_blank.erase(no_blank.find(' '), 1);
  // Names, sizes and dates of eight bytes each, every byte in each of them;
  // descriptions of every byte, on entry lines and continuation lines.
  std::vector<std::string> listing;
  const std::string first_half = bytes.substr(0, bytes.size() / 2);
  const std::string second_half = bytes.substr(bytes.size() / 2);
  for (std::size_t i = 0; i < no_blank.size(); i += 8) {
    const std::string field = no_blank.substr(i, 8);
    listing.push_back(Entry(field, field, field, first_half));
    listing.push_back(testsupport::Continuation(second_half));
  }
  for (const char* code_page : {"437", "850"}) {
    SCOPED_TRACE(code_page);
    WriteArea(bytes, "Back");
    WriteListing(listing);
    std::remove(dir_.File("pcboard.sql").c_str());
    const testsupport::RunResult result = RunIn(code_page, {"1.dat", "sql"});
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.err, testsupport::Banner(textfile::Dialect::kPageGen));
    // Zero validator errors: no byte is copied raw, so nothing is forgiven.
    testsupport::ExpectValidPage(dir_.File("1.htm"));
    const std::string page = Page();
    for (char c : page) {
      const auto byte = static_cast<unsigned char>(c);
      ASSERT_TRUE(byte < 128 &&
                  (byte >= 32 || c == '\t' || c == '\r' || c == '\n'))
          << "byte " << int(byte) << " reached the page";
    }
    // pcboard.sql holds the text of the page: the first entry's description
    // and continuation as its first statement's description value.
    const std::vector<std::string> lines = testsupport::PageLines(page);
    const std::string row = "<pre>";
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(row, 0) != 0) ++at;
    ASSERT_LT(at + 1, lines.size());
    const std::string description =
        lines[at].substr(row.size()) + "<br>" + lines[at + 1] + "<br>";
    const std::string sql = testsupport::ReadFile(dir_.File("pcboard.sql"));
    EXPECT_NE(
        sql.find("','" + pagegen::EscapeSqlValue(description) + "');\r\n"),
        std::string::npos)
        << sql;
  }
}

TEST_F(CodePagePage, OperatorsLinesStayAsTheyStand) {
  // The back link, the template and the footer include are the operator's
  // own HTML: their bytes are not converted, in a code page either.
  WriteArea("Caf\x82", "<b>Tillbaka &amp; vidare</b>");
  WriteTemplate("0\r\n<body>\r\n<meta name=\"x\" content=\"\x86\">\r\n");
  WriteInclude("<p>\x94</p>\r\n");
  WriteListing({Entry("\x8e.ZIP", "1", "01-01-01", "\x86")});
  ASSERT_EQ(RunIn("437").exit_code, 0);
  const std::string page = Page();
  EXPECT_NE(page.find("\r\n<meta name=\"x\" content=\"\x86\">\r\n"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"index.htm\"><b>Tillbaka &amp; vidare</b></a>"),
            std::string::npos);
  EXPECT_NE(page.find("\r\n<p>\x94</p>\r\n"), std::string::npos);
  // The board's text is converted: title, name (link and shown) and text.
  EXPECT_NE(page.find("<title>Caf&#233;</title>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"/f/&#196;.zip\">&#196;.zip</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<pre>&#229;\r\n"), std::string::npos);
}

TEST_F(CodePagePage, BrowserShowsTheBoardsText) {
  // Swedish, Spanish, German and box drawing, as code page 437 bytes.
  const std::string line =
      "L\x86ter dig v\x84lja fr\x86n menyn, ma\xa4\x61na, Stra\xe1\x65 "
      "\xb0\xb1\xb2\xdb \xda\xc4\xbf\xb3\xc0\xc4\xd9 \xc9\xcd\xbb";
  const std::string shown =
      "Låter dig välja från menyn, mañana, Straße ░▒▓█ ┌─┐│└─┘ ╔═╗";
  WriteArea("Filer f\x94r DOS", "Back");
  WriteListing({Entry("MENY.ZIP", "1024", "05-12-93", line)});
  ASSERT_EQ(RunIn("437").exit_code, 0);
  testsupport::ExpectValidPage(dir_.File("1.htm"));

  const testsupport::BrowserOutcome dump = testsupport::RunBrowser(
      {"--dump-dom"}, "file://" + dir_.File("1.htm"), dir_.path(), true);
  ASSERT_TRUE(dump.ok);
  const std::vector<testsupport::DomNode> nodes =
      testsupport::ScanDom(dump.out);
  std::string pre_text, h1_text;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    if (nodes[i].kind != testsupport::DomNode::kStart ||
        nodes[i + 1].kind != testsupport::DomNode::kText) {
      continue;
    }
    if (nodes[i].name == "pre") pre_text = nodes[i + 1].text;
    if (nodes[i].name == "h1") h1_text = nodes[i + 1].text;
  }
  EXPECT_EQ(pre_text, shown + "\n") << dump.out;
  EXPECT_EQ(h1_text, "Filer för DOS");
}

TEST_F(CodePagePage, ValueThatNamesNoCodePageEndsTheRun) {
  testsupport::WriteFile(dir_.File("error.txt"), "20010101 - earlier\r\n");
  for (const char* value : {"1252", "", "cp437"}) {
    SCOPED_TRACE(std::string("value \"") + value + "\"");
    testsupport::WriteFile(dir_.File("error.txt"), "20010101 - earlier\r\n");
    const testsupport::RunResult result = RunIn(value);
    const std::string text = std::string("QUILLDEX_CODEPAGE is \"") + value +
                             "\", it takes 437 or 850";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              testsupport::Banner(textfile::Dialect::kPageGen) + text + "\n");
    EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")),
              "20010101 - earlier\r\n" + runlog::TodayDateParts().stamp +
                  " - " + text + "\r\n");
    EXPECT_FALSE(testsupport::FileExists(dir_.File("1.htm")));
  }
}

TEST(CodePageCorvine, AreaGeneratorDoesNotReadTheVariable) {
  testsupport::TempDir dir;
  testsupport::WriteFile(
      dir.File("board.cfg"),
      "DIR.LST\r\nNOBACK\r\n0\r\n/f/\r\nBack\r\nindex.htm\r\n0\r\n");
  std::string record = "DIR1";
  record.resize(60, ' ');
  record += "Caf\x82 & <b>";
  record.resize(96, ' ');
  testsupport::WriteFile(dir.File("DIR.LST"), record);
  const testsupport::RunResult result =
      RunWithCodePage("bogus", CORVINE_BIN, {"board.cfg"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, testsupport::Banner(textfile::Dialect::kAreaGen));
  EXPECT_EQ(testsupport::ReadFile(dir.File("1.dat")),
            testsupport::CrLfLines({"DIR1", "Caf\x82 & <b>", "NOBACK", "0",
                                    "1.htm", "/f/", "Back", "index.htm", "0"}));
}

TEST(CodePagePublish, BoardPublishedWithItsCodePageGivesValidPages) {
  // The example board, copied as publish-example.sh does, published with
  // "-u 437": the area pages, the index and the new-files page.
  namespace fs = std::filesystem;
  testsupport::TempDir dir;
  const std::string examples = testsupport::ExamplesDir();
  fs::create_directories(dir.File("dirs"));
  for (const char* name :
       {"DIR.LST", "board.cfg", "quilldex.cfg", "include.cfg", "paper.gif"}) {
    fs::copy_file(examples + "/" + name, dir.File(name));
  }
  for (const auto& entry : fs::directory_iterator(examples + "/dirs")) {
    fs::copy_file(entry.path(),
                  dir.File("dirs") + "/" + entry.path().filename().string());
  }
  const std::vector<std::string> args = {"-c",
                                         "-b",
                                         testsupport::BuildDir(),
                                         "-o",
                                         dir.path(),
                                         "-u",
                                         "437",
                                         "--new-days",
                                         "20000",
                                         dir.File("board.cfg")};
  const testsupport::RunResult result =
      RunWithCodePage(nullptr, PUBLISHER_BIN, args, dir.path());
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  int pages = 0;
  for (int n = 1; testsupport::FileExists(dir.File(std::to_string(n) + ".htm"));
       ++n) {
    SCOPED_TRACE(std::to_string(n) + ".htm");
    ++pages;
    testsupport::ExpectValidPage(dir.File(std::to_string(n) + ".htm"));
    for (char c : testsupport::ReadFile(dir.File(std::to_string(n) + ".htm"))) {
      ASSERT_LT(static_cast<unsigned char>(c), 128);
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(pages),
            testsupport::AreaCountInDirectoryList());
  // The board's own pages show the board's text as its area pages do.
  for (const char* page : {"index.htm", "new.htm"}) {
    SCOPED_TRACE(page);
    testsupport::ExpectValidPage(dir.File(page));
    for (char c : testsupport::ReadFile(dir.File(page))) {
      ASSERT_LT(static_cast<unsigned char>(c), 128);
    }
  }
  EXPECT_NE(
      testsupport::ReadFile(dir.File("new.htm")).find("Ren&#233; Lef&#232;vre"),
      std::string::npos);
  // Area 5's boxes are drawn in real lines, not "-" and "&brvbar;".
  const std::string boxes = testsupport::ReadFile(dir.File("5.htm"));
  EXPECT_NE(boxes.find("&#9552;"), std::string::npos);  // double horizontal
  EXPECT_NE(boxes.find("&#9553;"), std::string::npos);  // double vertical
  EXPECT_EQ(boxes.find("&brvbar;"), std::string::npos);

  const testsupport::RunResult wrong =
      RunWithCodePage(nullptr, PUBLISHER_BIN,
                      {"-u", "1252", dir.File("board.cfg")}, dir.path());
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_EQ(wrong.err,
            "quilldex-publish: -u wants the code page 437 or 850, not "
            "\"1252\"\nTry \"quilldex-publish -h\".\n");
  // Without -u, the variable of the environment counts, as for quilldex.
  const testsupport::RunResult bad_variable = RunWithCodePage(
      "1252", PUBLISHER_BIN, {dir.File("board.cfg")}, dir.path());
  EXPECT_EQ(bad_variable.exit_code, 2);
  EXPECT_TRUE(bad_variable.err.starts_with(
      "quilldex-publish: QUILLDEX_CODEPAGE is \"1252\""))
      << bad_variable.err;
}

}  // namespace
