// Runs a program in a test's folder and captures what it says: the built
// quilldex and corvine for the end-to-end tests (under $E2E_WRAPPER, such as
// tests/support/valgrind-wrap, when that is set), and tools such as the
// validator, the browser or a database client. Also finds a program along
// PATH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

/// What a program run left behind: exit code (128 + signal number when a
/// signal ended it, -1 when it could not be started) and everything it wrote
/// to standard output and standard error.
struct RunResult {
  int exit_code;
  std::string out, err;
};

/// True when the programs under test are Windows programs run through a
/// wrapper (tests/wine-e2e sets E2E_WINDOWS=1 and E2E_WRAPPER to
/// tests/wine-wrap). Tests of what only POSIX systems have skip themselves
/// then and say why.
bool ProgramsAreWindows();

/// For a case of a table that holds on POSIX systems only (`posix_only`
/// says why; nullptr for a case that holds everywhere): true, with a note
/// on standard output, when the programs are Windows programs, so that the
/// caller skips the case.
bool SkipCaseOnWindows(std::string_view what, const char* posix_only);

/// An absolute path of this host as the programs under test name it in
/// their messages: as it is on POSIX systems, with the drive that Wine maps
/// the root to ("Z:/tmp/x") when the programs are Windows programs.
std::string PathAsProgramsNameIt(const std::string& path);

/// The command that starts the built program `binary` as RunProgram does:
/// under $E2E_WRAPPER when it is set for that program, else `binary` alone.
/// For the tests that start a program themselves.
std::vector<std::string> ProgramCommand(const std::string& binary);

/// Runs `binary` with `args` in the directory `cwd`, standard input from
/// /dev/null, and waits for it to end.
RunResult RunProgram(const std::string& binary,
                     const std::vector<std::string>& args,
                     const std::string& cwd);

/// The path of `program` in the first of the colon-separated `folders` that
/// holds it as an executable (an empty entry is the current folder); empty
/// when none does.
std::string FindInFolders(std::string_view program, std::string_view folders);

/// The path of `program` in one of the folders of PATH; empty when none has
/// it.
std::string FindInPath(std::string_view program);

}  // namespace e2e
