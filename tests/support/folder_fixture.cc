// The fixture of a test in a fresh temporary folder.
#include "tests/support/folder_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace testsupport {

// Stops a test whose temporary folder could not be made, and afterwards restores the owner's
// permissions on what the test left there.
void FolderTest::SetUp() { ASSERT_FALSE(dir_.path().empty()); }

void FolderTest::TearDown() {
  namespace fs = std::filesystem;
  if (dir_.path().empty()) return;
  std::error_code ignored;
  // The folder comes first, since without its own permissions it could not be listed.
  fs::permissions(dir_.path(), fs::perms::owner_all, fs::perm_options::add,
                  ignored);
  for (auto entry = fs::recursive_directory_iterator(dir_.path(), ignored);
       entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
    // An entry is changed before increment moves on, so a locked subfolder is open again when the
    // walk descends into it.
    fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add,
                    ignored);
  }
}

std::string FolderTest::Put(const std::string& name, const std::string& bytes) {
  std::ofstream(Path(name), std::ios::binary) << bytes;
  return Path(name);
}

std::string FolderTest::Get(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testsupport
