// The temporary folder of a test: a fresh, empty folder, removed when the
// test passes and kept (its path printed) when it fails, so that what the
// programs left there can be looked at.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

/// Makes a new, empty folder named `prefix` and six random letters and
/// digits in the folder for temporary files (TMPDIR on POSIX systems, TMP
/// on Windows); a test failure and an empty name when it cannot.
std::string MakeTempDirectory(std::string_view prefix);

/// A fresh, empty directory for one test. It is removed at the end of the
/// test, unless the test failed: then it is kept and its path is printed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// The path of `name` inside the directory.
  std::string File(std::string_view name) const {
    return path_ + "/" + std::string(name);
  }
  /// Keeps the directory even when the test passes.
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

}  // namespace testsupport
