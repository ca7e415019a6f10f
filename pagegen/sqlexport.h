// SQL export: with "sql" on the command line every file entry of the listing
// also becomes one INSERT statement appended to pcboard.sql, so that the same
// listing can be loaded into a table `pcboard`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/dosname.h"
#include "common/textfile.h"

namespace pagegen {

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

/// Room that WriteEscapedSqlValue may use for a value of `size` bytes:
/// every byte escaped, and one block behind the end.
inline constexpr std::size_t EscapedSqlRoom(std::size_t size) {
  return 2 * size + 16;
}
/// The same escaping, written to `out`, which has EscapedSqlRoom bytes;
/// gives the end of what was written. The bytes behind the value are read
/// with textfile::Bounds::kPadded.
char* WriteEscapedSqlValue(char* out, std::string_view value,
                           textfile::Bounds bounds);

/// The export of one run: the open pcboard.sql, the area name and the
/// statement of the pending entry. That statement is written once, piece by
/// piece as its lines come, straight into the write buffer of pcboard.sql,
/// and counts as a line of the file only when it is whole: a run that ends
/// early never leaves a piece of one behind it. It has no length limit: a
/// statement that outgrows a block of the file (textfile::kWriteBlock) goes
/// out block by block as it grows, so that memory stays flat, and the file
/// is cut back to its last whole statement when the run ends before it.
struct SqlExport {
  textfile::TextFile file;
  std::string area;

  /// Takes the area name of every statement, then opens the SQL output
  /// (kSqlFileName in a run) for appending, an existing file in any letter
  /// case in a run with a drive map, and creates it when missing; it is never
  /// emptied. After a failure it holds whole statements only: those of
  /// earlier runs and those of this run written before the failure.
  void Open(std::string_view file_name, std::string_view area_name,
            const dosname::DriveMap& drives);
  /// Makes an entry line the pending entry, its name as in the listing and
  /// its size trimmed; its description starts with the line's converted
  /// description and "<br>".
  void TakeEntry(std::string_view entry_name, std::string_view entry_size,
                 std::string_view entry_date,
                 std::string_view converted_description,
                 textfile::Bounds bounds = textfile::Bounds::kExact);
  /// Adds a continuation line: its converted description and "<br>", or two
  /// "<br>" when the line has no description (the conversion never empties
  /// a description that has text). Lines in front of the first entry belong
  /// to a statement of their own with empty name, size and date.
  void AddContinuation(std::string_view converted_description,
                       textfile::Bounds bounds = textfile::Bounds::kExact);
  /// Writes the pending entry's statement and a line end. With no entry
  /// taken since the last statement the statement has empty name, size,
  /// date and description.
  void WritePending();
  /// The description value of the pending statement as far as it is
  /// written and still held in memory, escaped: all of it while the
  /// statement is shorter than a block. Empty when no statement is
  /// pending.
  std::string_view PendingDescription();
  void Close();

 private:
  // The statement's front up to the opening quote of its description.
  void Start(std::string_view entry_name, std::string_view entry_size,
             std::string_view entry_date, textfile::Bounds bounds);
  template <textfile::Bounds bounds>
  void StartWith(std::string_view entry_name, std::string_view entry_size,
                 std::string_view entry_date);
  // Room for `size` more bytes of the statement; gives where they go.
  char* Extend(std::size_t size);
  // Marks the bytes up to `end` (got from Extend) as written.
  void Extended(char* end);

  // The pending statement: whether there is one, its bytes held in the room
  // of the write buffer (those in front of them are part of the file
  // already), and where its description value starts among them.
  bool pending_ = false;
  std::size_t statement_size_ = 0;
  std::size_t description_start_ = 0;
  char* room_ = nullptr;  // the room as the last Extend gave it
  // The front of every statement up to the name, padded, and the area it
  // was made for.
  std::string front_;
  std::size_t front_size_ = 0;
  std::string front_area_;
};

}  // namespace pagegen
