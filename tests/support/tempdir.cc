// The temporary folder of a test.
#include "tests/support/tempdir.h"

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>

#include "gtest/gtest.h"

namespace testsupport {

// Tries up to 100 random names. A name already taken makes create_directory return false without
// an error, so the next one is tried; a real error ends the loop at once.
std::string MakeTempDirectory(std::string_view prefix) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::random_device random;
  const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100 && !error; ++attempt) {
    std::string name(prefix);
    // 36 counts the letters and digits but not the NUL that ends the array.
    for (int i = 0; i < 6; ++i) name += kLetters[random() % 36];
    // Made here or not at all: an existing folder is never taken over.
    if (fs::create_directory(base / name, error)) return (base / name).string();
  }
  ADD_FAILURE() << "cannot make a temporary directory under " << base;
  return "";
}

TempDir::TempDir() : path_(MakeTempDirectory("quilldex-e2e-")) {}

TempDir::~TempDir() {
  // A failed test keeps its folder for inspection, as does one with keep_ set.
  if (keep_ || ::testing::Test::HasFailure()) {
    std::cerr << "[ kept     ] test directory " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
