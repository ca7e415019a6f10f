// Row ids: the anchor made from a file name, valid in HTML 4.01 and unique
// on its page, names that differ in letter case alone counting as one.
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
      {"R&D.ZIP", "f-Rx26D.ZIP"},
      {"A\"B<C>", "f-Ax22Bx3cCx3e"},
      {"50%OFF!.TXT", "f-50x25OFFx21.TXT"},
      {"C:X", "f-Cx3aX"},
      {"\tTAB", "f-x09TAB"},
      {"\x82T\xE9",
       "f-x82Tx"
       "e9"},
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
    EXPECT_TRUE(ids.insert(id).second) << "two bytes give " << id;
  }
  // An escape never reads as the name that holds its text.
  EXPECT_NE(RowId("&"), RowId("X26"));
  EXPECT_NE(RowId("&"), RowId("x26"));
}

TEST(PageRowIds, SameNameAgainGetsItsOccurrenceAndNeverMeetsAnotherName) {
  PageRowIds ids;
  const std::vector<std::string_view> names = {
      "A.ZIP",      "a.zip",    "A.ZIP-N2", "A.ZIP",
      "A.ZIPx2dn2", "A.ZIP-n2", "&",        "x26"};
  const std::vector<std::string> expected = {
      "f-A.ZIP",      "f-A.ZIP-n2",    "f-A.ZIP-N2", "f-A.ZIP-n3",
      "f-A.ZIPX2DN2", "f-A.ZIP-N2-n2", "f-x26",      "f-X26"};
  std::vector<std::string> given;
  for (const std::string_view name : names) given.push_back(ids.Next(name));
  EXPECT_EQ(given, expected);
  EXPECT_EQ(std::set<std::string>(given.begin(), given.end()).size(),
            given.size());

  // A new page gives the first id again.
  ids.Clear();
  EXPECT_EQ(ids.Next("a.zip"), "f-A.ZIP");
  EXPECT_EQ(OccurrenceId("f-A.ZIP", 1), "f-A.ZIP");
  EXPECT_EQ(OccurrenceId("f-A.ZIP", 12), "f-A.ZIP-n12");
}

}  // namespace
}  // namespace pagegen
