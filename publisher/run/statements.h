// pcboard.sql as the publisher keeps it. By default it holds the board
// once: each area's statements of its last complete run are kept in the
// publisher's folder (sql/N.sql), and pcboard.sql is written anew from them
// in area order and renamed into place, so that it is always the old whole
// file or the new whole file. With --sql-append each run's statements are
// appended instead, as the programs do by hand.
#pragma once

#include "publisher/board/areas.h"
#include "publisher/board/settings.h"

namespace publisher {

/// The folder of the areas' statements, made when missing.
Status MakeStatementFolder(const Settings& settings);

/// Writes pcboard.sql anew from the kept statements of areas 1 to the
/// board's record count, in that order, and removes those of areas gone
/// from DIR.LST.
Status WriteSqlFile(const Settings& settings, const Board& board);

/// For --sql-append: a pcboard.sql that a killed publish left ending in a
/// part of a statement is cut back to its last whole one (each statement is
/// one line). Gives a note when it cut something.
Result<std::string> RepairSqlFile(const Settings& settings, const Board& board);

}  // namespace publisher
