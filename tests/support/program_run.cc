// The program runner of the tests: fork, exec and both output pipes drained.
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_output.h"

namespace e2e {

bool ProgramsAreWindows() {
  const char* flag = getenv("E2E_WINDOWS");
  return flag != nullptr && std::string_view(flag) == "1";
}

bool SkipCaseOnWindows(std::string_view what, const char* posix_only) {
  if (posix_only == nullptr || !ProgramsAreWindows()) return false;
  // Not GoogleTest's own "SKIPPED" mark: the other cases of the test ran.
  std::cout << "[ skip case] \"" << what << "\": " << posix_only << "\n";
  return true;
}

std::string PathAsProgramsNameIt(const std::string& path) {
  return ProgramsAreWindows() ? "Z:" + path : path;
}

std::vector<std::string> ProgramCommand(const std::string& binary) {
  // With E2E_WRAPPER set (a command such as a valgrind wrapper), the two
  // built programs run under it, and the publisher too when the programs
  // are Windows programs (its Windows build is run); other programs run as
  // they are.
  const std::string name = std::filesystem::path(binary).filename();
  const char* wrapper = getenv("E2E_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0' &&
      (name == "quilldex" || name == "corvine" ||
       (name == "quilldex-publish" && ProgramsAreWindows()))) {
    return {wrapper, binary};
  }
  return {binary};
}

RunResult RunProgram(const std::string& binary,
                     const std::vector<std::string>& args,
                     const std::string& cwd) {
  RunResult result{-1, {}, {}};
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0) return result;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }
  const std::vector<std::string> command = ProgramCommand(binary);
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  ChildOutput child = CollectChild(pid, out_pipe[0], err_pipe[0], 0);
  result.exit_code = child.exit_code;
  result.out = std::move(child.out);
  result.err = std::move(child.err);
  return result;
}

std::string FindInFolders(std::string_view program, std::string_view folders) {
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

std::string FindInPath(std::string_view program) {
  const char* path = getenv("PATH");
  return FindInFolders(program, path != nullptr ? path : "/usr/bin:/bin");
}

}  // namespace e2e
