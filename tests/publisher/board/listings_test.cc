// What the publisher reads from listings: dates, entry shapes, an area's
// summary and its header-line count.
#include "publisher/board/listings.h"

#include <string>

#include "gtest/gtest.h"
#include "pagegen/columns.h"
#include "pagegen/rows.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

// Pins the rules for turning fixed-column listing text into dates, sizes, counts and new-file
// cells, working up from single fields to whole listings. The table tests loop over literals under
// a SCOPED_TRACE, so that a failure names its case. The SummarizeListing tests build CRLF text,
// pass in the number of header lines and a first day, and compare the cells that come back with
// literals or with what pagegen::RowStart makes of the same line. DaysFromCivil supplies the day
// numbers, so its own test underlies the others.
TEST(ParseListingDate, TakesPaddedMonthsAndWindowsTheYear) {
  const struct {
    const char* text;
    int year, month, day;  // 0: no date
  } kCases[] = {
      {"10-14-93", 1993, 10, 14}, {" 3-02-94", 1994, 3, 2},
      {"03-02-94", 1994, 3, 2},   {"01-01-80", 1980, 1, 1},
      {"12-31-99", 1999, 12, 31}, {"01-01-00", 2000, 1, 1},
      {"12-31-79", 2079, 12, 31}, {"13-01-93", 0, 0, 0},
      {"00-10-93", 0, 0, 0},      {"10-32-93", 0, 0, 0},
      {"10-00-93", 0, 0, 0},      {"10/14/93", 0, 0, 0},
      {" 3-2-94 ", 0, 0, 0},      {"3-02-94", 0, 0, 0},
      {"        ", 0, 0, 0},      {"", 0, 0, 0},
  };
  // Years 80 to 99 fall in 1980 to 1999 and 00 to 79 in 2000 to 2079, so 12-31-79 is 2079. A
  // one-digit month needs its leading blank: " 3-02-94" fills eight columns and is a date,
  // "3-02-94" has seven and is none.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::optional<ListingDate> date = ParseListingDate(c.text);
    ASSERT_EQ(date.has_value(), c.year != 0);
    if (!date) continue;
    EXPECT_EQ(date->year, c.year);
    EXPECT_EQ(date->month, c.month);
    EXPECT_EQ(date->day, c.day);
    EXPECT_EQ(date->days, DaysFromCivil(c.year, c.month, c.day));
  }
}

// The differences pin the leap rule: from 28 February to 1 March is 2 days in 2000, which 400
// divides, but 1 in 1900, a century year without a 29th.
TEST(DaysFromCivil, CountsFromTheEpochAcrossLeapYears) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);
  EXPECT_EQ(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28), 1);
  EXPECT_EQ(DaysFromCivil(1994, 1, 1) - DaysFromCivil(1993, 1, 1), 365);
}

// Position decides as much as content. In the F32.ZIP line the name takes 7 columns, 9 blanks
// follow, and 22746 ends in column 21 with the date from column 24; moving either field by one
// column makes the line no entry.
TEST(IsEntryShaped, WantsNameSizeAndDateInTheirColumns) {
  const struct {
    const char* line;
    bool entry;
  } kCases[] = {
      {"HARBTERM.ZIP   412736  10-14-93  HarbourTerm 2.1", true},
      {"ASK.ZIP           170   7-31-83  Asks", true},
      {"A            12345678  01-01-99", true},
      {"F32.ZIP         22746  02-19-92", true},
      {"ABCDEFGHIJKLM  22746  02-19-92  name of 13", false},
      {"Filename         Size  Date      Description", false},
      {"==============================================================", false},
      {"                               | ZMODEM, Kermit", false},
      {"AUGUST 1991", false},
      {"F32.ZIP        22746   02-19-92  size ends in column 20", false},
      {"F32.ZIP         2274x  02-19-92  size with a letter", false},
      {"F32.ZIP         22746  02-19-9", false},
      {"F32.ZIP         22746  13-19-92  month 13", false},
      {"F32.ZIP         22746 02-19-92   date one column early", false},
      {"\tTAB.ZIP        22746  02-19-92", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsEntryShaped(c.line), c.entry);
  }
}

// A size that is not a plain number gives 0 and not its leading digits, so "1.2MB" does not count
// as 1. A trailing blank is allowed.
TEST(SizeValue, DigitsOnly) {
  EXPECT_EQ(SizeValue("412736"), 412736u);
  EXPECT_EQ(SizeValue("170 "), 170u);
  EXPECT_EQ(SizeValue("1.2MB"), 0u);
  EXPECT_EQ(SizeValue(""), 0u);
}

// Columns: name 1-12, size ending in 21, date 24-31, description from 34.
//                     123456789012345678901234567890123
// The area page's row start again from what a new file's cells hold.
std::string RowStartOf(const NewFile& file) {
  // The text ends inside an open cell, because the row start that pagegen makes stops where the
  // description begins.
  return "<tr><td>" + file.name_html + "</td><td>" + file.size_html +
         "</td><td>" + file.date_html + "</td><td>";
}

// The first two lines are the header that the tests pass as 2. The lines with a bar in column 32
// continue the description of NEW.ZIP.
const std::string kListing = testsupport::CrLfLines({
    "=====[ Dir 1 Communications ]=====",
    "NAME             SIZE  DATE      DESCRIPTION",
    "OLD.ZIP          1000   5-10-85  Old & small",
    "NEW.ZIP          2500  12-20-26  New <one>",
    "                               | see http://example.org/new",
    "                               |",
    "==============================================================",
    "NEWER.ZIP         500  12-21-26  Newest",
});

TEST(SummarizeListing, SummaryCountsEveryEntryLineAsThePageDoes) {
  const AreaSummary summary =
      SummarizeListing(kListing, 2, "/files/", false,
                       DaysFromCivil(2026, 12, 1), pagegen::CodePage::kClassic);
  // The "=" footer gets a row of its own on the page, so it counts.
  EXPECT_EQ(summary.files, 4u);
  // 1000 + 2500 + 500; the footer row raises the file count but adds no bytes.
  EXPECT_EQ(summary.total_size, 4000u);
  EXPECT_EQ(summary.newest_text, "12-21-26");
  // OLD.ZIP, of 1985, lies before the first day, and the footer has no date. The other two stay in
  // the order of the listing.
  ASSERT_EQ(summary.new_files.size(), 2u);
  const NewFile& file = summary.new_files[0];
  EXPECT_EQ(file.date.days, DaysFromCivil(2026, 12, 20));
  const std::string entry = "NEW.ZIP          2500  12-20-26  New <one>";
  EXPECT_EQ(RowStartOf(file),
            pagegen::RowStart("/files/", false, pagegen::SplitLine(entry)));
  // Each continuation line is joined with CRLF, the empty one too, which is why the text ends in a
  // line break with nothing after it.
  EXPECT_EQ(file.description,
            "New &lt;one&gt;\r\nsee <a "
            "href=\"http://example.org/new\">http://example.org/new</a>\r\n");
  EXPECT_EQ(summary.new_files[1].description, "Newest");
}

// The first day itself counts as new: from 12-21-26 on, NEWER.ZIP is in and NEW.ZIP, a day older,
// is out. The flag changes the case of the link target only; the name on display stays in lower
// case.
TEST(SummarizeListing, UpperCaseLinksAsThePageHasThem) {
  const AreaSummary summary =
      SummarizeListing(kListing, 2, "", true, DaysFromCivil(2026, 12, 21),
                       pagegen::CodePage::kClassic);
  ASSERT_EQ(summary.new_files.size(), 1u);
  const NewFile& file = summary.new_files[0];
  EXPECT_EQ(file.name_html, "<a href=\"NEWER.ZIP\">newer.zip</a>");
  EXPECT_EQ(file.size_html, "500");
  EXPECT_EQ(file.date_html, "12-21-26");
}

// Cells cut out of a finished row at the first "</td><td>" would break inside this prefix and give
// a wrong size, so each cell has to be kept apart from the start.
TEST(SummarizeListing, ADownloadPrefixThatLooksLikeCellsStaysInTheNameCell) {
  // The prefix is the operator's HTML, copied as it is.
  const std::string entry = testsupport::Entry("A.ZIP", "7", "12-21-26", "A");
  const AreaSummary summary = SummarizeListing(
      testsupport::CrLfLines({entry}), 0, "</td><td>/", false,
      DaysFromCivil(2026, 12, 21), pagegen::CodePage::kClassic);
  ASSERT_EQ(summary.new_files.size(), 1u);
  EXPECT_EQ(summary.new_files[0].name_html,
            "<a href=\"</td><td>/a.zip\">a.zip</a>");
  EXPECT_EQ(summary.new_files[0].size_html, "7");
}

// Bytes above 127 become numeric references by the code page given: 0x82 is &#233; and 0x8A is
// &#232; in code page 437. RowStart needs the same code page, or the name cells would differ.
TEST(SummarizeListing, InACodePageAsThePageHasIt) {
  const std::string entry =
      testsupport::Entry("CAF\x82.ZIP", "12", "12-21-26", "Caf\x82 cr\x8Ame");
  const AreaSummary summary =
      SummarizeListing(testsupport::CrLfLines({entry}), 0, "/f/", false,
                       DaysFromCivil(2026, 12, 21), pagegen::CodePage::k437);
  ASSERT_EQ(summary.new_files.size(), 1u);
  EXPECT_EQ(RowStartOf(summary.new_files[0]),
            pagegen::RowStart("/f/", false, pagegen::SplitLine(entry),
                              pagegen::CodePage::k437));
  EXPECT_EQ(summary.new_files[0].description, "Caf&#233; cr&#232;me");
}

TEST(CountHeaderLines, AreTheLinesBeforeTheFirstEntryShape) {
  // The table holds views of this string, so it has to outlive kCases.
  const std::string entry = "F32.ZIP         22746  02-19-92  A file";
  const struct {
    std::vector<std::string_view> lines;
    std::optional<int> count;
  } kCases[] = {
      {{entry}, 0},
      {{"=====[ Dir 2 ]=====", "", entry}, 2},
      {{"=====[ Dir 2 ]=====", "NAME  SIZE  DATE  DESCRIPTION", "", entry}, 3},
      {{"Title", "", "   indented free text", "more", "", entry, entry}, 5},
      {{"Title", "Empty"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : kCases) {
    // The number of lines differs from case to case, so it is enough to tell which one failed.
    SCOPED_TRACE(c.lines.size());
    EXPECT_EQ(CountHeaderLines(testsupport::CrLfLines(c.lines)), c.count);
  }
}

}  // namespace
}  // namespace publisher
