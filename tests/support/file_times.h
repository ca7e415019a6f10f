// File times of a test's files: set one, so that a test can see whether a
// run stamped it or how the update check compares it, and read one back.
#pragma once

#include <ctime>
#include <string>

namespace testsupport {

/// Sets a file's modification time (and its access time); a test failure
/// when it cannot.
void SetMtime(const std::string& path, std::time_t when);

/// A file's modification time in whole seconds; a test failure when it
/// cannot be read.
std::time_t Mtime(const std::string& path);

}  // namespace testsupport
