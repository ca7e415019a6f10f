// Headless Chromium for browser tests: one run per page, with a fresh
// profile, no network lookups, a time limit, and one retry when the browser
// crashes or hangs. Chromium is required: when it is missing the run fails
// with an install hint.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"

namespace chromium {

inline constexpr char kInstallHint[] =
    "install the browser for the page tests: apt-get install chromium";

/// How one browser run ended.
struct Outcome {
  bool ok = false;  // exited with code 0 within the time limit
  std::string out, err;
  std::string problem;  // for the failure message when not ok
};

/// The flags of every run: headless, no first-run work, no background
/// traffic, every host name unresolvable except localhost, and a profile of
/// the run's own. Chromium's sandbox does not start for root, so only then
/// is it switched off.
inline std::vector<std::string> BaseFlags(const std::string& profile_dir) {
  std::vector<std::string> flags = {
      "--headless",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--user-data-dir=" + profile_dir,
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost",
  };
  if (geteuid() == 0) flags.push_back("--no-sandbox");
  return flags;
}

/// Runs `binary` with `args` in a process group of its own, standard output
/// and standard error into files, for at most `limit`. The whole group is
/// killed afterwards, so that no helper process of the browser outlives the
/// run.
inline Outcome RunOnce(const std::string& binary,
                       const std::vector<std::string>& args,
                       const std::string& scratch_dir,
                       std::chrono::seconds limit) {
  Outcome outcome;
  const std::string out_path = scratch_dir + "/stdout.txt";
  const std::string err_path = scratch_dir + "/stderr.txt";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(scratch_dir.c_str()) != 0) _exit(126);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) {
    outcome.problem = "cannot start " + binary;
    return outcome;
  }
  setpgid(pid, pid);  // also here, so that the group exists before any kill

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  bool ended = false;
  while (!ended) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended = true;
    } else if (done < 0 && errno != EINTR) {
      break;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      break;
    } else {
      const timespec pause = {0, 20'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  kill(-pid, SIGKILL);
  if (!ended) {
    waitpid(pid, &status, 0);
    outcome.problem = "no end within " + std::to_string(limit.count()) + " s";
  } else if (WIFSIGNALED(status)) {
    outcome.problem = "ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    outcome.problem = "exit code " + std::to_string(WEXITSTATUS(status));
  } else {
    outcome.ok = true;
  }
  outcome.out = e2e::ReadFile(out_path);
  outcome.err = e2e::ReadFile(err_path);
  return outcome;
}

/// Runs headless Chromium with the base flags, `args` after them and `url`
/// last. A run that crashes, hangs past 60 seconds, or gives no output when
/// `needs_output` is set, is tried once more with a fresh profile. Records a
/// test failure and gives an outcome that is not ok when both tries fail or
/// the browser is missing.
inline Outcome Run(const std::vector<std::string>& args, const std::string& url,
                   const std::string& scratch_dir, bool needs_output) {
  Outcome outcome;
  const std::string binary = e2e::FindInPath("chromium");
  if (binary.empty()) {
    ADD_FAILURE() << "chromium not found in PATH; " << kInstallHint;
    return outcome;
  }
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const std::string profile =
        scratch_dir + "/profile-" + std::to_string(attempt);
    std::vector<std::string> all = BaseFlags(profile);
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(url);
    outcome = RunOnce(binary, all, scratch_dir, std::chrono::seconds(60));
    if (outcome.ok && needs_output && outcome.out.empty()) {
      outcome.ok = false;
      outcome.problem = "no output";
    }
    if (outcome.ok) return outcome;
  }
  ADD_FAILURE() << "chromium failed twice on " << url << ": " << outcome.problem
                << "\n"
                << outcome.err;
  return outcome;
}

/// A file:// address of `path` with the query `query` (empty: none), each
/// byte outside letters, digits and "-._~/" percent-encoded, blanks of the
/// query as "+", as a form sends them.
inline std::string FileUrl(const std::string& path,
                           const std::string& query = "") {
  auto encoded = [](const std::string& text, bool in_query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
          c == '~' || (c == '/' && !in_query)) {
        out += c;
      } else if (c == ' ' && in_query) {
        out += '+';
      } else {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
    return out;
  };
  std::string url = "file://" + encoded(path, false);
  if (!query.empty()) url += "?q=" + encoded(query, true);
  return url;
}

/// The DOM of the page at `url` after its scripts ran at load, serialized
/// (--dump-dom). `allow_files` lets a page read other file:// pages, as a
/// page that opens another in a frame to click on it and read it back
/// needs. Empty, with a test failure, when the browser failed.
inline std::string DomAfterLoad(const std::string& url,
                                const std::string& scratch_dir,
                                bool allow_files = false) {
  std::vector<std::string> flags = {"--dump-dom",
                                    "--virtual-time-budget=10000"};
  if (allow_files) flags.push_back("--allow-file-access-from-files");
  const Outcome dump = Run(flags, url, scratch_dir, true);
  return dump.ok ? dump.out : std::string();
}

}  // namespace chromium
