// Headless Chromium for browser tests, run through the program runner.
#include "tests/support/chromium_run.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/program_run.h"

namespace testsupport {

// Builds the command line for headless Chromium, runs it and turns the result into an outcome, a
// DOM string or a recorded test failure. DomsAfterLoad calls DomAfterLoad on threads, which goes
// through RunBrowser to RunBrowserOnce, where the process is started. RunBrowserOnce only
// describes a failure in its outcome; RunBrowser decides on the retry and reports to GoogleTest.
// Profiles are named by try number inside the scratch folder, so runs at the same time need
// separate scratch folders.
std::vector<std::string> BrowserFlags(const std::string& profile_dir) {
  // chromium_run_test.cc compares these flags in this order, so a change here needs the same
  // change there.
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

BrowserOutcome RunBrowserOnce(const std::string& binary,
                              const std::vector<std::string>& args,
                              const std::string& scratch_dir,
                              std::chrono::seconds limit) {
  RunOptions options;
  options.own_group = true;
  options.seconds = static_cast<int>(limit.count());
  RunResult run = RunProgram(binary, args, scratch_dir, options);
  BrowserOutcome outcome;
  outcome.out = std::move(run.out);
  outcome.err = std::move(run.err);
  // The order of the cases picks the message: a run marked as hung is reported as out of time even
  // when a signal is set too.
  if (run.exit_code < 0) {
    outcome.problem = "cannot start " + binary;
  } else if (run.hung) {
    outcome.problem = "no end within " + std::to_string(limit.count()) + " s";
  } else if (run.signal != 0) {
    outcome.problem = "ended by signal " + std::to_string(run.signal);
  } else if (run.exit_code != 0) {
    outcome.problem = "exit code " + std::to_string(run.exit_code);
  } else {
    outcome.ok = true;
  }
  return outcome;
}

BrowserOutcome RunBrowser(const std::vector<std::string>& args,
                          const std::string& url,
                          const std::string& scratch_dir, bool needs_output) {
  BrowserOutcome outcome;
  const std::string binary = FindInPath("chromium");
  if (binary.empty()) {
    ADD_FAILURE() << "chromium not found in PATH; " << kBrowserInstallHint;
    return outcome;
  }
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const std::string profile =
        scratch_dir + "/profile-" + std::to_string(attempt);
    std::vector<std::string> all = BrowserFlags(profile);
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(url);
    outcome =
        RunBrowserOnce(binary, all, scratch_dir, std::chrono::seconds(60));
    // Exit code 0 with nothing printed is turned into a failure, so it uses up a try just as a
    // crash does.
    if (outcome.ok && needs_output && outcome.out.empty()) {
      outcome.ok = false;
      outcome.problem = "no output";
    }
    if (outcome.ok) return outcome;
  }
  // Only the second try is reported, as the loop overwrites the first outcome. ADD_FAILURE does
  // not end the test, so callers must still look at ok.
  ADD_FAILURE() << "chromium failed twice on " << url << ": " << outcome.problem
                << "\n"
                << outcome.err;
  return outcome;
}

std::string FileUrl(const std::string& path, const std::string& query) {
  auto encoded = [](const std::string& text, bool in_query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
      // A plain char may be negative and would then index kHex out of range; as unsigned, byte
      // 0xE9 gives 14 and 9, so "%E9".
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

std::string DomAfterLoad(const std::string& url, const std::string& scratch_dir,
                         bool allow_files) {
  std::vector<std::string> flags = {"--dump-dom",
                                    "--virtual-time-budget=10000"};
  if (allow_files) flags.push_back("--allow-file-access-from-files");
  const BrowserOutcome dump = RunBrowser(flags, url, scratch_dir, true);
  return dump.ok ? dump.out : std::string();
}

std::vector<std::string> DomsAfterLoad(const std::vector<std::string>& urls,
                                       const std::string& scratch_dir) {
  std::vector<std::future<std::string>> loads;
  loads.reserve(urls.size());
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // RunBrowser uses the same profile names in every call, so browsers running together would
    // share a profile without this folder.
    const std::string own = scratch_dir + "/page-" + std::to_string(i);
    std::filesystem::create_directories(own);
    loads.push_back(std::async(std::launch::async, [url = urls[i], own] {
      return DomAfterLoad(url, own);
    }));
  }
  std::vector<std::string> doms;
  doms.reserve(urls.size());
  // Waiting in the order of the launches keeps doms[i] the page of urls[i], whichever browser ends
  // first.
  for (std::future<std::string>& load : loads) doms.push_back(load.get());
  return doms;
}

}  // namespace testsupport
