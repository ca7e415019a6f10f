// The page title made safe for the page: which references an operator's
// title keeps, and the code page applied to the rest.
#include "pagegen/title.h"

#include <cstddef>

#include "gtest/gtest.h"

namespace {

TEST(TitleHtml, ReferencesThatAreKept) {
  const struct {
    const char* text;
    std::size_t length;
  } kCases[] = {
      {"&amp;", 5},    {"&eacute;x", 8},   {"&thetasym;", 10},
      {"&#233;", 6},   {"&#1234567;", 10}, {"&#12345678;", 0},
      {"&#xE9;", 6},   {"&#X10FFFF;", 10}, {"&#x1234567;", 0},
      {"&Eacute;", 8}, {"&EACUTE;", 0},    {"&eacute", 0},
      {"&", 0},        {"&;", 0},          {"& amp;", 0},
      {"&#", 0},       {"&#x;", 0},        {"&a", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(pagegen::ReferenceLength(c.text), c.length) << c.text;
  }
  // In a code page the title's other bytes are characters of it as well.
  EXPECT_EQ(pagegen::TitleHtml("Caf\x82 & <b>", pagegen::CodePage::k437),
            "Caf&#233; &amp; &lt;b&gt;");
}

}  // namespace
