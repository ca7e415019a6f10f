// Row ids: the anchor of each file's row, made from the file name alone, so
// that a page linking to a file (the publisher's feed, search and new files)
// makes the same id as the page generator does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pagegen {

/// The id of a file's row, a valid HTML 4.01 id (a letter first, then only
/// letters, digits, "-", "_", ":" and "."):
///  1. "f-" first;
///  2. then each byte of the name: a to z as A to Z, A to Z, 0 to 9, "-",
///     "_" and "." as they are, every other byte (":" too) as ":" and its
///     two hex digits in upper case (R&D.ZIP gives f-R:26D.ZIP).
/// HTML 4.01 compares ids ignoring letter case, and so do DOS names: two
/// names give the same id only when they differ in letter case alone, and
/// readme.zip and README.ZIP are the same file.
std::string RowId(std::string_view name);

/// The id of the `occurrence`-th row of a page (counting from 1) whose
/// RowId is `row_id`: the id itself for the first, ":N" and the number
/// behind it for every later one (f-A.ZIP, f-A.ZIP:N2, f-A.ZIP:N3). In a
/// RowId ":" is always followed by two hex digits, so these never meet
/// another name's id, in any letter case.
std::string OccurrenceId(std::string_view row_id, std::uint64_t occurrence);

/// The ids of the rows of one page in page order, each unique on the page.
/// Holds every id of the page until Clear: its memory grows with the rows of
/// one page.
class PageRowIds {
 public:
  /// The id of the next row, for the file `name`.
  std::string Next(std::string_view name);
  /// A new page: every id may be given again.
  void Clear() { seen_.clear(); }

 private:
  std::unordered_map<std::string, std::uint64_t> seen_;  // id, rows with it
};

}  // namespace pagegen
