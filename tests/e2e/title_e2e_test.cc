// Area titles reach the page safely: the title is plain text from the
// directory list, so "<", ">" and double quotes become entities and "&" becomes
// "&amp;" unless it begins a reference the operator wrote by hand; the page
// stays valid, and the description attribute, <title> and <h1> all hold it.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"

namespace {

using PageTitle = testsupport::PageArea;

TEST_F(PageTitle, IsSafeInAllThreePlaces) {
  const struct {
    const char* title;
    const char* html;
  } kCases[] = {
      {"R&D", "R&amp;D"},
      {"<beta>", "&lt;beta&gt;"},
      {"\"new\"", "&quot;new&quot;"},
      {"Caf&eacute;", "Caf&eacute;"},
      {"&#233;", "&#233;"},
      {"&", "&amp;"},
      {"&;", "&amp;;"},
      {"&x", "&amp;x"},
      {"R&D Tools <beta> \"new\"",
       "R&amp;D Tools &lt;beta&gt; &quot;new&quot;"},
      {"&#xE9; &amp; &AElig;", "&#xE9; &amp; &AElig;"},
      // Only the entities HTML 4.01 defines, and references ended by ";".
      {"&foo; &eacute &#; &#x; &#12a;",
       "&amp;foo; &amp;eacute &amp;#; "
       "&amp;#x; &amp;#12a;"},
      // Without a code page other bytes stay as they always did.
      {"Caf\x82", "Caf\x82"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.title);
    testsupport::WriteFile(
        dir_.File("1.dat"),
        testsupport::CrLfLines({"dir1", c.title, "NOBACK", "0", "1.htm", "/f/",
                                "Back", "index.htm", "0"}));
    const testsupport::RunResult result = Run();
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::vector<std::string> lines = testsupport::PageLines(Page());
    ASSERT_GE(lines.size(), 11u);
    const std::string html = c.html;
    EXPECT_EQ(lines[4], "<meta name=\"description\" content=\"" + html + "\">");
    EXPECT_EQ(lines[5], "<title>" + html + "</title>");
    EXPECT_EQ(lines[9], "<h1>" + html + "</h1>");
    if (html.find('\x82') == std::string::npos) {
      testsupport::ExpectValidPage(dir_.File("1.htm"));
    }
  }
}

}  // namespace
