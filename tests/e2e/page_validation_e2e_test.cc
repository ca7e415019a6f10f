// Pages proven valid HTML 4.01 Transitional by the W3C DTD: the validator
// itself (so that a check that cannot fail shows), and every page of the
// example board. The end-to-end tests validate the pages they make where
// they make them.
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/page_check.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A page with one table row whose @ is the only one in the text, so that WithRow can find the spot
// to fill. The tests below also search for its first <tr> and its </table> to cut or insert text
// there.
const char kValidPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html lang=\"en\">\r\n<head>\r\n<title>T</title>\r\n</head>\r\n\r\n"
    "<body>\r\n<table border=\"1\" summary=\"s\">\r\n"
    "<tr><td><a href=\"/f/a.zip\">a.zip</a></td><td>\r\n"
    "<pre>@\r\n</pre></td></tr>\r\n</table>\r\n</body>\r\n</html>\r\n";

// Puts the text where the @ stands, inside the PRE of the second cell, without escaping: markup,
// entities and raw bytes reach the validator as they are. The view carries its length, so a zero
// byte in the text does not end it.
std::string WithRow(std::string_view row_text) {
  std::string page = kValidPage;
  page.replace(page.find('@'), 1, row_text);
  return page;
}

TEST(Validator, IsInstalled) { EXPECT_EQ(testsupport::ValidatorMissing(), ""); }

// The search path is pointed at a folder that holds nothing but the page, so onsgmls cannot be
// found there.
TEST(Validator, MissingValidatorFailsWithTheInstallHint) {
  testsupport::TempDir dir;
  const std::string path = dir.File("page.htm");
  testsupport::WriteFile(path, WithRow("x"));
  const char* path_now = getenv("PATH");
  // Copied before setenv, which may make the pointer from getenv invalid.
  const std::string path_variable = path_now != nullptr ? path_now : "";
  setenv("PATH", dir.path().c_str(), 1);
  const std::string errors = testsupport::ValidationErrors(path);
  // Put back before the check, so that whatever runs later in this process finds its programs
  // again.
  setenv("PATH", path_variable.c_str(), 1);
  EXPECT_EQ(errors,
            "onsgmls not found in PATH; install the HTML validator and the "
            "W3C DTDs: apt-get install opensp w3c-sgml-lib");
}

TEST(Validator, AcceptsAValidPageAndRejectsBrokenOnes) {
  testsupport::TempDir dir;
  const std::string path = dir.File("page.htm");
  testsupport::WriteFile(path, WithRow("&eacute; &amp; &lt;x&gt; &brvbar;"));
  EXPECT_EQ(testsupport::ValidationErrors(path), "");

  // Each page has one fault and a part of the message it must cause. The cut-short entity ends at
  // the line break behind the @, so its name is read as eacut; byte 0x82 is reported by its
  // decimal number, 130.
  const struct {
    const char* what;
    std::string page;
    const char* complaint;
  } kBroken[] = {
      {"table left open",
       std::string(kValidPage)
           .replace(std::string(kValidPage).find("</table>"), 8, ""),
       "end tag for \"TABLE\" omitted"},
      {"a row closed that was never opened",
       std::string(kValidPage)
           .replace(std::string(kValidPage).find("<tr>"), 0,
                    "</pre></td></tr>\r\n"),
       "end tag for element \"PRE\" which is not open"},
      {"entity cut short", WithRow("&eacut"), "entity \"eacut\" not defined"},
      {"unknown element", WithRow("<blink>x</blink>"), "\"BLINK\""},
      {"text in front of the first row",
       std::string(kValidPage)
           .replace(std::string(kValidPage).find("<tr>"), 0, "loose text"),
       "character data is not allowed here"},
      {"code page byte above 127 copied", WithRow("caf\x82"),
       "non SGML character number 130"},
      {"control character copied", WithRow("a\x01z"),
       "non SGML character number 1"},
  };
  for (const auto& c : kBroken) {
    SCOPED_TRACE(c.what);
    testsupport::WriteFile(path, c.page);
    // The second call, in the message, runs the validator again, but only when the check has
    // failed.
    EXPECT_NE(testsupport::ValidationErrors(path).find(c.complaint),
              std::string::npos)
        << testsupport::ValidationErrors(path);
  }
}

TEST(Validator, StructuralCheckForgivesOnlyTheCopiedBytes) {
  testsupport::TempDir dir;
  const std::string path = dir.File("page.htm");
  testsupport::WriteFile(path, WithRow("\x01\x1a\x7f\x80\x9f\t kept"));
  // The strict check has to refuse this page first; otherwise the forgiving check on the next line
  // would prove nothing.
  EXPECT_NE(testsupport::ValidationErrors(path), "");
  testsupport::ExpectValidApartFromCopiedBytes(path);
  // The copy it checked is gone again.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()),
                          fs::directory_iterator()),
            1);
}

TEST(Validator, ForgivenBytesAreTheOnesTheValidatorRefuses) {
  // Every byte but the two that open markup, once each, in one row.
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '<' && byte != '&') bytes += static_cast<char>(byte);
  }
  testsupport::TempDir dir;
  const std::string path = dir.File("page.htm");
  testsupport::WriteFile(path, WithRow(bytes));
  const std::string errors = testsupport::ValidationErrors(path);
  std::string refused, forgiven;
  for (int byte = 0; byte < 256; ++byte) {
    // The line end belongs to the search text: without it, number 1 would also be found in the
    // messages for 12 or 128.
    const std::string complaint =
        "non SGML character number " + std::to_string(byte) + "\n";
    if (errors.find(complaint) != std::string::npos) {
      refused += std::to_string(byte) + " ";
    }
    if (testsupport::IsNonSgmlByte(static_cast<unsigned char>(byte))) {
      forgiven += std::to_string(byte) + " ";
    }
  }
  // Both lists are filled in ascending order, so equal strings mean equal sets, and a difference
  // shows the byte numbers themselves.
  EXPECT_EQ(forgiven, refused) << errors;
}

TEST(ExampleBoardPages, EveryPublishedPageIsValid) {
  testsupport::TempDir dir;
  const std::string site = dir.File("site");
  testsupport::PublishExampleBoard(site);
  const std::vector<testsupport::BoardArea> areas =
      testsupport::BoardAreas(site);
  ASSERT_EQ(areas.size(), testsupport::AreaCountInDirectoryList());
  // Guards against two equal counts that are both zero or too small to mean anything.
  ASSERT_GE(areas.size(), 4u);

  std::vector<std::string> pages;
  for (const testsupport::BoardArea& area : areas) {
    pages.push_back(area.page_file);
  }
  pages.push_back("index.htm");
  pages.push_back("new.htm");
  pages.push_back("search.htm");
  // Every page in the folder is one of them: none is left unchecked.
  std::size_t pages_in_folder = 0;
  for (const auto& entry : fs::directory_iterator(site)) {
    if (entry.path().extension() == ".htm") ++pages_in_folder;
  }
  // Equal counts, together with the check below that each listed page exists, leave no room for a
  // page that is not in the list.
  EXPECT_EQ(pages_in_folder, pages.size());

  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(testsupport::FileExists(site + "/" + page));
    testsupport::ExpectValidPage(site + "/" + page);
  }
}

}  // namespace
