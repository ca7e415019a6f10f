// File times of a test's files: set one, so that a test can see whether a
// run stamped it or how the update check compares it, and read one back.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "gtest/gtest.h"

namespace pagetest {

/// Sets a file's modification time, so that a test can see whether a run
/// stamped it.
inline void SetMtime(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline std::time_t Mtime(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

}  // namespace pagetest
