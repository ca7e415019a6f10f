// The program runner in the Windows build of the tests: that build runs the
// unit tests alone and starts no programs (the end-to-end suites start the
// Windows programs from the build host, through tests/wine-e2e), so no
// program is found and none is run; the tests that need one skip.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_run.h"

namespace testsupport {

StartedProgram::StartedProgram(const std::string&,
                               const std::vector<std::string>&,
                               const std::string&, const RunOptions&) {}

StartedProgram::~StartedProgram() = default;

void StartedProgram::CloseOut() {}

bool StartedProgram::Ended() { return true; }

RunResult StartedProgram::Finish() {
  RunResult result;
  result.err = "the Windows build of the tests starts no program";
  return result;
}

int StartedProgram::Stop(int, int) { return -1; }

RunResult RunProgram(const std::string& binary, const std::vector<std::string>&,
                     const std::string&, const RunOptions&) {
  RunResult result;
  result.err = "the Windows build of the tests starts no program: " + binary;
  return result;
}

bool ProgramsAreWindows() { return true; }

bool SkipCaseOnWindows(std::string_view what, const char* posix_only) {
  if (posix_only == nullptr) return false;
  std::cout << "[ skip case] \"" << what << "\": " << posix_only << "\n";
  return true;
}

std::string PathAsProgramsNameIt(const std::string& path) { return path; }

std::vector<std::string> ProgramCommand(const std::string& binary) {
  return {binary};
}

std::string FaultInjectorPreload() { return ""; }

std::string FindInFolders(std::string_view, std::string_view) { return ""; }

std::string FindInPath(std::string_view) { return ""; }

std::string FindInstalledProgram(std::string_view) { return ""; }

}  // namespace testsupport
