// Headless Chromium for browser tests: one run per page, with a fresh
// profile, no network lookups, a time limit, and one retry when the browser
// crashes or hangs. Chromium is required: when it is missing the run fails
// with an install hint.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr char kBrowserInstallHint[] =
    "install the browser for the page tests: apt-get install chromium";

/// How one browser run ended.
struct BrowserOutcome {
  bool ok = false;  // exited with code 0 within the time limit
  std::string out, err;
  std::string problem;  // for the failure message when not ok
};

/// The flags of every run: headless, no first-run work, no background
/// traffic, every host name unresolvable except localhost, and a profile of
/// the run's own. Chromium's sandbox does not start for root, so only then
/// is it switched off.
std::vector<std::string> BrowserFlags(const std::string& profile_dir);

/// Runs `binary` with `args` in `scratch_dir`, in a process group of its
/// own, for at most `limit`. The whole group is killed afterwards, so that
/// no helper process of the browser outlives the run.
BrowserOutcome RunBrowserOnce(const std::string& binary,
                              const std::vector<std::string>& args,
                              const std::string& scratch_dir,
                              std::chrono::seconds limit);

/// Runs headless Chromium with the base flags, `args` after them and `url`
/// last. A run that crashes, hangs past 60 seconds, or gives no output when
/// `needs_output` is set, is tried once more with a fresh profile. Records a
/// test failure and gives an outcome that is not ok when both tries fail or
/// the browser is missing.
BrowserOutcome RunBrowser(const std::vector<std::string>& args,
                          const std::string& url,
                          const std::string& scratch_dir, bool needs_output);

/// A file:// address of `path` with the query `query` (empty: none), each
/// byte outside letters, digits and "-._~/" percent-encoded, blanks of the
/// query as "+", as a form sends them.
std::string FileUrl(const std::string& path, const std::string& query = "");

/// The DOM of the page at `url` after its scripts ran at load, serialized
/// (--dump-dom). `allow_files` lets a page read other file:// pages, as a
/// page that opens another in a frame to click on it and read it back
/// needs. Empty, with a test failure, when the browser failed.
std::string DomAfterLoad(const std::string& url, const std::string& scratch_dir,
                         bool allow_files = false);

/// The DOMs of the pages at `urls` after load, in their order, each as
/// DomAfterLoad gives it, the browsers started at once (each with a folder
/// of its own below `scratch_dir`): a test that reads many pages waits for
/// the slowest, not for the sum.
std::vector<std::string> DomsAfterLoad(const std::vector<std::string>& urls,
                                       const std::string& scratch_dir);

}  // namespace testsupport
