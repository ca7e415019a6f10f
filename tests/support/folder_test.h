// A test fixture that works in a fresh temporary folder of its own, with its
// files written and read byte for byte.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "gtest/gtest.h"
#include "tests/support/tempdir.h"

namespace e2e {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  // Gives back the write permission a test took away from the folder or its
  // files: Windows removes no read-only file.
  void TearDown() override {
    namespace fs = std::filesystem;
    if (dir_.path().empty()) return;
    std::error_code ignored;
    fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add,
                    ignored);
    for (auto entry = fs::recursive_directory_iterator(dir_.path(), ignored);
         entry != fs::recursive_directory_iterator();
         entry.increment(ignored)) {
      fs::permissions(entry->path(), fs::perms::owner_all,
                      fs::perm_options::add, ignored);
    }
  }

  /// The folder's own path.
  const std::string& Folder() const { return dir_.path(); }
  /// The path of `name` inside the folder.
  std::string Path(const std::string& name) const { return dir_.File(name); }
  /// Writes `bytes` to the file `name` and gives its path.
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  /// The bytes of the file `name`; empty when there is none.
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  TempDir dir_;
};

}  // namespace e2e
