// A test fixture that works in a fresh temporary folder of its own, with its
// files written and read byte for byte.
#pragma once

#include <string>

#include "gtest/gtest.h"
#include "tests/support/tempdir.h"

namespace testsupport {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  /// Gives back the write permission a test took away from the folder or
  /// its files: Windows removes no read-only file.
  void TearDown() override;

  /// The folder's own path.
  const std::string& Folder() const { return dir_.path(); }
  /// The path of `name` inside the folder.
  std::string Path(const std::string& name) const { return dir_.File(name); }
  /// Writes `bytes` to the file `name` and gives its path.
  std::string Put(const std::string& name, const std::string& bytes);
  /// The bytes of the file `name`; empty when there is none.
  std::string Get(const std::string& name) const;

 private:
  TempDir dir_;
};

}  // namespace testsupport
