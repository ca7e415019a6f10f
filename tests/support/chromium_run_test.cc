// The browser runner of the page tests, with stand-ins for Chromium: a
// missing browser fails with the install hint, a hanging one is killed with
// every process it started, a crash is tried once more with a fresh profile.
#include "tests/support/chromium_run.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include "gtest/gtest-spi.h"
#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

// Puts `folder` alone on PATH for the life of the object.
class PathOnly {
 public:
  explicit PathOnly(const std::string& folder) {
    const char* now = getenv("PATH");
    saved_ = now != nullptr ? now : "";
    setenv("PATH", folder.c_str(), 1);
  }
  ~PathOnly() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// Writes an executable shell script `chromium` into `folder`.
void WriteFakeBrowser(const std::string& folder, const std::string& body) {
  const std::string path = folder + "/chromium";
  testsupport::WriteFile(path, "#!/bin/sh\n" + body);
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// True once the process `pid` has ended (waits up to 5 s). An ended process
// that nobody has reaped yet counts as ended.
bool ProcessGone(pid_t pid) {
  for (int i = 0; i < 250; ++i) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    // "/proc/PID/stat": pid, (name), state.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const std::size_t name_end = stat.rfind(')');
    if (name_end != std::string::npos && name_end + 2 < stat.size() &&
        stat[name_end + 2] == 'Z') {
      return true;
    }
    const timespec pause = {0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

TEST(ChromiumRun, MissingBrowserFailsWithTheInstallHint) {
  testsupport::TempDir dir;
  static std::string scratch;
  static testsupport::BrowserOutcome outcome;
  scratch = dir.path();
  {
    PathOnly path(dir.path());
    EXPECT_NONFATAL_FAILURE(
        outcome = testsupport::RunBrowser({"--dump-dom"}, "about:blank",
                                          scratch, true),
        "chromium not found in PATH; install the browser for the page tests: "
        "apt-get install chromium");
  }
  EXPECT_FALSE(outcome.ok);
}

TEST(ChromiumRun, HangingRunIsKilledWithTheProcessesItStarted) {
  testsupport::TempDir dir;
  const std::string helper_pid = dir.File("helper.pid");
  const auto start = std::chrono::steady_clock::now();
  const testsupport::BrowserOutcome outcome = testsupport::RunBrowserOnce(
      "/bin/sh", {"-c", "sleep 60 & echo $! > " + helper_pid + "; sleep 60"},
      dir.path(), std::chrono::seconds(1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.problem, "no end within 1 s");
  const std::string pid_text = testsupport::ReadFile(helper_pid);
  ASSERT_FALSE(pid_text.empty());
  EXPECT_TRUE(ProcessGone(std::stoi(pid_text)));
}

TEST(ChromiumRun, CrashIsTriedOnceMoreWithAFreshProfile) {
  testsupport::TempDir dir;
  // Crashes when no earlier try left its mark; prints its arguments.
  WriteFakeBrowser(dir.path(), "mark=" + dir.File("tried") +
                                   "\n"
                                   "if [ ! -e \"$mark\" ]; then : > \"$mark\"; "
                                   "kill -SEGV $$; fi\n"
                                   "for a in \"$@\"; do echo \"$a\"; done\n");
  testsupport::BrowserOutcome outcome;
  {
    PathOnly path(dir.path());
    outcome = testsupport::RunBrowser({"--dump-dom"}, "file:///x.htm",
                                      dir.path(), true);
  }
  ASSERT_TRUE(outcome.ok) << outcome.problem;
  std::string expected =
      "--headless\n--disable-gpu\n--no-first-run\n"
      "--disable-background-networking\n--disable-component-update\n"
      "--disable-sync\n--user-data-dir=" +
      dir.File("profile-2") +
      "\n"
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost\n";
  if (geteuid() == 0) expected += "--no-sandbox\n";
  expected += "--dump-dom\nfile:///x.htm\n";
  EXPECT_EQ(outcome.out, expected);
}

TEST(ChromiumRun, SecondFailureIsATestFailure) {
  testsupport::TempDir dir;
  WriteFakeBrowser(dir.path(), "exit 3\n");
  static std::string scratch;
  static testsupport::BrowserOutcome outcome;
  scratch = dir.path();
  {
    PathOnly path(dir.path());
    EXPECT_NONFATAL_FAILURE(
        outcome = testsupport::RunBrowser({}, "file:///x.htm", scratch, false),
        "chromium failed twice on file:///x.htm: exit code 3");
  }
  EXPECT_FALSE(outcome.ok);
}

}  // namespace
