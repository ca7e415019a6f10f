// What a board publish leaves behind, and the checks that hold it against
// the two states it may leave: the board before the publish, and the board
// after a fault-free publish of the same command. For the tests that make
// the publisher fail or kill it on the way (the fault sweep, the kill test):
// whatever happened, a live page is the old one or the new one whole,
// pcboard.sql holds each area's statements once and in area order, nothing
// temporary is left, and the exit code and the area lines tell the truth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

/// A folder and everything below it, by path relative to it: a file's bytes,
/// "<folder>" for a folder, "<link>" and the target for a link; the
/// permission bits and the modification time (nanoseconds) of each file.
struct Tree {
  std::map<std::string, std::string> entries;
  std::map<std::string, unsigned> modes;
  std::map<std::string, std::int64_t> mtimes;
};

Tree TakeTree(const std::string& root);

/// Adds a file dated today to every listing in the board's dirs/ and makes
/// the listings newer than the area files, so that every area's page, its
/// statements and the new-files page change with the next publish.
void ChangeListings(const std::string& board);

/// Gives every area of the board's DIR.LST a new description and makes
/// DIR.LST newer than the area files: the next publish runs corvine, which
/// writes every area file anew with the new title.
void ChangeDirList(const std::string& board);

/// Copies `from` to `to` (made) with the times, modes and links as they are.
void CopyTree(const std::string& from, const std::string& to);

/// Waits up to `seconds` until no process has its current folder in `dir`
/// or below: the programs a killed publisher started run on to their end.
/// False when some still do.
bool WaitForProcessesIn(const std::string& dir, int seconds);

/// The index page with the times of its rows ("2024-05-01 12:34", when each
/// live page was made) blanked, so that two indexes of the same board
/// compare equal.
std::string WithoutTimes(std::string_view page);

/// The search data file that the search page `page` loads (its script's
/// src); empty when it names none.
std::string SearchDataNamedBy(std::string_view page);

/// The board and the web root of one publish.
struct Published {
  Tree board, web;
};

/// The board a publish is tried on, as the publishes before it left it.
enum class Since {
  kNeverPublished,   // no area file yet: corvine runs first
  kListingsChanged,  // published once, every listing changed since
  kDirListChanged,   // the same, and DIR.LST changed too: corvine is due
};

/// What a publish is held against: the board before it and after a
/// fault-free publish of the same command.
struct Expected {
  Published old_state, clean;
  int areas = 0;
};

/// Where in its life a published board is looked at.
enum class After {
  kFault,   // a publish that met a fault, with its exit code and lines
  kKill,    // a publish that was killed
  kRepair,  // the publish after either, which must leave the clean state
};

/// How a publish ended, as the checks need it.
struct Ending {
  int exit_code = 0;
  bool hung = false;
  std::string out, err;
  bool noforce = false;       // the command had noforce
  bool console_lost = false;  // a write to standard output failed
  // The search pieces that the live search page loaded before the publish,
  // which the publish keeps for the visitors who have that page open.
  std::set<std::string> kept_search_data{};
};

/// The search pieces that the live search page of `published` loads; none
/// when there is no page.
std::set<std::string> LiveSearchData(const Published& published);

/// Makes the board a publish is tried on in `root`/template (its work
/// folder "board", its web root "web") and what it is held against: the
/// example board (or, with `areas` above 0, a board of that many areas),
/// published once with `command` and changed since as `since` says, and the
/// same board after a fault-free publish with `command` in `root`/clean.
/// `command` runs in the work folder with "-w ../web" among its words.
/// Records a test failure when a publish fails.
Expected PrepareBoard(const std::string& publisher, const std::string& root,
                      int areas, Since since,
                      const std::vector<std::string>& command);

/// The board and web root below `dir` (as PrepareBoard lays them out).
Published TakePublished(const std::string& dir);

/// Runs `work(i)` for every i below `count`, on up to eight threads.
void ForEachInParallel(std::size_t count,
                       const std::function<void(std::size_t)>& work);

/// The areas of `now` whose live pages (n.htm, n-2.htm, ...) are not all
/// of one listing, the old one or the new one, each page whole and none
/// left over: one line for each; empty when there is none.
std::string MixedPages(const Expected& expected, const Published& now);

/// What is wrong with a published board and how its publish ended, one
/// line per finding; empty when nothing is.
std::string Check(const Expected& expected, const Published& now, After after,
                  const Ending& ending);

}  // namespace testsupport
