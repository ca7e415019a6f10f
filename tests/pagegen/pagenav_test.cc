// Pages of a big area: how many, their names, and the lines that lead
// between them.
#include "pagegen/pagenav.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// Zero rows per page means no splitting, so a million entries stay on one page, and an empty area
// still has its one page. Otherwise a started page counts whole: 3 entries at 2 rows give 2 pages.
TEST(PageCount, WholePagesRoundedUpAndNeverNone) {
  const struct {
    std::uint64_t entries;
    std::uint32_t rows_per_page;
    std::uint64_t pages;
  } kCases[] = {
      {0, 2, 1},
      {1, 2, 1},
      {2, 2, 1},
      {3, 2, 2},
      {5, 2, 3},
      {1000000, 0, 1},
      {1000000, 1000, 1000},
      {1000001, 1000, 1001},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.entries) + " at " +
                 std::to_string(c.rows_per_page));
    EXPECT_EQ(PageCount(c.entries, c.rows_per_page), c.pages);
    // The last entry is on the last page.
    if (c.entries > 0) {
      // Entries are counted from 0 and pages from 1, so 1000001 entries at 1000 rows put entry
      // 1000000 on page 1001. Without the check above, an area of no entries would wrap the
      // unsigned count around to a huge entry number.
      EXPECT_EQ(PageOfEntry(c.entries - 1, c.rows_per_page), c.pages);
    }
  }
  EXPECT_EQ(PageOfEntry(0, 2), 1U);
  EXPECT_EQ(PageOfEntry(1, 2), 1U);
  EXPECT_EQ(PageOfEntry(2, 2), 2U);
}

TEST(PagePartName, FirstKeepsItsNameLaterGetNumberInFrontOfTheExtension) {
  const struct {
    const char* first;
    std::uint64_t page;
    const char* name;
  } kCases[] = {
      {"3.htm", 1, "3.htm"},
      {"3.htm", 2, "3-2.htm"},
      {"3.htm", 1000, "3-1000.htm"},
      {"AREA.B.HTM", 7, "AREA.B-7.HTM"},
      {"page", 2, "page-2"},
      {"C:\\WWW.D\\PAGE", 2, "C:\\WWW.D\\PAGE-2"},
      {"web.d/3.htm", 3, "web.d/3-3.htm"},
      {"web.d/3", 3, "web.d/3-3"},
      {"C:3.HTM", 2, "C:3-2.HTM"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(PagePartName(c.first, c.page), c.name);
  }
}

// For page 500 of 1000 the list is made of the three pages on either side (497 to 503), three tens
// each way (470 to 490, 510 to 530), three hundreds each way (200 to 400, 600 to 800), and the
// first and last page. Numbers come in rising order without repeats, also where these groups
// overlap or run past an end.
TEST(ShownPageNumbers, NearPagesEveryTenthAndHundredthAroundFirstAndLast) {
  using Numbers = std::vector<std::uint64_t>;
  EXPECT_EQ(ShownPageNumbers(1, 2), (Numbers{1, 2}));
  EXPECT_EQ(ShownPageNumbers(2, 7), (Numbers{1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(ShownPageNumbers(7, 7), (Numbers{1, 4, 5, 6, 7}));
  EXPECT_EQ(ShownPageNumbers(1, 1000),
            (Numbers{1, 2, 3, 4, 10, 20, 30, 100, 200, 300, 1000}));
  EXPECT_EQ(ShownPageNumbers(500, 1000),
            (Numbers{1,   200, 300, 400, 470, 480, 490, 497, 498, 499, 500,
                     501, 502, 503, 510, 520, 530, 600, 700, 800, 1000}));
  // Every page is reached from any other by following shown numbers.
  for (const std::uint64_t pages : {37, 1000, 4321}) {
    // The targets are the second page, one just past the middle and the last but one, so the walk
    // has to land on pages that are neither the first nor the last.
    for (const std::uint64_t target :
         {std::uint64_t{2}, pages / 2 + 1, pages - 1}) {
      std::uint64_t at = 1;
      int clicks = 0;
      // Each click goes to the shown number nearest the target: from page 1 of 1000 towards 501
      // that is 300. If no number is nearer, the walk stays where it is, and the limit of 20 turns
      // an endless loop into a failed check.
      while (at != target && clicks < 20) {
        std::uint64_t best = at;
        for (const std::uint64_t n : ShownPageNumbers(at, pages)) {
          // Page numbers are unsigned, so the smaller is taken from the larger; a plain difference
          // would wrap around on one side of the target.
          const auto gap = [target](std::uint64_t p) {
            return p > target ? p - target : target - p;
          };
          if (gap(n) < gap(best)) best = n;
        }
        at = best;
        ++clicks;
      }
      EXPECT_EQ(at, target) << pages << " pages";
      EXPECT_LE(clicks, 8) << pages << " pages, to " << target;
    }
  }
  EXPECT_LT(ShownPageNumbers(500, 1000).size(), 25U);
}

// The last line holds the links, the one before it the page count. A word or number that would
// lead to the current page or past an end stays as plain text, and "&hellip;" stands where numbers
// are left out, as between 5 and 7. From page 2, First and Previous both lead to "3.htm", as the
// first page has no number in its name.
TEST(PageNavigationLines, PageLineAndLinksWithoutTheLinkToWhereYouAre) {
  EXPECT_EQ(PageNavigationLines("3.htm", 2, 7),
            (std::vector<std::string>{
                "<p class=\"pages\">Page 2 of 7</p>",
                "<p class=\"pages\"><a href=\"3.htm\">First</a> "
                "<a href=\"3.htm\">Previous</a> <a href=\"3-3.htm\">Next</a> "
                "<a href=\"3-7.htm\">Last</a> &middot; <a href=\"3.htm\">1</a> "
                "<strong>2</strong> <a href=\"3-3.htm\">3</a> "
                "<a href=\"3-4.htm\">4</a> <a href=\"3-5.htm\">5</a> "
                "&hellip; <a href=\"3-7.htm\">7</a></p>"}));
  EXPECT_EQ(PageNavigationLines("3.htm", 1, 2).back(),
            "<p class=\"pages\">First Previous <a href=\"3-2.htm\">Next</a> "
            "<a href=\"3-2.htm\">Last</a> &middot; <strong>1</strong> "
            "<a href=\"3-2.htm\">2</a></p>");
  EXPECT_EQ(PageNavigationLines("3.htm", 2, 2).back(),
            "<p class=\"pages\"><a href=\"3.htm\">First</a> "
            "<a href=\"3.htm\">Previous</a> Next Last &middot; "
            "<a href=\"3.htm\">1</a> <strong>2</strong></p>");
  // Links stay in the page's folder, the name made safe for the attribute.
  EXPECT_EQ(PageNavigationLines("C:\\WWW\\R&\"D.HTM", 1, 2).back(),
            "<p class=\"pages\">First Previous "
            "<a href=\"R&amp;&quot;D-2.HTM\">Next</a> "
            "<a href=\"R&amp;&quot;D-2.HTM\">Last</a> &middot; "
            "<strong>1</strong> <a href=\"R&amp;&quot;D-2.HTM\">2</a></p>");
}

// The limit covers both lines together. Page 500 has numbers on both sides at every distance,
// which makes its list a long one.
TEST(PageNavigationLines, StaySmallOnAThousandPages) {
  std::size_t bytes = 0;
  for (const std::string& line : PageNavigationLines("123.htm", 500, 1000)) {
    bytes += line.size();
  }
  EXPECT_LT(bytes, 1200U);
}

}  // namespace
}  // namespace pagegen
