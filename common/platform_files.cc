// Host system seam, files and folders: what both platforms share over their
// own calls.
#include <ctime>

#include "common/platform.h"

namespace platform {

std::vector<std::string> FolderEntries(const std::string& host) {
  return ListFolder(host).names;
}

std::string LocalTimeText(const timespec& when) {
  const std::tm local = LocalTime(when.tv_sec);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace platform
