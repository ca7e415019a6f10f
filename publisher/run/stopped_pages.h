// The journals of areas' pages going live (files/live_journal), in the
// state folder as "pages-N", one per area: written by the area that puts
// its pages live, finished by the next publish when a stopped one left
// them, before that publish removes the temporary folder that holds the
// staged pages (and with it every other name of the state folder it does
// not keep).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "publisher/files/put_live.h"

namespace publisher {

/// The journal of area `number` in the state folder `state`.
std::string PagesJournal(const std::string& state, unsigned long long number);

/// Finishes every journal a stopped publish left in `state` (the lock held):
/// its staged pages put live, its leftovers removed, the journal removed.
/// One line for each journal: that its area's pages were finished, or why
/// not (a journal that is not whole is removed unread; the area, not
/// stamped, is made again).
std::vector<std::string> FinishStoppedPages(const std::string& state,
                                            LiveMode mode);

/// For --check, which writes nothing: a line for each journal a stopped
/// publish left, saying that the next publish finishes it.
std::vector<std::string> StoppedPagesLines(const std::string& state);

}  // namespace publisher
