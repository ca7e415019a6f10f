// The background inserted into the body start line of the page template.
#include "pagegen/background.h"

#include <string>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// The name only labels the trace of a failing row; the other three members are the two arguments
// and the expected line.
struct BackgroundCase {
  const char* name;
  std::string body_line;
  std::string background;
  std::string result;
};

// The insertion point lies two characters before the end: offset 1 in "abc" gives aXbc, while
// lines of two characters or fewer get the background in front. The line stays unchanged for an
// empty background or for exactly NOBACK, compared with case and trailing blanks.
const BackgroundCase kCases[] = {
    {"between the two quotes", "<body background=\"\">", "bg.gif",
     "<body background=\"bg.gif\">"},
    {"NOBACK keeps the line", "<body background=\"\">", "NOBACK",
     "<body background=\"\">"},
    {"empty background keeps the line", "<body background=\"\">", "",
     "<body background=\"\">"},
    {"lower-case noback is a background", "<body background=\"\">", "noback",
     "<body background=\"noback\">"},
    {"NOBACK with more is a background", "<body x=\"\">", "NOBACK ",
     "<body x=\"NOBACK \">"},
    {"three characters", "abc", "X", "aXbc"},
    {"two characters", "ab", "X", "Xab"},
    {"one character", "a", "X", "Xa"},
    {"empty body line", "", "bg.gif", "bg.gif"},
    {"no background on an empty line", "", "NOBACK", ""},
};

TEST(InsertBackground, Cases) {
  for (const BackgroundCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InsertBackground(c.body_line, c.background), c.result);
  }
}

// The body line has 13 + 240 + 2 = 255 characters, so the result needs 455. Its last two
// characters must still be the closing quote and bracket, behind the inserted text.
TEST(InsertBackground, LongResultIsNeverCut) {
  const std::string body = "<body style=\"" + std::string(240, ' ') + "\">";
  const std::string background(200, 'b');
  const std::string result = InsertBackground(body, background);
  EXPECT_EQ(result.size(), body.size() + background.size());
  EXPECT_EQ(result.substr(result.size() - 2), "\">");
}

}  // namespace
}  // namespace pagegen
