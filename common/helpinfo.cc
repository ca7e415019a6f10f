// Usage text and version on request.
#include "common/helpinfo.h"

#include "common/platform_console.h"

#ifndef QUILLDEX_VERSION
#error "the build defines QUILLDEX_VERSION from the project version"
#endif

namespace helpinfo {

Request RequestOf(std::string_view first_parameter) {
  if (first_parameter == "--help" || first_parameter == "-h") {
    return Request::kUsage;
  }
  if (first_parameter == "--version") return Request::kVersion;
  return Request::kRun;
}

std::string_view PackageVersion() { return QUILLDEX_VERSION; }

int Show(std::string_view text) {
  // The same bytes on every host, "\n" ending each line.
  platform::PrepareRun();
  return platform::WriteAll(1, text) ? 0 : 1;
}

}  // namespace helpinfo
