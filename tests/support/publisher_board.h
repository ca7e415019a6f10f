// Boards for the publisher's end-to-end tests: the example board copied
// into a test's folder, a board of many areas made from its listings, the
// publisher of this build run on them, and the check that a publish left
// nothing of its own behind.
#pragma once

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace testsupport {

/// Runs the publisher of this build with "-b BUILD" and `args` in `cwd`.
RunResult PublishBoard(const std::vector<std::string>& args,
                       const std::string& cwd);

/// The command line of the fault and kill sweeps, run in the board folder:
/// "-b BUILD -w ../web -j JOBS", `extra`, "board.cfg sql", then "noforce"
/// when asked.
std::vector<std::string> SweepCommand(
    int jobs, bool noforce, const std::vector<std::string>& extra = {});

/// True when `part` is in `text`.
bool Has(const std::string& text, const std::string& part);

/// The example board copied into `folder`: configuration, DIR.LST,
/// templates, background and the listings in dirs/, all older than any area
/// file a run writes, as a board's files are.
void CopyExampleBoard(const std::string& folder);

/// A board of `areas` areas in `folder` whose listings are the example's
/// five in turn, with the example's templates and configuration.
void MakeBigBoard(const std::string& folder, int areas);

/// The names in a folder, in byte order.
std::vector<std::string> NamesIn(const std::string& folder);

/// Nothing of the publisher's own is left in the folder but its folder of
/// the board's state, which holds the lock, the board's id and each area's
/// statements, and a web root's mark of its board; and, with `areas_due` (a
/// publish stopped after corvine), the mark of the areas corvine left due,
/// which must be there then, with its notes.
void ExpectNoTemporaryFiles(const std::string& folder, bool areas_due = false);

}  // namespace testsupport
