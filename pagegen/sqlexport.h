// SQL export: with "sql" on the command line every file entry of the listing
// also becomes one INSERT statement appended to pcboard.sql, so that the same
// listing can be loaded into a table `pcboard`.
#pragma once

#include <string>
#include <string_view>

#include "common/dosname.h"
#include "common/textfile.h"

namespace sqlexport {

/// The SQL output, always in the current directory.
inline constexpr std::string_view kSqlFileName = "pcboard.sql";

/// The area name of every statement: the page file name up to, not including,
/// its first "."; the whole name when it holds none.
std::string AreaNameFromPageFile(std::string_view page_file_name);

/// One value as it stands between single quotes in a MariaDB/MySQL string
/// literal: "'" becomes "''", "\" becomes "\\" and a NUL byte becomes "\0".
/// Every other byte is kept, so the value reads back exactly.
std::string EscapeSqlValue(std::string_view value);
/// The same, appended to `out`.
void AppendEscapedSqlValue(std::string& out, std::string_view value);

/// INSERT INTO `pcboard` VALUES ('area','name','size','date','description');
/// with each value escaped, no blanks inside the parentheses and no line end.
std::string FormatStatement(std::string_view area, std::string_view name,
                            std::string_view size, std::string_view date,
                            std::string_view description);
/// The same, replacing the contents of `out` (its storage is reused).
void FormatStatementInto(std::string& out, std::string_view area,
                         std::string_view name, std::string_view size,
                         std::string_view date, std::string_view description);

/// The export of one run: the open pcboard.sql, the area name, the pending
/// entry and its description. The description and the statement have no
/// length limit; their buffers are kept across entries.
struct SqlExport {
  textfile::TextFile file;
  std::string area;
  // The most recent entry line, its name as in the listing and its size
  // trimmed; all empty until the first entry, so that continuation lines in
  // front of it get a statement of their own.
  std::string name;
  std::string size;
  std::string date;
  std::string description;
  std::string statement;

  /// Takes the area name of every statement, then opens the SQL output
  /// (kSqlFileName in a run) for appending, an existing file in any letter
  /// case in a run with a drive map, and creates it when missing; it is never
  /// emptied. After a failure it holds whole statements only: those of
  /// earlier runs and those of this run written before the failure.
  void Open(std::string_view file_name, std::string_view area_name,
            const dosname::DriveMap& drives);
  /// Makes an entry line the pending entry; its description starts with the
  /// line's converted description and "<br>".
  void TakeEntry(std::string_view entry_name, std::string_view entry_size,
                 std::string_view entry_date,
                 std::string_view converted_description);
  /// Adds a continuation line: its converted description and "<br>", or two
  /// "<br>" when the line has no description (the conversion never empties
  /// a description that has text).
  void AddContinuation(std::string_view converted_description);
  /// Writes the pending entry's statement and a line end, then empties the
  /// description.
  void WritePending();
  void Close();
};

}  // namespace sqlexport
