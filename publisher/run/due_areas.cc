// The areas corvine wrote anew that no publish has put live since.
#include "publisher/run/due_areas.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "common/platform.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

constexpr std::string_view kMarkText =
    "corvine wrote the area files anew: each area is due until its note is "
    "in done/\n";

std::string MarkPath(const std::string& state) {
  return state + "/" + std::string(kDueMark);
}

std::string NotesPath(const std::string& state) {
  return state + "/" + std::string(kDoneNotes);
}

// The area number a note is named by; 0 for any other name.
unsigned long long NoteNumber(std::string_view name) {
  unsigned long long number = 0;
  // Notes are named by std::to_string, which writes no leading zero, so "07" is no note. Were it
  // taken, "7" and "07" would count as two areas in ClearWhenAllDone and the mark could go too
  // early.
  if (name.empty() || name[0] == '0') return 0;
  const auto [end, error] =
      std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole name must be digits that fit the type: "12" gives 12, but "12a" stops at the "a" and
  // a number too large gives an error, so both count as 0.
  return error == std::errc() && end == name.data() + name.size() ? number : 0;
}

// The mark as a whole file or none: written under a temporary name (which
// the next publish removes when a stop leaves it), then renamed into place.
Status WriteMark(const std::string& state) {
  const std::string temp = TemporaryName(state, kDueMark, 0);
  if (Status written = WriteNewFile(temp, kMarkText); !written.ok()) {
    return written;
  }
  if (const int renamed = platform::Replace(temp, MarkPath(state));
      renamed != 0) {
    // The rename's error is the one to report, so the result of this removal is not looked at.
    platform::RemoveFile(temp);
    return CallFailure("mark the areas due in", MarkPath(state), renamed);
  }
  return Status::Ok();
}

}  // namespace

DueAreas ReadDueAreas(const std::string& state) {
  DueAreas due;
  const platform::EntryInfo mark = platform::Inspect(MarkPath(state), false);
  due.marked = mark.error == 0 || !platform::IsNotFound(mark.error);
  // Notes without a mark mean nothing and are not read; a stop in ClearWhenAllDone between its two
  // removals leaves just that.
  if (!due.marked) return due;
  const platform::FolderListing notes = platform::ListFolder(NotesPath(state));
  for (const std::string& name : notes.names) {
    if (const unsigned long long number = NoteNumber(name); number > 0) {
      due.done.push_back(number);
    }
  }
  // The numbers go out in rising order, however the folder lists them: 10, 2, 1 becomes 1, 2, 10.
  std::sort(due.done.begin(), due.done.end());
  return due;
}

Status MarkAreasDue(const std::string& state) {
  const platform::EntryInfo mark = platform::Inspect(MarkPath(state), false);
  if (mark.error != 0 && !platform::IsNotFound(mark.error)) {
    return CallFailure("look at", MarkPath(state), mark.error);
  }
  // Only "not found" is left as an error here. A mark already there stays, as it says the same for
  // this run.
  if (mark.error != 0) {
    if (Status written = WriteMark(state); !written.ok()) return written;
  }
  // Comes after the mark: if it fails, corvine has not run yet, so the areas whose notes remain
  // are still rightly counted as done.
  return RemoveTree(NotesPath(state));
}

Status NoteAreaDone(const std::string& state, unsigned long long number) {
  const std::string notes = NotesPath(state);
  const std::string note = notes + "/" + std::to_string(number);
  // Creating the file is the whole note, since its name carries the number. The folder is made
  // only when this first try finds it missing.
  platform::Opened made = platform::Open(note, platform::OpenMode::kCreateNew);
  if (made.file == platform::kNoFile && platform::IsNotFound(made.error)) {
    // The first note since the mark: its folder too.
    if (Status folder = MakeFolders(notes); !folder.ok()) return folder;
    made = platform::Open(note, platform::OpenMode::kCreateNew);
  }
  if (made.file == platform::kNoFile) {
    // A note that is already there says what this call wants to say, so noting an area twice is a
    // success.
    if (platform::IsAlreadyThere(made.error)) return Status::Ok();
    return CallFailure("note as published", note, made.error);
  }
  if (const int closed = platform::Close(made.file); closed != 0) {
    return CallFailure("note as published", note, closed);
  }
  return Status::Ok();
}

Status ClearWhenAllDone(const std::string& state, std::uint64_t records) {
  const std::string notes = NotesPath(state);
  const platform::FolderListing listing = platform::ListFolder(notes);
  if (listing.error != 0) {
    if (platform::IsNotFound(listing.error)) return Status::Ok();
    return CallFailure("list", notes, listing.error);
  }
  std::uint64_t noted = 0;
  for (const std::string& name : listing.names) {
    const unsigned long long number = NoteNumber(name);
    // Numbers beyond the board's areas do not count: with 3 records, the notes 1, 2 and 7 give 2,
    // and the mark stays. As each number has one spelling, `noted` reaches `records` only when
    // every area from 1 on has its note.
    if (number > 0 && number <= records) ++noted;
  }
  if (noted < records) return Status::Ok();
  // The mark must go before the notes. The other way round, a stop in between would leave the mark
  // alone, and every area would be due again.
  if (const int removed = platform::RemoveFile(MarkPath(state));
      removed != 0 && !platform::IsNotFound(removed)) {
    return CallFailure("remove", MarkPath(state), removed);
  }
  return RemoveTree(notes);
}

}  // namespace publisher
