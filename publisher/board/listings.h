// What the publisher reads from a PCBoard listing for its own pages and its
// checks: entry shapes, listing dates, and one pass that sums up an area.
// Lines are split, classified and converted by the page generator's own
// functions, so these pages agree with the area pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pagegen/codepage.h"

namespace publisher {

/// A listing date as a day count (days since 1970-01-01) and its parts.
struct ListingDate {
  int year = 0, month = 0, day = 0;
  long days = 0;
};

/// Reads a listing date "MM-DD-YY" (8 characters, the month may be padded
/// with a blank: " 3-02-94"). Two-digit years 80-99 are 19xx, 00-79 are
/// 20xx. Month 1-12 and day 1-31, else nothing.
std::optional<ListingDate> ParseListingDate(std::string_view text);

/// Days since 1970-01-01 of a calendar date.
long DaysFromCivil(int year, int month, int day);

/// True when the line has the shape of a PCBoard entry: a name of 1 to 12
/// characters without blanks from column 1 and blanks up to column 13, a
/// size of digits ending in column 21 (blanks in front), blanks in columns
/// 22-23 and a date MM-DD-YY in columns 24-31.
bool IsEntryShaped(std::string_view line);

/// The size of an entry as a number: the digits of the size field, 0 when
/// it holds anything else.
std::uint64_t SizeValue(std::string_view size_field);

/// How the board pages show one file: what the area page's own cells for
/// name, size and date hold, and its description block; and the listing's
/// own bytes for the feed.
struct NewFile {
  ListingDate date;
  std::string name_html;        // <a href="...">name</a>
  std::string size_html;        // the size as the area page writes it
  std::string date_html;        // the date as the area page writes it
  std::string description;      // converted lines joined by CR LF
  std::string name;             // as the listing has it
  std::uint64_t size = 0;       // SizeValue of its size field
  std::string raw_description;  // the listing's lines joined by "\n"
  std::uint64_t page = 1;       // the area's page that holds its row
  std::string row_id;           // its row's id on that page
  bool on_board = true;         // false: the download folder does not hold it
  std::string file_page;        // --file-pages: its page, "files/3/NAME.htm"
};

/// One entry of a listing as the listing has it, for the search data.
struct ListedFile {
  std::string name;
  std::uint64_t size = 0;   // SizeValue of its size field
  long days = 0;            // its listing date; 0 when it has none
  std::string description;  // the description columns of its lines, each
                            // without trailing blanks, joined by "\n"
  bool on_board = true;     // false: the download folder does not hold it
  std::uint64_t page = 1;   // the area's page that holds its row
  std::string row_id = {};  // its row's id on that page
  // --file-pages: the name its page was made under (files/N/NAME.htm, the
  // name as the download folder has it); empty when it has no page.
  std::string file_page = {};
};

/// An area's listing summed up, as its page shows it.
struct AreaSummary {
  std::uint64_t files = 0;       // entry lines
  std::uint64_t total_size = 0;  // sum of their sizes
  std::optional<ListingDate> newest;
  std::string newest_text;  // the newest date as the listing writes it
  std::vector<NewFile> new_files;
  std::vector<ListedFile> listed;  // every entry, when asked for
};

/// Reads the listing (its bytes, read as quilldex reads them) once after its
/// header lines: every entry line counts as a file (as it gets a row on the
/// page); entries dated on or after `new_since` (a day count) are kept with
/// what their row cells hold and their converted description, made in the code
/// page as quilldex makes them, and the page of `rows_per_page` rows (0: one
/// page) and the row id that quilldex gives their row. With
/// `list_every_file` each entry is also kept in `listed`.
AreaSummary SummarizeListing(std::string_view listing, int header_lines,
                             std::string_view download_prefix,
                             bool upper_case_links, long new_since,
                             pagegen::CodePage code_page,
                             bool list_every_file = false,
                             std::uint32_t rows_per_page = 0);

/// The address of a new file's row from its area's page: the page of the
/// area that holds it and its id, "7-2.htm#f-NEWTOOL.ZIP".
std::string RowAddress(std::string_view area_page, const NewFile& file);
/// The same of a listed file; its page alone when its row has no id.
std::string RowAddress(std::string_view area_page, const ListedFile& file);

/// The number of lines in front of the first entry-shaped line among the
/// first 256 lines of a listing; nothing when there is none.
std::optional<int> CountHeaderLines(std::string_view listing);

/// The download prefix (the operator's HTML, which the area pages write as
/// it stands) for a link in double quotes on a board page: `"`, `<` and `>`
/// as character references, so that no prefix can end the attribute or
/// start markup; `&` and the references it begins stay as written.
std::string PrefixInAttribute(std::string_view prefix);

}  // namespace publisher
