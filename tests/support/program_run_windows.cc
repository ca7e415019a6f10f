// The program runner in the Windows build of the tests: that build runs the
// unit tests alone and starts no programs (the end-to-end suites start the
// Windows programs from the build host, through tests/wine-e2e), so no
// program is found and none is run; the tests that need one skip.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_run.h"

namespace e2e {

bool ProgramsAreWindows() { return true; }

bool SkipCaseOnWindows(std::string_view what, const char* posix_only) {
  if (posix_only == nullptr) return false;
  std::cout << "[ skip case] \"" << what << "\": " << posix_only << "\n";
  return true;
}

RunResult RunProgram(const std::string& binary, const std::vector<std::string>&,
                     const std::string&) {
  return {-1, "",
          "the Windows build of the tests starts no program: " + binary};
}

std::string FindInFolders(std::string_view, std::string_view) { return ""; }

std::string FindInPath(std::string_view) { return ""; }

}  // namespace e2e
