// The areas corvine wrote anew that no publish has put live since. corvine
// leaves every area file newer than its listing, so the update check of
// noforce would keep each old page for good once a publish stops between
// corvine and the area's page; the stamps cannot tell. The state folder
// keeps it instead: the mark "due", written before corvine writes its first
// area file, and in "done" one empty file per area (named by its number)
// put live since. An area is due while the mark is there and its note is
// not; the mark goes once every area has its note.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/board/decisions.h"
#include "publisher/files/result.h"

namespace publisher {

/// The mark and the folder of notes, inside the state folder.
inline constexpr std::string_view kDueMark = "due";
inline constexpr std::string_view kDoneNotes = "done";

/// Reads the mark and the notes in the state folder `state`, once per
/// publish. Any doubt counts as due:
/// a mark that cannot be looked at is there, notes that cannot be listed
/// are none.
DueAreas ReadDueAreas(const std::string& state);

/// Before corvine writes an area file: the mark written (a new file renamed
/// into place) unless it is there, then the notes of earlier publishes
/// removed, as their areas are about to be written anew. A failure means
/// corvine must not run: what is written so far still tells the truth.
Status MarkAreasDue(const std::string& state);

/// Notes the area as put live; called once its stamp is on its area file,
/// so that a stop on the way leaves it due. Safe from several threads.
Status NoteAreaDone(const std::string& state, unsigned long long number);

/// Once every area of 1 to `records` has its note: the mark removed, then
/// the notes. Nothing while an area is still due.
Status ClearWhenAllDone(const std::string& state, std::uint64_t records);

}  // namespace publisher
