// HTML forms of the file name, size and date of a table row.
#include "pagegen/names.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/text_models.h"

namespace pagegen {
namespace {

struct NameCase {
  std::string name;
  const char* lower;
  const char* upper;
};

const NameCase kCases[] = {
    {"BTN001.ZIP", "btn001.zip", "BTN001.ZIP"},
    {"Read&Me.Zip", "read&amp;me.zip", "READ&amp;ME.ZIP"},
    // Every "&" is escaped, not only the first.
    {"R&D&X.Zip", "r&amp;d&amp;x.zip", "R&amp;D&amp;X.ZIP"},
    {"a\"b<c>.zip", "a&quot;b&lt;c&gt;.zip", "A&quot;B&lt;C&gt;.ZIP"},
    // Letters above code 127 keep their case in both forms.
    {"\x80\x82t\x90.ZiP", "\x80\x82t\x90.zip", "\x80\x82T\x90.ZIP"},
    // Only A-Z and a-z change: the bytes next to them in the code table stay.
    {"@[`{Zz", "@[`{zz", "@[`{ZZ"},
    {"", "", ""},
};

TEST(NameForms, CaseChangeThenFullEscape) {
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LowerCaseName(c.name), c.lower);
    EXPECT_EQ(UpperCaseName(c.name), c.upper);
  }
}

// The name forms by the plain models of the rules: lower case (-1), upper
// case (1) or the case kept (0), then escaped.
std::string Expected(std::string_view text, int letter_case) {
  return testsupport::ModelEscapeHtml(
      letter_case == 0 ? std::string(text)
                       : testsupport::ModelChangeCase(text, letter_case > 0));
}

TEST(NameForms, EveryByteValueAtEveryPlaceOfALongName) {
  // Long names are worked on a word at a time where they can be.
  const std::string base = "MixedCase.Name-Of@[`{Zz";
  ASSERT_EQ(base.size(), 23u);
  for (int code = 0; code < 256; ++code) {
    for (std::size_t at : {0, 5, 7, 8, 12, 15, 16, 22}) {
      SCOPED_TRACE(testing::Message() << "code " << code << " at " << at);
      std::string name = base;
      name[at] = static_cast<char>(code);
      EXPECT_EQ(LowerCaseName(name), Expected(name, -1));
      EXPECT_EQ(UpperCaseName(name), Expected(name, 1));
      EXPECT_EQ(EscapeHtml(name), Expected(name, 0));
    }
  }
}

TEST(NameForms, EveryLetterAndItsNeighboursInWords) {
  std::string all;
  for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
  EXPECT_EQ(LowerCaseName(all), Expected(all, -1));
  EXPECT_EQ(UpperCaseName(all), Expected(all, 1));
  EXPECT_EQ(LowerCaseName("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
            "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(UpperCaseName("abcdefghijklmnopqrstuvwxyz"),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(EscapeHtml, EscapesTheFourSpecialsAndKeepsCase) {
  EXPECT_EQ(EscapeHtml("22746"), "22746");
  EXPECT_EQ(EscapeHtml("02-19-92"), "02-19-92");
  EXPECT_EQ(EscapeHtml("<1\"2&3>"), "&lt;1&quot;2&amp;3&gt;");
  EXPECT_EQ(EscapeHtml("AbC 'x'\t\x82"), "AbC 'x'\t\x82");
}

TEST(NameForms, AppendFormsAddBehindTheBuffer) {
  std::string out = "href=\"";
  AppendUpperCaseName(out, "a&b");
  out += "\">";
  AppendLowerCaseName(out, "A&B");
  out += "|";
  AppendEscapedHtml(out, "<>");
  EXPECT_EQ(out, "href=\"A&amp;B\">a&amp;b|&lt;&gt;");
}

}  // namespace
}  // namespace pagegen
