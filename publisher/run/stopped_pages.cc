// The journals of areas' pages going live, and what a stopped publish left.
#include "publisher/run/stopped_pages.h"

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/files/live_journal.h"

namespace publisher {

namespace {

// Shared by PagesJournal, which builds the names, and JournalNames, which finds them again:
// changing it would leave journals already on disk unnoticed.
constexpr std::string_view kJournalStart = "pages-";

// The journals among the state folder's names.
std::vector<std::string> JournalNames(const platform::FolderListing& listing) {
  std::vector<std::string> names;
  for (const std::string& name : listing.names) {
    if (name.starts_with(kJournalStart)) names.push_back(name);
  }
  return names;
}

// The name must begin with kJournalStart, as those from JournalNames do, because remove_prefix
// does not check the length. "pages-12" gives "12"; the rest is not checked to be a number and
// serves only for messages.
std::string AreaOf(std::string_view name) {
  name.remove_prefix(kJournalStart.size());
  return std::string(name);
}

// One journal finished and removed: the line that says so.
std::string FinishOne(const std::string& path, std::string_view name,
                      LiveMode mode) {
  const std::string area = "area " + AreaOf(name);
  const Result<std::string> bytes = ReadWholeFile(path, path);
  // A journal that cannot be read is left in place, so the next publish meets it again.
  if (!bytes.ok()) return bytes.failure() + " (" + area + ")";
  const std::optional<LiveJournal> journal = ParseJournal(*bytes);
  std::string line;
  if (!journal) {
    line = "the journal of " + area + " that a stopped publish left is not " +
           "whole: removed unread, the area is made again";
  } else if (Status finished = FinishStopped(*journal, mode); !finished.ok()) {
    line = "could not finish the pages of " + area +
           " that a stopped publish was putting live: " + finished.failure();
  } else {
    line = "finished the pages of " + area +
           " that a stopped publish was putting live (" +
           std::to_string(journal->pages.size()) + " pages, " +
           std::to_string(journal->leftover.size()) + " left over)";
  }
  // A journal already gone counts as removed. Another error is added to the line, so that the
  // outcome for the pages is still told.
  if (const int removed = platform::RemoveFile(path);
      removed != 0 && !platform::IsNotFound(removed)) {
    line += "; " + CallFailure("remove the journal", path, removed).words;
  }
  return line;
}

}  // namespace

std::string PagesJournal(const std::string& state, unsigned long long number) {
  return state + "/" + std::string(kJournalStart) + std::to_string(number);
}

// Each journal gives one line, in the order of the listing, and a failure with one does not keep
// the others from being handled. A folder that cannot be listed gives a single line with that
// failure.
std::vector<std::string> FinishStoppedPages(const std::string& state,
                                            LiveMode mode) {
  const platform::FolderListing listing = platform::ListFolder(state);
  if (listing.error != 0) {
    return {CallFailure("list", state, listing.error).words};
  }
  std::vector<std::string> lines;
  for (const std::string& name : JournalNames(listing)) {
    lines.push_back(FinishOne(state + "/" + name, name, mode));
  }
  return lines;
}

// Goes by the names alone and changes nothing: no journal is opened, so one that FinishOne would
// find not whole is announced here like the others.
std::vector<std::string> StoppedPagesLines(const std::string& state) {
  const platform::FolderListing listing = platform::ListFolder(state);
  std::vector<std::string> lines;
  for (const std::string& name : JournalNames(listing)) {
    lines.push_back("area " + AreaOf(name) +
                    ": a stopped publish left its pages half live; the next "
                    "publish finishes putting them live first");
  }
  return lines;
}

}  // namespace publisher
