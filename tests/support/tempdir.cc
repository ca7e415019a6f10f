// The temporary folder of a test.
#include "tests/support/tempdir.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "gtest/gtest.h"

namespace e2e {

TempDir::TempDir() {
  std::string base = "/tmp";
  if (const char* tmp = getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
    base = tmp;
  }
  std::string pattern = base + "/quilldex-e2e-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory under " << base;
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  if (keep_ || ::testing::Test::HasFailure()) {
    std::cerr << "[ kept     ] test directory " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
