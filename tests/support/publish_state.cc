// What a board publish leaves behind, and the checks of it.
#include "tests/support/publish_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// Stands in for a folder's bytes in Tree::entries, so that a missing folder or a file in its place
// shows in the same string comparison as changed content.
constexpr const char kFolder[] = "<folder>";

// Walks depth first and keys each entry by its path below the root, "dirs/DIR1" for one. A folder
// gets an entry of its own before its contents, so an empty one is compared too, but only regular
// files get a mode and a time.
void TakeInto(const std::string& root, const std::string& relative,
              Tree& tree) {
  const std::string dir = relative.empty() ? root : root + "/" + relative;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const std::string path = relative.empty() ? name : relative + "/" + name;
    // lstat looks at a link itself: a link to a folder is recorded by its target and not walked,
    // so a loop of links cannot trap the recursion.
    struct stat info {};
    // An entry that goes away between the listing and this call is left out of the tree.
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      tree.entries[path] = "<link>" + fs::read_symlink(entry.path()).string();
    } else if (S_ISDIR(info.st_mode)) {
      tree.entries[path] = kFolder;
      TakeInto(root, path, tree);
    } else {
      tree.entries[path] = testsupport::ReadFile(entry.path());
      tree.modes[path] = info.st_mode & 07777;
      // Widened before the multiplication so that the product has 64 bits to fit in; 2 s and 5 ns
      // give 2000000005. The nanoseconds let two stamps within one second differ.
      tree.mtimes[path] =
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
          info.st_mtim.tv_nsec;
    }
  }
}

// ----------------------------------------------------------- pcboard.sql

// pcboard.sql as runs of statements of one area each: (area, its lines).
struct Blocks {
  std::vector<std::pair<std::string, std::string>> runs;
  std::string problem;  // why it is no list of whole statements
};

// Only neighbouring lines of one area are joined. Lines of areas 1, 2, 1 make three runs, not two,
// which is how SqlProblem can see that an area came back later. An empty text gives no runs and no
// problem.
Blocks StatementBlocks(std::string_view sql) {
  constexpr std::string_view kStart = "INSERT INTO `pcboard` VALUES ('";
  Blocks blocks;
  while (!sql.empty()) {
    const std::size_t end = sql.find("\r\n");
    const std::string_view line = sql.substr(0, end);
    // A last line without its CRLF counts as cut off, even when the statement itself looks
    // complete; the runs read so far are returned with the problem.
    if (end == std::string_view::npos || !line.starts_with(kStart) ||
        !line.ends_with(");")) {
      blocks.problem = "a part statement: " + std::string(line.substr(0, 80));
      return blocks;
    }
    const std::string_view rest = line.substr(kStart.size());
    // The area is the text up to the next quote: a line that goes on with 12',' after kStart
    // belongs to area "12".
    const std::string area(rest.substr(0, rest.find('\'')));
    if (blocks.runs.empty() || blocks.runs.back().first != area) {
      blocks.runs.push_back({area, {}});
    }
    // The CRLF is kept, so that runs compare byte for byte with those of another pcboard.sql.
    blocks.runs.back().second.append(sql.substr(0, end + 2));
    sql.remove_prefix(end + 2);
  }
  return blocks;
}

// Whole statements, each area's once and in area order, each area's the old
// ones or the new ones; an area that had statements before still has them.
std::string SqlProblem(std::string_view now, std::string_view old_sql,
                       std::string_view clean_sql) {
  const Blocks got = StatementBlocks(now);
  if (!got.problem.empty()) return got.problem;
  std::map<std::string, std::string> old_runs, clean_runs;
  for (const auto& [area, text] : StatementBlocks(old_sql).runs) {
    old_runs[area] = text;
  }
  for (const auto& [area, text] : StatementBlocks(clean_sql).runs) {
    clean_runs[area] = text;
  }
  std::set<std::string> seen;
  unsigned long last = 0;
  for (const auto& [area, text] : got.runs) {
    // The leading 0 makes an empty or non-numeric area count as 0 instead of making stoul throw,
    // and 0 is never above `last`, so it is reported. Numbers are compared, not text, because "10"
    // sorts before "9" as text.
    const unsigned long number = std::stoul("0" + area);
    if (number <= last) {
      return "area " + area + "'s statements stand after area " +
             std::to_string(last) + "'s";
    }
    last = number;
    seen.insert(area);
    // The lookup adds an empty text for an area that a state lacks. A run holds at least one line,
    // so it never equals that text. The areas added to old_runs here are in `seen` already and
    // cannot be reported as gone below.
    if (text != old_runs[area] && text != clean_runs[area]) {
      return "area " + area + "'s statements are neither the old nor the new";
    }
  }
  for (const auto& [area, text] : old_runs) {
    if (!seen.contains(area)) return "area " + area + "'s statements are gone";
  }
  return {};
}

// ------------------------------------------------------------ the checks

bool IsTemporaryName(std::string_view name) {
  // Takes a name such as "dirs/.2.htm.new-a1B2c3": in the part after the slash the mark stands at
  // 6, and 6 + 5 for ".new-" + 6 for the suffix is its whole length of 17.
  const std::size_t slash = name.rfind('/');
  const std::string_view base =
      slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t mark = base.rfind(".new-");
  return base.starts_with(".") && mark != std::string_view::npos &&
         base.size() == mark + 5 + 6;
}

// The temporary folder of a run that `path` lies in ("run-XXXXXX"), or "".
std::string RunFolderOf(std::string_view path) {
  constexpr std::string_view kState = ".quilldex-publish/run-";
  if (!path.starts_with(kState)) return {};
  // Steps back 4 characters to keep "run-" in the result: ".quilldex-publish/run-AbC123/3.htm"
  // gives "run-AbC123".
  const std::string_view rest = path.substr(kState.size() - 4);
  return std::string(rest.substr(0, rest.find('/')));
}

// Collects every finding instead of stopping at the first; a text left empty is what Check's
// caller reads as a pass.
struct Findings {
  std::ostringstream text;
  void Add(const std::string& what) { text << "  " << what << "\n"; }
};

// The bytes of an entry as the checks compare them: the index without its
// times, the lock's holder not at all.
// An area's prepared search files as the publisher keeps them: its form
// line first, and last the hash of all before it (eight bytes a step, read
// as a little-endian number, FNV-1a's constants), in 16 hex digits.
bool IsWholePreparedSearch(std::string_view bytes) {
  constexpr std::string_view kForm = "quilldex search area 3\n";
  if (!bytes.starts_with(kForm) || bytes.size() < kForm.size() + 16) {
    return false;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 16);
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::size_t at = 0;
  for (; at + 8 <= body.size(); at += 8) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) {
      word = word << 8 | static_cast<unsigned char>(body[at + i]);
    }
    hash = (hash ^ word) * 0x100000001b3ULL;
  }
  for (; at < body.size(); ++at) {
    hash = (hash ^ static_cast<unsigned char>(body[at])) * 0x100000001b3ULL;
  }
  char text[20];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(hash));
  return bytes.substr(body.size()) == text;
}

std::string Compared(const std::string& path, const std::string& bytes) {
  if (path == "index.htm") return WithoutTimes(bytes);
  if (path == ".quilldex-publish/lock") return {};
  // The board's id is random: each board has one of its own, whole.
  if (path == ".quilldex-publish/board-id" || path == ".quilldex-board") {
    const bool whole =
        bytes.size() == 33 && bytes.back() == '\n' &&
        bytes.find_first_not_of("0123456789abcdef") == bytes.size() - 1;
    return whole ? "<an id>" : bytes;
  }
  // An area's prepared search files are taken only under the key of what
  // they were made from: any whole one will do, a part of one never.
  if (path.starts_with(".quilldex-publish/search/") &&
      IsWholePreparedSearch(bytes)) {
    return "<whole prepared search files>";
  }
  return bytes;
}

// How a folder is held against the two states.
enum class Held {
  kOldOrNew,  // each entry the old one or the new one whole
  kNew,       // each entry the new one
};

// Tests the path from its start, so only files directly in the root match, not those in a folder
// below it.
bool IsSearchData(const std::string& path) {
  return path.starts_with("search-") && path.ends_with(".js");
}

// The search pieces that the search page of `tree` loads: the directory
// it names and every piece that names; none without a page.
std::set<std::string> SearchDataOf(const Tree& tree) {
  std::set<std::string> named;
  const auto page = tree.entries.find("search.htm");
  if (page == tree.entries.end()) return named;
  const std::string directory = SearchDataNamedBy(page->second);
  named.insert(directory);
  const auto listed = tree.entries.find(directory);
  if (listed == tree.entries.end()) return named;
  // Each piece is named by a quoted run of 16 hex digits.
  const std::string& text = listed->second;
  for (std::size_t at = text.find('"'); at != std::string::npos;
       at = text.find('"', at + 1)) {
    if (at + 17 < text.size() && text[at + 17] == '"' &&
        text.find_first_not_of("0123456789abcdef", at + 1) == at + 17) {
      named.insert("search-" + text.substr(at + 1, 16) + ".js");
      at += 17;
    }
  }
  return named;
}

// Whether the publish failed an area because it could not read the area's
// file (as it may after corvine wrote it): its board pages show that area
// without files, which makes them neither the old ones nor the new ones.
bool FailedToReadAnAreaFile(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t colon = line.find(".dat: FAILED (cannot ");
    if (colon == std::string::npos || line.starts_with(" ")) continue;
    const std::string dat = line.substr(0, colon + 4);
    for (const char* verb : {"open ", "read ", "look at "}) {
      if (line.find("(cannot " + std::string(verb) + dat + ": ") !=
          std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

bool IsBoardPage(const std::string& path) {
  return path == "index.htm" || path == "new.htm" || path == "search.htm" ||
         path == "new.xml" || path == "sitemap.xml" || IsSearchData(path);
}

// corvine's mark of the areas it left due and the notes of the areas made
// since: kept by a publish that did not make every area after corvine.
bool IsDueMarkOrNote(const std::string& path) {
  return path == ".quilldex-publish/due" || path == ".quilldex-publish/done" ||
         path.starts_with(".quilldex-publish/done/");
}

// A stray entry, in neither state: what a kill may leave, the mark of the
// areas still due, or a leftover that the publish named on standard error.
bool StrayAllowed(const std::string& path, After after, const Ending& ending) {
  const std::string& err = ending.err;
  if (IsSearchData(path) && ending.kept_search_data.contains(path)) {
    return true;
  }
  if (after == After::kRepair) return false;
  if (IsDueMarkOrNote(path)) return true;
  // The journal of an area's pages going live, which the next publish
  // finishes first.
  if (after == After::kKill && path.starts_with(".quilldex-publish/pages-")) {
    return true;
  }
  if (IsSearchData(path) && FailedToReadAnAreaFile(ending.out)) return true;
  const std::string run_folder = RunFolderOf(path);
  if (run_folder.empty() && !IsTemporaryName(path)) return false;
  if (after == After::kKill) return true;
  const std::string named = run_folder.empty() ? path : run_folder;
  return err.find(named.substr(named.rfind('/') + 1)) != std::string::npos;
}

void CheckFolder(std::string_view where, const Tree& old_tree,
                 const Tree& clean, const Tree& now, After after, Held held,
                 const Ending& ending, Findings& f) {
  const std::string in = " in " + std::string(where);
  // The live search page never loads a piece that is not there.
  for (const std::string& piece : SearchDataOf(now)) {
    if (!now.entries.contains(piece)) {
      f.Add(piece + ", which the live search names, is missing" + in);
    }
  }
  std::set<std::string> names;
  for (const Tree* tree : {&old_tree, &clean, &now}) {
    for (const auto& [path, bytes] : tree->entries) names.insert(path);
  }
  for (const std::string& path : names) {
    const auto old_it = old_tree.entries.find(path);
    const auto clean_it = clean.entries.find(path);
    const auto now_it = now.entries.find(path);
    const bool known =
        old_it != old_tree.entries.end() || clean_it != clean.entries.end();
    if (now_it == now.entries.end()) {
      // What was there stays; what the publish makes may be missing yet.
      // Search data that the live search page does not name goes once a
      // newer page is live, whatever came before.
      if ((old_it != old_tree.entries.end() || held == Held::kNew) &&
          !(IsSearchData(path) && !SearchDataOf(now).contains(path))) {
        f.Add(path + " is missing" + in);
      }
      continue;
    }
    if (!known) {
      if (!StrayAllowed(path, after, ending)) f.Add(path + " left" + in);
      continue;
    }
    const std::string got = Compared(path, now_it->second);
    const std::string old_bytes = old_it == old_tree.entries.end()
                                      ? "<none>"
                                      : Compared(path, old_it->second);
    const std::string clean_bytes = clean_it == clean.entries.end()
                                        ? "<none>"
                                        : Compared(path, clean_it->second);
    if (held == Held::kNew) {
      if (got != clean_bytes) f.Add(path + " is not the new one" + in);
    } else if (path == "pcboard.sql") {
      const std::string problem =
          SqlProblem(now_it->second,
                     old_it == old_tree.entries.end() ? "" : old_it->second,
                     clean_it == clean.entries.end() ? "" : clean_it->second);
      if (!problem.empty()) f.Add("pcboard.sql: " + problem);
    } else if (got != old_bytes && got != clean_bytes &&
               !(IsBoardPage(path) && FailedToReadAnAreaFile(ending.out))) {
      f.Add(path + " is neither the old one nor the new one whole" + in);
    }
    const auto old_mode = old_tree.modes.find(path);
    const auto now_mode = now.modes.find(path);
    if (old_mode != old_tree.modes.end() && now_mode != now.modes.end() &&
        old_mode->second != now_mode->second) {
      f.Add(path + " lost its mode" + in);
    }
  }
}

// The area's page, statements and stamp are all the new ones.
bool IsPublished(const Expected& e, const testsupport::Published& now, int n) {
  const std::string page = std::to_string(n) + ".htm";
  const std::string kept =
      ".quilldex-publish/sql/" + std::to_string(n) + ".sql";
  const std::string dat = std::to_string(n) + ".dat";
  const auto get = [](const std::map<std::string, std::string>& m,
                      const std::string& k) {
    const auto it = m.find(k);
    return it == m.end() ? std::string("<none>") : it->second;
  };
  const auto stamp = now.board.mtimes.find(dat);
  const auto old_stamp = e.old_state.board.mtimes.find(dat);
  // Page and kept statements are compared with the clean state, but the stamp with the old one:
  // two publishes run at different times, so their stamps cannot be expected to agree. An area
  // file that did not exist before needs only to be there now.
  return get(now.web.entries, page) == get(e.clean.web.entries, page) &&
         get(now.board.entries, kept) == get(e.clean.board.entries, kept) &&
         stamp != now.board.mtimes.end() &&
         (old_stamp == e.old_state.board.mtimes.end() ||
          stamp->second != old_stamp->second);
}

// The area lines and the exit code against what the publish did.
void CheckLines(const Expected& e, const testsupport::Published& now,
                const Ending& ending, Findings& f) {
  if (ending.hung) f.Add("the publish hung");
  if (ending.exit_code != 0 && ending.exit_code != 1) {
    f.Add("exit code " + std::to_string(ending.exit_code));
  }
  // Comes after the checks for a hang and the exit code's range, which hold with or without
  // readable output.
  if (ending.console_lost) {
    // The lines are lost; the exit code still says so.
    if (ending.exit_code != 1) f.Add("exit 0 with lines lost");
    return;
  }
  std::istringstream lines(ending.out);
  std::string line;
  std::map<int, std::string> said;
  int last = 0;
  while (std::getline(lines, line)) {
    // An area line reads "3.dat: 3.htm made". Indented lines and those without ".dat: " are not
    // about an area's outcome and are passed over.
    const std::size_t colon = line.find(".dat: ");
    if (colon == std::string::npos || line.starts_with(" ")) continue;
    // atoi stops at the dot, so "3.dat: ..." gives 3. The same number twice is reported as out of
    // order too, because n must rise strictly.
    const int n = std::atoi(line.c_str());
    if (n <= last) f.Add("area line out of order: " + line);
    last = n;
    // ".dat: " is 6 characters long; what stays is the outcome, such as "3.htm made".
    said[n] = line.substr(colon + 6);
  }
  if (said.empty() && ending.exit_code == 1 && !ending.err.empty()) {
    return;  // ended before the areas, and said why
  }
  bool any_failed = false;
  // Asks for a line for each area from 1 to e.areas, so a publish that stopped partway without an
  // early error is found by the areas it did not mention.
  for (int n = 1; n <= e.areas; ++n) {
    const std::string area = std::to_string(n) + ".dat: ";
    const auto it = said.find(n);
    if (it == said.end()) {
      f.Add("no line for " + area);
      continue;
    }
    const std::string& what = it->second;
    if (what == std::to_string(n) + ".htm made") {
      // The line is checked against the files, not just for its wording: "made" has to mean that
      // page, statements and stamp are all in place.
      if (!IsPublished(e, now, n)) f.Add(area + "made, but not published");
    } else if (what == "no update, page kept") {
      if (!ending.noforce) f.Add(area + "no update without noforce");
    } else if (what.starts_with("FAILED (")) {
      any_failed = true;
    } else {
      f.Add("unknown area line: " + area + what);
    }
  }
  if (any_failed && ending.exit_code == 0) f.Add("exit 0 with a failed area");
  // Exit code 1 needs a cause that the user can see, either a failed area's line or something on
  // standard error.
  if (ending.exit_code == 1 && !any_failed && ending.err.empty()) {
    f.Add("exit 1 without a failed area or a word why");
  }
}

// The board and web root against the two states, with the stamps.
void CheckPublished(const Expected& expected, const Published& now, After after,
                    Held held, const Ending& ending, Findings& f) {
  CheckFolder("the web root", expected.old_state.web, expected.clean.web,
              now.web, after, held, ending, f);
  CheckFolder("the work folder", expected.old_state.board, expected.clean.board,
              now.board, after, held, ending, f);
  // Stamps are required only of a complete publish; one that was cut short may leave areas with
  // their old stamps.
  if (held != Held::kNew) return;
  for (int n = 1; n <= expected.areas; ++n) {
    const std::string dat = std::to_string(n) + ".dat";
    const auto stamp = now.board.mtimes.find(dat);
    const auto old_stamp = expected.old_state.board.mtimes.find(dat);
    // A missing stamp on either side is passed over here; CheckFolder has already reported an area
    // file that is gone.
    if (stamp != now.board.mtimes.end() &&
        old_stamp != expected.old_state.board.mtimes.end() &&
        stamp->second == old_stamp->second) {
      f.Add(dat + " is not stamped");
    }
  }
}

}  // namespace

Tree TakeTree(const std::string& root) {
  Tree tree;
  TakeInto(root, "", tree);
  return tree;
}

// Three ages are set up: area files 60 s old, listings 30 s old, and whatever the next publish
// stamps, which is newer than both. The first gap makes the listings look changed; the second lets
// the checks tell a new stamp from the old one.
void ChangeListings(const std::string& board) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%m-%d-%y", &local);
  // The area files go back to before the change: the stamps of the last
  // publish are older than the listings then, whatever the clock's grain.
  for (const auto& entry : fs::directory_iterator(board)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".dat")) testsupport::SetMtime(entry.path(), now - 60);
  }
  for (const auto& entry : fs::directory_iterator(board + "/dirs")) {
    const std::string name = entry.path().filename().string();
    std::string listing = testsupport::ReadFile(entry.path());
    // Drops the first three letters of the listing's name, so DIR2 gains a file called ADDED2.ZIP
    // and each listing's addition can be told apart.
    listing += testsupport::Entry("ADDED" + name.substr(3) + ".ZIP", "4242",
                                  today, "Added since the last publish") +
               "\r\n";
    testsupport::WriteFile(entry.path(), listing);
    // Has to follow the write, which sets the time to the present.
    testsupport::SetMtime(entry.path(), now - 30);
  }
}

void ChangeDirList(const std::string& board) {
  constexpr std::size_t kRecord = 96, kTitleAt = 60, kTitleSize = 35;
  std::string dir_list = testsupport::ReadFile(board + "/DIR.LST");
  for (std::size_t at = 0; at + kRecord <= dir_list.size(); at += kRecord) {
    std::string title = "Renamed area " + std::to_string(at / kRecord + 1);
    title.resize(kTitleSize, ' ');
    dir_list.replace(at + kTitleAt, kTitleSize, title);
  }
  testsupport::WriteFile(board + "/DIR.LST", dir_list);
  // Older than the area files corvine writes next, newer than those there.
  const std::time_t now = std::time(nullptr);
  for (const auto& entry : fs::directory_iterator(board)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".dat")) testsupport::SetMtime(entry.path(), now - 60);
  }
  testsupport::SetMtime(board + "/DIR.LST", now - 20);
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string target = to + "/" + entry.path().filename().string();
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      // A link is made anew with the same target and then left alone, since chmod and utimensat
      // here would follow it and change the target instead.
      fs::create_symlink(fs::read_symlink(entry.path()), target);
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      CopyTree(entry.path(), target);
    } else {
      // copy_file throws when the target exists, so `to` must not already hold files of the same
      // names.
      fs::copy_file(entry.path(), target);
    }
    // Mode and times come last: filling a folder changes its modification time, and a folder
    // without write permission could not be filled after its mode was set.
    chmod(target.c_str(), info.st_mode & 07777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    utimensat(AT_FDCWD, target.c_str(), times, 0);
  }
}

// Compares with the paths that /proc gives, which are absolute and have links resolved, so `dir`
// must be in that form and without a slash at its end. The processes are looked through at least
// once, even with 0 seconds.
bool WaitForProcessesIn(const std::string& dir, int seconds) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The slash keeps a neighbour out: "/tmp/a1" is not inside "/tmp/a".
  const std::string inside = dir + "/";
  while (true) {
    bool found = false;
    if (DIR* proc = opendir("/proc")) {
      while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char cwd[PATH_MAX];
        const std::string link = std::string("/proc/") + entry->d_name + "/cwd";
        const ssize_t n = readlink(link.c_str(), cwd, sizeof cwd - 1);
        // The process may have ended since the listing, or its folder may not be readable by this
        // user; either way it is not counted.
        if (n <= 0) continue;
        // readlink puts no NUL at the end, so the length has to come from its result.
        const std::string_view path(cwd, static_cast<std::size_t>(n));
        if (path == dir || path.starts_with(inside)) found = true;
      }
      closedir(proc);
    }
    if (!found) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string SearchDataNamedBy(std::string_view page) {
  constexpr std::string_view kSource = "src=\"search-";
  const std::size_t at = page.find(kSource);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + 5;  // past src="
  const std::size_t end = page.find('"', start);
  return end == std::string_view::npos
             ? std::string()
             : std::string(page.substr(start, end - start));
}

std::string WithoutTimes(std::string_view page) {
  // "YYYY-MM-DD HH:MM"
  constexpr std::string_view kShape = "9999-99-99 99:99";
  std::string text(page);
  for (std::size_t at = 0; at + kShape.size() <= text.size(); ++at) {
    bool fits = true;
    for (std::size_t i = 0; i < kShape.size() && fits; ++i) {
      const char c = text[at + i];
      fits = kShape[i] == '9' ? c >= '0' && c <= '9' : c == kShape[i];
    }
    // The replacement is as long as the shape, 16 characters, so the offsets stay valid, and its
    // letters cannot match again as the scan moves on.
    if (fits) text.replace(at, kShape.size(), "YYYY-MM-DD HH:MM");
  }
  return text;
}

std::set<std::string> LiveSearchData(const Published& published) {
  return SearchDataOf(published.web);
}

Published TakePublished(const std::string& dir) {
  return {TakeTree(dir + "/board"), TakeTree(dir + "/web")};
}

Expected PrepareBoard(const std::string& publisher, const std::string& root,
                      int areas, Since since,
                      const std::vector<std::string>& command) {
  Expected expected;
  const std::string board = root + "/template/board";
  if (areas > 0) {
    MakeBigBoard(board, areas);
  } else {
    CopyExampleBoard(board);
  }
  expected.areas =
      static_cast<int>(testsupport::ReadFile(board + "/DIR.LST").size() / 96);
  fs::create_directories(root + "/template/web");
  if (since != Since::kNeverPublished) {
    const testsupport::RunResult first =
        testsupport::RunProgram(publisher, command, board);
    EXPECT_EQ(first.exit_code, 0) << first.out << first.err;
    // A page whose mode the publish must keep.
    chmod((root + "/template/web/2.htm").c_str(), 0604);
    ChangeListings(board);
    if (since == Since::kDirListChanged) ChangeDirList(board);
  }
  expected.old_state = TakePublished(root + "/template");
  CopyTree(root + "/template", root + "/clean");
  const testsupport::RunResult clean =
      testsupport::RunProgram(publisher, command, root + "/clean/board");
  EXPECT_EQ(clean.exit_code, 0) << clean.out << clean.err;
  expected.clean = TakePublished(root + "/clean");
  return expected;
}

// Threads draw the next index from a shared counter, so each index is worked once, in no fixed
// order, and a slow item holds up only its own thread. `work` must bear being called from several
// threads at once, and an exception leaving it ends the program.
void ForEachInParallel(std::size_t count,
                       const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  // hardware_concurrency may return 0 when the number is unknown; the clamp then still gives one
  // thread.
  const unsigned threads =
      std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) work(i);
    });
  }
  // The threads use `next`, `count` and `work` by reference, so all must be done before this
  // returns.
  for (std::thread& thread : pool) thread.join();
}

// The pages of the area whose first page is `first` ("7.htm"): its later
// pages "7-2.htm", ... that any of the trees holds, and the first.
std::set<std::string> AreaPagesOf(const std::string& first,
                                  const std::vector<const Tree*>& trees) {
  const std::string stem = first.substr(0, first.size() - 4) + "-";
  std::set<std::string> pages = {first};
  for (const Tree* tree : trees) {
    for (const auto& [path, bytes] : tree->entries) {
      if (path.starts_with(stem) && path.ends_with(".htm") &&
          path.find_first_not_of("0123456789", stem.size()) ==
              path.size() - 4) {
        pages.insert(path);
      }
    }
  }
  return pages;
}

std::string MixedPages(const Expected& expected, const Published& now) {
  std::string findings;
  const Tree& old_web = expected.old_state.web;
  const Tree& clean_web = expected.clean.web;
  for (int n = 1; n <= expected.areas; ++n) {
    const std::set<std::string> pages = AreaPagesOf(
        std::to_string(n) + ".htm", {&old_web, &clean_web, &now.web});
    // Every page as `tree` has it, and none that it has not.
    const auto all_of = [&](const Tree& tree) {
      return std::all_of(pages.begin(), pages.end(), [&](const auto& page) {
        const auto want = tree.entries.find(page);
        const auto got = now.web.entries.find(page);
        return want == tree.entries.end() ? got == now.web.entries.end()
                                          : got != now.web.entries.end() &&
                                                got->second == want->second;
      });
    };
    if (!all_of(old_web) && !all_of(clean_web)) {
      findings += "  area " + std::to_string(n) +
                  "'s live pages are not all of one listing\n";
    }
  }
  return findings;
}

std::string Check(const Expected& expected, const Published& now, After after,
                  const Ending& ending) {
  Findings f;
  // A publish that ended with 0 did the whole job.
  const bool whole = after == After::kRepair ||
                     (after == After::kFault && ending.exit_code == 0);
  // A kill, or a fault with a nonzero exit code, may leave a mix of old and new entries, each of
  // them whole.
  CheckPublished(expected, now, after, whole ? Held::kNew : Held::kOldOrNew,
                 ending, f);
  // A killed publish had no chance to finish its lines or choose an exit code, so neither is
  // judged.
  if (after != After::kKill) CheckLines(expected, now, ending, f);
  return f.text.str();
}

}  // namespace testsupport
