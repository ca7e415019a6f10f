// Date parts and banners.
#include "common/runlog.h"

#include "gtest/gtest.h"

namespace runlog {
namespace {

TEST(MakeDateParts, MonthAndDayHaveTwoDigits) {
  const struct {
    int year, month, day;
    const char* stamp;
  } kCases[] = {
      {2009, 3, 5, "20090305"},
      {2026, 11, 12, "20261112"},
      {1980, 1, 31, "19800131"},
  };
  for (const auto& c : kCases) {
    const DateParts date = MakeDateParts(c.year, c.month, c.day);
    EXPECT_EQ(date.stamp, c.stamp);
    // The parts are strings, so + joins them: "2009", "03" and "05" give "20090305". A month
    // without its leading zero would make the stamp shorter.
    EXPECT_EQ(date.year + date.month + date.day, c.stamp);
    EXPECT_EQ(date.month.size(), 2u);
    EXPECT_EQ(date.day.size(), 2u);
  }
}

TEST(BannerLines, AreaGeneratorRemindsOfLineSix) {
  const auto lines = BannerLines(textfile::Dialect::kAreaGen);
  EXPECT_EQ(lines[0], "CORVINE v1.08 (18th January 2003)");
  EXPECT_EQ(lines[6],
            "dont forget to modify line 6 of each .DAT which were created");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[7], "");
}

}  // namespace
}  // namespace runlog
