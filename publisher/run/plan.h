// Planning the run: every setting of the publish worked out once, before
// anything is written, and handed down to the phases; then the work folder
// made ready (entered, locked against a second publish, cleaned of what a
// killed publish left, and a temporary folder of this run's own).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "publisher/board/own_names.h"
#include "publisher/board/settings.h"
#include "publisher/run/lock.h"

namespace publisher {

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

/// What making the work folder ready gave: the lock held for the run, notes
/// on what could not be cleaned up (for standard error), and what the run's
/// settings still lack: the program found, the run's temporary folder and
/// the mode of new files.
struct Prepared {
  BoardLock lock;
  std::vector<std::string> notes;
  std::string quilldex;
  std::string temp;
  unsigned new_permissions = 0644;
};

/// Finds quilldex, makes the web root, takes the board's lock (waiting as
/// --wait says), removes what killed publishes left (their temporary folders,
/// and ".NAME.new-XXXXXX" copies in the work folder and the web root) and
/// makes this run's temporary folder (prepared.temp). An early end is 2 for
/// a program not found or another publish on the board, 1 for a failed call.
std::optional<EarlyEnd> PrepareWork(const Settings& settings,
                                    Prepared& prepared);

/// The settings of the run, read-only from then on: the planned ones with
/// what making the work folder ready found.
Settings ReadyToRun(Settings planned, const Prepared& prepared);

/// A program in BINDIR, else beside this program, else in the PATH; empty
/// when it is nowhere.
std::string FindProgram(std::string_view name, const std::string& bin_dir);

}  // namespace publisher
