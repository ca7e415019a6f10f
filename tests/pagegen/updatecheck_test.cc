// The update check's comparison of the two file times, and the stamp's even
// seconds: the parts the end-to-end runs cannot reach (times that could not
// be read, differences below a second).
#include "pagegen/updatecheck.h"

#include <ctime>

#include "common/runlog.h"
#include "common/textfile.h"
#include "gtest/gtest.h"

namespace pagegen {
namespace {

textfile::FileTime Known(std::time_t seconds, long nanoseconds) {
  textfile::FileTime time;
  time.when.tv_sec = seconds;
  time.when.tv_nsec = nanoseconds;
  time.known = true;
  return time;
}

TEST(IsFileListNewer, OnlyAStrictlyLaterListOrAnUnknownTimeMakesThePage) {
  const textfile::FileTime unknown;
  const struct {
    const char* what;
    textfile::FileTime area, list;
    bool newer;
  } kCases[] = {
      {"equal times", Known(1600000000, 500), Known(1600000000, 500), false},
      {"list a nanosecond later", Known(1600000000, 500),
       Known(1600000000, 501), true},
      {"list a nanosecond earlier", Known(1600000000, 500),
       Known(1600000000, 499), false},
      {"list a second later with fewer nanoseconds", Known(1600000000, 999),
       Known(1600000001, 0), true},
      {"list a second earlier with more nanoseconds", Known(1600000001, 0),
       Known(1600000000, 999), false},
      {"area time unknown", unknown, Known(1600000000, 0), true},
      {"list time unknown", Known(1600000000, 0), unknown, true},
      {"both unknown", unknown, unknown, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsFileListNewer(c.area, c.list), c.newer);
  }
}

TEST(StampTime, EvenLocalSecondAtOrJustBeforeTheInstant) {
  for (std::time_t now = 1600000000; now < 1600000004; ++now) {
    SCOPED_TRACE(now);
    const std::time_t stamp = StampTime(now);
    EXPECT_EQ(runlog::LocalTime(stamp).tm_sec % 2, 0);
    EXPECT_TRUE(stamp == now || stamp == now - 1);
  }
}

}  // namespace
}  // namespace pagegen
