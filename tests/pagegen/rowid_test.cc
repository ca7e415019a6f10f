// Row ids: the anchor made from a file name, valid in HTML 4.01 and unique
// on its page as HTML 4.01 compares ids, ignoring letter case; names that
// differ in letter case alone count as one.
#include "pagegen/rowid.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// HTML 4.01: a letter first, then letters, digits, "-", "_", ":" and ".".
bool IsHtmlId(std::string_view id) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  if (id.empty() || !letter(id.front())) return false;
  for (const char c : id) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_' &&
        c != ':' && c != '.') {
      return false;
    }
  }
  return true;
}

// An id as HTML 4.01 compares it: in upper case.
std::string Folded(std::string id) {
  for (char& c : id) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return id;
}

TEST(RowId, KeepsIdCharactersUpperCasesLettersAndEscapesTheRest) {
  const struct {
    std::string_view name;
    const char* id;
  } kCases[] = {
      {"NEWTOOL.ZIP", "f-NEWTOOL.ZIP"},
      {"newtool.zip", "f-NEWTOOL.ZIP"},
      {"NewTool.Zip", "f-NEWTOOL.ZIP"},
      {"1DIR.ZIP", "f-1DIR.ZIP"},
      {"MY_FILE-2.ARC", "f-MY_FILE-2.ARC"},
      {"R&D.ZIP", "f-R:26D.ZIP"},
      {"A\"B<C>", "f-A:22B:3CC:3E"},
      {"50%OFF!.TXT", "f-50:25OFF:21.TXT"},
      {"C:X", "f-C:3AX"},
      {"\tTAB", "f-:09TAB"},
      {"\x82T\xE9", "f-:82T:E9"},
      {"x", "f-X"},
      {"", "f-"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowId(c.name), c.id);
    EXPECT_TRUE(IsHtmlId(RowId(c.name)));
  }
}

TEST(RowId, EveryByteGivesAValidIdAndOnlyLetterCaseMeetsAnother) {
  std::set<std::string> ids;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= 'a' && byte <= 'z') continue;  // as their upper-case letter
    const std::string name = "A" + std::string(1, static_cast<char>(byte));
    const std::string id = RowId(name);
    EXPECT_TRUE(IsHtmlId(id)) << id;
    EXPECT_TRUE(ids.insert(Folded(id)).second) << "two bytes give " << id;
  }
  // An escape never reads as the name that holds its text.
  EXPECT_NE(Folded(RowId("&")), Folded(RowId(":26")));
  EXPECT_NE(Folded(RowId("&")), Folded(RowId("x26")));
}

TEST(PageRowIds, SameNameAgainGetsItsOccurrenceAndNeverMeetsAnotherName) {
  PageRowIds ids;
  const std::vector<std::string_view> names = {
      "A.ZIP",      "a.zip",    "A.ZIP:N2", "A.ZIP",
      "A.ZIP:3AN2", "a.zip:n2", "&",        ":26"};
  const std::vector<std::string> expected = {
      "f-A.ZIP",        "f-A.ZIP:N2",      "f-A.ZIP:3AN2", "f-A.ZIP:N3",
      "f-A.ZIP:3A3AN2", "f-A.ZIP:3AN2:N2", "f-:26",        "f-:3A26"};
  std::vector<std::string> given;
  std::set<std::string> folded;
  for (const std::string_view name : names) {
    given.push_back(ids.Next(name));
    EXPECT_TRUE(IsHtmlId(given.back())) << given.back();
    EXPECT_TRUE(folded.insert(Folded(given.back())).second) << given.back();
  }
  EXPECT_EQ(given, expected);

  // A new page gives the first id again.
  ids.Clear();
  EXPECT_EQ(ids.Next("a.zip"), "f-A.ZIP");
  EXPECT_EQ(OccurrenceId("f-A.ZIP", 1), "f-A.ZIP");
  EXPECT_EQ(OccurrenceId("f-A.ZIP", 12), "f-A.ZIP:N12");
}

}  // namespace
}  // namespace pagegen
