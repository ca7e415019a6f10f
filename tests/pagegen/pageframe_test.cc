// The frame lines of the page that depend on the day and the area.
#include "pagegen/pageframe.h"

#include <string>

#include "common/runlog.h"
#include "gtest/gtest.h"

namespace pagegen {
namespace {

struct DateCase {
  int year, month, day;
  const char* modified;
  const char* update;
};

const DateCase kDates[] = {
    {2009, 6, 12, "2009-06-12", "12th 06 2009"},
    // Always "th", and the day keeps its leading zero.
    {2024, 3, 1, "2024-03-01", "01th 03 2024"},
    {2024, 3, 2, "2024-03-02", "02th 03 2024"},
    {2024, 3, 3, "2024-03-03", "03th 03 2024"},
    {1999, 12, 31, "1999-12-31", "31th 12 1999"},
};

TEST(PageFrame, DateLinesGiveTheDayOfTheRun) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.modified);
    const runlog::DateParts date =
        runlog::MakeDateParts(c.year, c.month, c.day);
    EXPECT_EQ(DateModifiedLine(date),
              std::string("<meta name=\"DC.Date.modified\" scheme=\"W3CDTF\" "
                          "content=\"") +
                  c.modified + "\">");
    EXPECT_EQ(UpdateLine(date), std::string("<p class=\"center\">last update "
                                            "on ") +
                                    c.update + "</p>");
  }
}

TEST(PageFrame, BackLinkAndCreatedByLines) {
  areadesc::AreaDesc area;
  area.back_link_text = "Back to <b>files</b>";
  area.back_link_address = "../index.htm?a=1&b=2";
  // The operator's own HTML stands as it is.
  EXPECT_EQ(BackLinkLine(area),
            "<br><p>Go back to <a href=\"../index.htm?a=1&b=2\">Back to "
            "<b>files</b></a></p>");
  EXPECT_EQ(CreatedByLine(), "<p>HTML page created by <a href=\"" +
                                 std::string(runlog::kWebAddress) +
                                 "\">QUILLDEX v1.5</a></p>");
}

}  // namespace
}  // namespace pagegen
