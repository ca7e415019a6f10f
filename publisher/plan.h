// Planning the run: every setting of the publish worked out once, before
// anything is written, and handed down to the phases; then the work folder
// made ready (entered, locked against a second publish, cleaned of what a
// killed publish left, and a temporary folder of this run's own).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/dosname.h"
#include "pagegen/codepage.h"
#include "publisher/boardlock.h"
#include "publisher/livefiles.h"
#include "publisher/options.h"
#include "publisher/ownnames.h"

namespace publisher {

// The publisher's own folder inside the work folder (kStateFolder): the
// lock, the board's id, each area's statements of its last complete run
// (sql/N.sql), and the temporary folders of runs (run-XXXXXX). Nothing of
// it is ever served.

/// The settings of one publish, fixed before the first area.
struct Settings {
  Options options;         // the caller's names made absolute
  std::string work;        // the work folder, absolute
  std::string live;        // where pages go live: the web root, or `work`
  bool web_root = false;   // -w given
  std::string quilldex;    // the programs, as paths
  std::string config;      // the configuration file as found, absolute
  std::string config_arg;  // CONFIG as corvine is given it
  dosname::DriveMap drives;
  pagegen::CodePage code_page = pagegen::CodePage::kClassic;
  LiveMode mode;
  std::string state;     // the state folder, absolute
  std::string temp;      // this run's temporary folder, inside `state`
  bool noforce = false;  // noforce, unless corvine has just run
  std::vector<std::string> quilldex_env, corvine_env;  // "NAME=value"
};

/// The end of a run that could not start: its exit code and the lines for
/// standard error (without the program's name).
struct EarlyEnd {
  int exit_code = 1;
  std::vector<std::string> lines;
  bool usage = false;  // a wrong command line: the "Try" line follows
  std::string detail;  // text after the lines, as it stands
};

/// A wrong command line: exit 2, with the "Try" line.
EarlyEnd UsageEnd(std::string line);
/// A failed call: exit 1.
EarlyEnd FailureEnd(std::string line);

/// The settings, or why the run cannot start.
struct Plan {
  std::optional<Settings> settings;
  EarlyEnd end;
};

/// Works out the settings from the command line: the names of the caller
/// made absolute, the drives, the code page, the configuration file, the
/// work folder and the web root, each checked (a wrong one ends the run with
/// 2). Enters the work folder.
Plan PlanRun(const Options& options);

/// What making the work folder ready gave: the lock held for the run, and
/// notes on what could not be cleaned up (for standard error).
struct Prepared {
  BoardLock lock;
  std::vector<std::string> notes;
};

/// Finds quilldex, makes the web root, takes the board's lock (waiting as
/// --wait says), removes what killed publishes left (their temporary folders,
/// and ".NAME.new-XXXXXX" copies in the work folder and the web root) and
/// makes this run's temporary folder (settings.temp). An early end is 2 for
/// a program not found or another publish on the board, 1 for a failed call.
std::optional<EarlyEnd> PrepareWork(Settings& settings, Prepared& prepared);

/// A program in BINDIR, else beside this program, else in the PATH; empty
/// when it is nowhere.
std::string FindProgram(std::string_view name, const std::string& bin_dir);

}  // namespace publisher
