// Link detection: the first "http://" address of a converted text.
#include "pagegen/link.h"

#include <string>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// Both table-driven tests below read these cases. The name goes into the failure trace, and linked
// is the whole expected text, so bytes outside the link are checked too.
struct LinkCase {
  const char* name;
  std::string text;
  std::string linked;
};

const LinkCase kCases[] = {
    {"no address", "A SAMPLE program", "A SAMPLE program"},
    {"empty", "", ""},
    {"in the middle", "see http://a.org/x now",
     "see <a href=\"http://a.org/x\">http://a.org/x</a> now"},
    {"first of two", "http://a.org and http://b.org",
     "<a href=\"http://a.org\">http://a.org</a> and http://b.org"},
    {"at the end", "get it at http://b.org/f.zip",
     "get it at <a href=\"http://b.org/f.zip\">http://b.org/f.zip</a>"},
    {"whole text", "http://a.org/x,y",
     "<a href=\"http://a.org/x,y\">http://a.org/x,y</a>"},
    {"followed by a comma", "at http://a.org, or by mail",
     "at <a href=\"http://a.org,\">http://a.org,</a> or by mail"},
    {"scheme alone", "http:// broken",
     "<a href=\"http://\">http://</a> broken"},
    {"upper-case scheme", "see HTTP://A.ORG now", "see HTTP://A.ORG now"},
    {"secure scheme", "see https://a.org now", "see https://a.org now"},
    {"secure scheme then plain", "https://a.org http://b.org",
     "https://a.org <a href=\"http://b.org\">http://b.org</a>"},
    {"entity stays in target", "http://a.org/?x=1&amp;y=2 ok",
     "<a href=\"http://a.org/?x=1&amp;y=2\">http://a.org/?x=1&amp;y=2</a> ok"},
    {"tab belongs to the address", "http://a.org\tx y",
     "<a href=\"http://a.org\tx\">http://a.org\tx</a> y"},
    {"second scheme inside the first address", "http://a.org/http://b z",
     "<a href=\"http://a.org/http://b\">http://a.org/http://b</a> z"},
};

TEST(InsertFirstLink, Cases) {
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InsertFirstLink(c.text), c.linked);
  }
}

TEST(InsertFirstLink, LongResultKeepsTheLinkClosed) {
  // 229 characters and a 20-character address at the end: the result needs
  // far more than 255 characters and must still end with a closed link.
  const std::string address = "http://example.org/1";
  // The lengths below rest on this size, so a wrong one stops the test. The input has 229 + 20 =
  // 249 characters; the result has 229 + 9 + 20 + 2 + 20 + 4 = 284.
  ASSERT_EQ(address.size(), 20u);
  const std::string text = std::string(229, 'a') + address;
  const std::string expected =
      std::string(229, 'a') + "<a href=\"" + address + "\">" + address + "</a>";
  EXPECT_EQ(InsertFirstLink(text), expected);
}

TEST(AppendWithFirstLink, AppendsBehindWhatTheBufferHolds) {
  // An address already in the buffer is no part of the appended text.
  std::string out = "<a>http://old ";
  AppendWithFirstLink(out, "x http://a y");
  AppendWithFirstLink(out, "|plain");
  EXPECT_EQ(out, "<a>http://old x <a href=\"http://a\">http://a</a> y|plain");
}

TEST(LinkFirstAddress, WorksInPlaceAndAgreesWithTheCases) {
  // One string serves all cases in turn, so nothing of a longer earlier text may show up in a
  // shorter later one.
  std::string text;
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The call changes its argument, so it works on a copy and the shared table stays as it is.
    text = c.text;
    LinkFirstAddress(text);
    EXPECT_EQ(text, c.linked);
  }
}

}  // namespace
}  // namespace pagegen
