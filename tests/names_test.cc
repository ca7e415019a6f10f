// HTML forms of the file name, size and date of a table row.
#include "pagegen/names.h"

#include <string>

#include "gtest/gtest.h"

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
