// File times of a test's files.
#include "tests/support/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "gtest/gtest.h"

namespace testsupport {

// Sets and reads file times through the POSIX calls, in whole seconds; the two array entries are
// access time, then modification time.
void SetMtime(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::time_t Mtime(const std::string& path) {
  // Zeroed first, because EXPECT_EQ lets the function go on to its return after a failed stat.
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

}  // namespace testsupport
