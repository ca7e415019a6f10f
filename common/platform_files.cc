// Host system seam, files and folders: what both platforms share over their
// own calls.
#include "common/platform.h"

namespace platform {

std::vector<std::string> FolderEntries(const std::string& host) {
  return ListFolder(host).names;
}

}  // namespace platform
