// An area's pages put live as one unit, through a journal.
#include "publisher/files/live_journal.h"

#include "common/platform.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

// Writes, reads back and carries out a line-based list of the steps that put one area live.
// PutLiveAsOne stores the list under its final name before the first step and removes it after the
// last, so a run that stops between them leaves a list whose staged paths show what is still to
// do. ParseJournal accepts just the form that JournalText writes, and FinishStopped goes through
// the same CarryOut as a first run. The two must therefore change together, and steps must stay
// repeatable.
constexpr std::string_view kFirstLine = "quilldex-publish pages";

// The field of a journal line that begins with `key` and a blank.
std::optional<std::string_view> FieldOf(std::string_view line,
                                        std::string_view key) {
  // The blank must follow the key at once: "live /a" gives "/a" for "live", while "liver /a" gives
  // nothing. "live " is accepted with an empty field.
  if (line.size() <= key.size() || !line.starts_with(key) ||
      line[key.size()] != ' ') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name that a journal line cannot hold.
bool AnyLineBreak(const LiveJournal& journal) {
  if (HoldsLineBreak(journal.live)) return true;
  for (const StagedPage& page : journal.pages) {
    if (HoldsLineBreak(page.staged) || HoldsLineBreak(page.name)) return true;
  }
  for (const std::string& name : journal.leftover) {
    if (HoldsLineBreak(name)) return true;
  }
  return false;
}

Status WriteJournal(const LiveJournal& journal, const std::string& path,
                    const std::string& temp_folder) {
  // Fields are written without any escaping, so a break within a name would read back as a line of
  // its own, perhaps as another step. This is refused before a file is made.
  if (AnyLineBreak(journal)) {
    return Failure{"cannot write the journal " + path +
                   ": a name holds a line break"};
  }
  const std::string temp = TemporaryName(temp_folder, BaseName(path), 0);
  if (Status written = WriteNewFile(temp, JournalText(journal));
      !written.ok()) {
    platform::RemoveFile(temp);
    return written;
  }
  // The rename comes after the whole text is written and closed, so `path` never holds a
  // half-written journal.
  if (const int renamed = platform::Replace(temp, path); renamed != 0) {
    platform::RemoveFile(temp);
    return CallFailure("put the journal in place as", path, renamed);
  }
  return Status::Ok();
}

// The journal's steps; `resuming` a stopped publish's, whose staged pages
// that are gone went live before it stopped.
Status CarryOut(const LiveJournal& journal, LiveMode mode, bool resuming) {
  for (const StagedPage& page : journal.pages) {
    if (resuming) {
      const platform::EntryInfo staged = platform::Inspect(page.staged, false);
      // Only a missing staged page is passed over, and only when resuming: in a first run it is an
      // error for PutLive to report. Other errors of the look also go on to PutLive.
      if (staged.error != 0 && platform::IsNotFound(staged.error)) continue;
    }
    if (Status put = PutLive(page.staged, {journal.live, page.name}, mode);
        !put.ok()) {
      return put;
    }
  }
  for (const std::string& name : journal.leftover) {
    const std::string path = journal.live + "/" + name;
    const int removed = platform::RemoveFile(path);
    // A leftover already gone is no failure, as a stopped run may have removed it before.
    if (removed != 0 && !platform::IsNotFound(removed)) {
      return CallFailure("remove the page left over", path, removed);
    }
  }
  return Status::Ok();
}

}  // namespace

std::string JournalText(const LiveJournal& journal) {
  std::string text = std::string(kFirstLine) + "\nlive " + journal.live + "\n";
  for (const StagedPage& page : journal.pages) {
    text += "put " + page.staged + "\nas " + page.name + "\n";
  }
  for (const std::string& name : journal.leftover) {
    text += "remove " + name + "\n";
  }
  return text + "end\n";
}

std::optional<LiveJournal> ParseJournal(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its line end was cut short.
    if (end == std::string_view::npos) return std::nullopt;
    // The views point into the caller's text, and no copy is made until the fields go into the
    // journal.
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // Three lines are the least: the first line, "live" and "end", a journal without steps. The
  // "end" shows that the text was not cut off at a line's end.
  if (lines.size() < 3 || lines.front() != kFirstLine ||
      lines.back() != "end") {
    return std::nullopt;
  }
  const std::optional<std::string_view> live = FieldOf(lines[1], "live");
  if (!live) return std::nullopt;
  LiveJournal journal;
  journal.live = *live;
  // Starts behind the first line and "live", and stops short of "end".
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    if (const auto staged = FieldOf(lines[i], "put")) {
      // The "as" line must lie before the last line, which is "end". With five lines, a "put" at
      // index 2 may take index 3, but one at index 3 has no room for its name.
      const auto name =
          i + 2 < lines.size() ? FieldOf(lines[i + 1], "as") : std::nullopt;
      // Pages come before the leftovers, each with its live name.
      if (!name || !journal.leftover.empty()) return std::nullopt;
      journal.pages.push_back({std::string(*staged), std::string(*name)});
      // Steps over the "as" line just used, which would be refused if met by itself.
      ++i;
    } else if (const auto name = FieldOf(lines[i], "remove")) {
      journal.leftover.emplace_back(*name);
    } else {
      return std::nullopt;
    }
  }
  return journal;
}

Status PutLiveAsOne(const LiveJournal& journal, const std::string& journal_path,
                    const std::string& temp_folder, LiveMode mode) {
  if (journal.pages.size() + journal.leftover.size() <= 1) {
    return CarryOut(journal, mode, false);
  }
  if (Status written = WriteJournal(journal, journal_path, temp_folder);
      !written.ok()) {
    return written;
  }
  Status carried = CarryOut(journal, mode, false);
  // The removal is tried after a failed run too, but its error is reported only if the steps went
  // through. A stop just before it does no harm: resuming finds the staged pages and leftovers
  // gone and succeeds.
  if (const int removed = platform::RemoveFile(journal_path);
      removed != 0 && carried.ok()) {
    carried = CallFailure("remove the journal", journal_path, removed);
  }
  return carried;
}

Status FinishStopped(const LiveJournal& journal, LiveMode mode) {
  return CarryOut(journal, mode, true);
}

}  // namespace publisher
