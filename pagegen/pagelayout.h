// How the rows of an area are laid out on its pages, from the environment:
// QUILLDEX_ROW_IDS gives every file's row an id, QUILLDEX_ROWS_PER_PAGE
// splits a big area into pages. Both are off when not set, and the page is
// then what it always was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagegen {

inline constexpr std::string_view kRowIdsVariable = "QUILLDEX_ROW_IDS";
inline constexpr std::string_view kRowsPerPageVariable =
    "QUILLDEX_ROWS_PER_PAGE";

/// Rows of a page at most.
inline constexpr std::uint32_t kMostRowsPerPage = 1000000000;

struct PageLayout {
  bool row_ids = false;             // every entry's <tr> gets its RowId
  std::uint32_t rows_per_page = 0;  // 0: the whole area on one page
};

/// A value of QUILLDEX_ROW_IDS: not set, empty or "0" is off, "1" is on;
/// anything else is no value.
std::optional<bool> RowIdsOf(const char* value);

/// A value of QUILLDEX_ROWS_PER_PAGE: not set, empty or 0 is 0 (one page);
/// decimal digits alone give their number, at most kMostRowsPerPage;
/// anything else (a sign, a blank, a larger number) is no value.
std::optional<std::uint32_t> RowsPerPageOf(const char* value);

/// The console text of the failure report for a wrong value:
///   QUILLDEX_ROW_IDS is "yes", it takes 0 or 1
///   QUILLDEX_ROWS_PER_PAGE is "-5", it takes a number of rows, 0 for one
///   page
/// (each one line). Control characters of the value show as "?"; the text
/// is cut at 255 characters.
std::string BadRowIdsText(std::string_view value);
std::string BadRowsPerPageText(std::string_view value);

}  // namespace pagegen
