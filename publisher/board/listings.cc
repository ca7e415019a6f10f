// What the publisher reads from a PCBoard listing.
#include "publisher/board/listings.h"

#include "common/linecursor.h"
#include "pagegen/columns.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"
#include "pagegen/pagenav.h"
#include "pagegen/rowid.h"
#include "pagegen/rows.h"

namespace publisher {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(char tens, char ones) {
  return (tens == ' ' ? 0 : tens - '0') * 10 + (ones - '0');
}

// A page shows no trailing blanks of a description line, so the site's
// other texts of it leave them out.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A continuation line's description added to the entry it belongs to.
void AddContinuation(std::string_view line, pagegen::CodePage code_page,
                     NewFile* open_new, ListedFile* open_listed) {
  const std::string_view columns = pagegen::DescriptionColumns(line);
  if (open_listed != nullptr) {
    open_listed->description += '\n';
    open_listed->description += WithoutTrailingBlanks(columns);
  }
  if (open_new != nullptr) {
    open_new->description += "\r\n";
    std::string converted = pagegen::ConvertDescription(columns, code_page);
    pagegen::LinkFirstAddress(converted);
    open_new->description += converted;
    open_new->raw_description += '\n';
    open_new->raw_description += WithoutTrailingBlanks(columns);
  }
}

// How the entries of a listing are taken.
struct EntryRules {
  std::string_view download_prefix;
  bool upper_case_links;
  long new_since;
  pagegen::CodePage code_page;
  bool list_every_file;
};

// Where the entries fall on the area's pages: the page of the entry read
// last and the ids given on it so far.
struct PagePlace {
  std::uint32_t rows_per_page = 0;
  std::uint64_t page = 1;
  pagegen::PageRowIds ids;
};

// The entry whose continuation lines come next, as kept.
struct OpenEntry {
  NewFile* new_file = nullptr;
  ListedFile* listed = nullptr;
};

// What the cells of an area page's row start hold:
// "<tr><td>NAME</td><td>SIZE</td><td>DATE</td><td>". Size and date are
// escaped and hold no "<"; the name's link holds the operator's download
// prefix, which may, so the cells are split from the right.
void SplitRowStart(std::string_view row_start, NewFile& file) {
  constexpr std::string_view kFirst = "<tr><td>";
  constexpr std::string_view kBetween = "</td><td>";
  std::string_view cells = row_start.substr(
      kFirst.size(), row_start.size() - kFirst.size() - kBetween.size());
  const std::size_t date_at = cells.rfind(kBetween);
  file.date_html = std::string(cells.substr(date_at + kBetween.size()));
  cells = cells.substr(0, date_at);
  const std::size_t size_at = cells.rfind(kBetween);
  file.size_html = std::string(cells.substr(size_at + kBetween.size()));
  file.name_html = std::string(cells.substr(0, size_at));
}

// An entry line counted, and kept where the rules say so.
OpenEntry AddEntry(const pagegen::LineFields& fields, const EntryRules& rules,
                   PagePlace& place, AreaSummary& summary) {
  OpenEntry open;
  // Every entry's id counts towards the ids of those after it on its page.
  const std::uint64_t page =
      pagegen::PageOfEntry(summary.files, place.rows_per_page);
  if (page != place.page) {
    place.ids.Clear();
    place.page = page;
  }
  std::string row_id = place.ids.Next(fields.name);
  ++summary.files;
  const std::uint64_t size = SizeValue(fields.size);
  summary.total_size += size;
  const std::optional<ListingDate> date = ParseListingDate(fields.date);
  if (rules.list_every_file) {
    open.listed = &summary.listed.emplace_back();
    open.listed->name = std::string(fields.name);
    open.listed->size = size;
    open.listed->days = date ? date->days : 0;
    open.listed->description = WithoutTrailingBlanks(fields.description);
    open.listed->page = page;
    open.listed->row_id = row_id;
  }
  if (!date) return open;
  if (!summary.newest || date->days > summary.newest->days) {
    summary.newest = date;
    summary.newest_text = std::string(fields.date);
  }
  if (date->days < rules.new_since) return open;
  NewFile& file = summary.new_files.emplace_back();
  file.date = *date;
  SplitRowStart(pagegen::RowStart(rules.download_prefix, rules.upper_case_links,
                                  fields, rules.code_page),
                file);
  file.description =
      pagegen::ConvertDescription(fields.description, rules.code_page);
  pagegen::LinkFirstAddress(file.description);
  file.name = std::string(fields.name);
  file.size = size;
  file.raw_description = WithoutTrailingBlanks(fields.description);
  file.page = page;
  file.row_id = std::move(row_id);
  open.new_file = &file;
  return open;
}

}  // namespace

long DaysFromCivil(int year, int month, int day) {
  // The proleptic Gregorian day count of Howard Hinnant's algorithm.
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  const long day_of_year =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

std::optional<ListingDate> ParseListingDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  if (!(text[0] == ' ' || IsDigit(text[0])) || !IsDigit(text[1]) ||
      !IsDigit(text[3]) || !IsDigit(text[4]) || !IsDigit(text[6]) ||
      !IsDigit(text[7])) {
    return std::nullopt;
  }
  ListingDate date;
  date.month = TwoDigits(text[0], text[1]);
  date.day = TwoDigits(text[3], text[4]);
  const int year = TwoDigits(text[6], text[7]);
  date.year = year >= 80 ? 1900 + year : 2000 + year;
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
    return std::nullopt;
  }
  date.days = DaysFromCivil(date.year, date.month, date.day);
  return date;
}

bool IsEntryShaped(std::string_view line) {
  if (line.size() < 31 || line[0] == ' ') return false;
  // The name: printable characters only, so a tab or a control byte in
  // column 1 is no name.
  std::size_t name_end = 0;
  while (name_end < line.size() &&
         static_cast<unsigned char>(line[name_end]) > ' ') {
    ++name_end;
  }
  if (name_end > 12) return false;
  for (std::size_t i = name_end; i < 13; ++i) {
    if (line[i] != ' ') return false;
  }
  // Size: columns 14-21, blanks then digits up to column 21.
  std::size_t i = 13;
  while (i < 21 && line[i] == ' ') ++i;
  if (i == 21) return false;
  for (; i < 21; ++i) {
    if (!IsDigit(line[i])) return false;
  }
  if (line[21] != ' ' || line[22] != ' ') return false;
  return ParseListingDate(line.substr(23, 8)).has_value();
}

std::uint64_t SizeValue(std::string_view size_field) {
  while (!size_field.empty() && size_field.back() == ' ') {
    size_field.remove_suffix(1);
  }
  if (size_field.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : size_field) {
    if (!IsDigit(c)) return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

AreaSummary SummarizeListing(std::string_view listing, int header_lines,
                             std::string_view download_prefix,
                             bool upper_case_links, long new_since,
                             pagegen::CodePage code_page, bool list_every_file,
                             std::uint32_t rows_per_page) {
  AreaSummary summary;
  // The area page writes the prefix as it stands; new.htm never lets it
  // out of its link.
  const std::string prefix = PrefixInAttribute(download_prefix);
  const EntryRules rules{prefix, upper_case_links, new_since, code_page,
                         list_every_file};
  PagePlace place;
  place.rows_per_page = rows_per_page;
  textfile::LineCursor lines(listing, textfile::Dialect::kPageGen);
  // The header lines are skipped without a test for the end, as quilldex
  // skips them.
  for (int i = 0; i < header_lines; ++i) lines.ReadLineView();
  OpenEntry open;  // the entry whose lines are being read
  while (!lines.AtEnd()) {
    const std::string_view line = lines.ReadLineView();
    // A continuation line only matters to an open entry, and then only its
    // description, so only an entry line is split whole.
    if (pagegen::IsContinuationLine(line)) {
      AddContinuation(line, code_page, open.new_file, open.listed);
    } else {
      open = AddEntry(pagegen::SplitLine(line), rules, place, summary);
    }
  }
  return summary;
}

std::string RowAddress(std::string_view area_page, const NewFile& file) {
  return pagegen::PagePartName(area_page, file.page) + "#" + file.row_id;
}

std::string RowAddress(std::string_view area_page, const ListedFile& file) {
  if (file.row_id.empty()) return pagegen::PagePartName(area_page, file.page);
  return pagegen::PagePartName(area_page, file.page) + "#" + file.row_id;
}

std::optional<int> CountHeaderLines(std::string_view listing) {
  textfile::LineCursor lines(listing, textfile::Dialect::kPageGen);
  for (int count = 0; count <= 255 && !lines.AtEnd(); ++count) {
    if (IsEntryShaped(lines.ReadLineView())) return count;
  }
  return std::nullopt;
}

std::string PrefixInAttribute(std::string_view prefix) {
  std::string out;
  out.reserve(prefix.size());
  for (char c : prefix) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace publisher
