// An area's pages put live as one unit: before the first of them goes live,
// a journal naming every page made (staged in the run's temporary folder)
// with its live name, and the live pages a longer listing left behind, is
// put in place by a rename. The pages then go live one by one, the
// leftovers go, and the journal goes last. A publish stopped on the way
// (killed, the power gone) leaves the journal and the staged pages, and the
// next publish finishes it before anything else; a journal stopped while it
// was written was never renamed into place and is never read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/files/put_live.h"
#include "publisher/files/result.h"

namespace publisher {

/// One page made: where it waits, and its name in the live folder.
struct StagedPage {
  std::string staged;  // absolute
  std::string name;    // in the live folder, with "/"
};

/// What going live does for one area.
struct LiveJournal {
  std::string live;                   // the folder the pages go live in
  std::vector<StagedPage> pages;      // in the order they go live
  std::vector<std::string> leftover;  // live names removed after them
};

/// The journal as its file holds it, one field a line:
///   quilldex-publish pages
///   live FOLDER
///   put STAGED      (a pair for each page, in order)
///   as NAME
///   remove NAME     (for each leftover)
///   end
std::string JournalText(const LiveJournal& journal);

/// The journal of `text`; nothing unless it is whole: the first line, a
/// live folder, every "put" followed by its "as", and "end" last.
std::optional<LiveJournal> ParseJournal(std::string_view text);

/// Puts the journal's pages live as one unit: with more than one step the
/// journal is first written under a temporary name in `temp_folder` (on the
/// file system of `journal_path`) and renamed to `journal_path`, then
/// carried out, and then removed, whether it went through or not: a
/// failure is the area's, made again by the next publish. A single page
/// with no leftover needs no journal, its rename being one step.
Status PutLiveAsOne(const LiveJournal& journal, const std::string& journal_path,
                    const std::string& temp_folder, LiveMode mode);

/// Finishes the journal of a stopped publish: each staged page still there
/// is put live (one that is gone went live before it stopped), then each
/// leftover still there is removed. Stops at the first failure; the
/// journal file is the caller's to remove.
Status FinishStopped(const LiveJournal& journal, LiveMode mode);

}  // namespace publisher
