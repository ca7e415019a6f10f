// Page names of areas in pages that meet.
#include "publisher/board/page_clash.h"

#include <limits>
#include <unordered_map>

#include "common/platform.h"
#include "pagegen/pagenav.h"
#include "publisher/board/board_files.h"
#include "publisher/board/listings.h"

namespace publisher {

namespace {

// The number of pages the area's listing makes at --rows-per-page: every
// entry line is a row, as on its page. A listing that cannot be read makes
// none here (its area fails on its own).
std::uint64_t PagesOf(const Settings& settings, const BoardArea& area) {
  // Each early return here gives 0 pages and reports nothing. The caller compares with a later
  // page's number, which is 2 or more, so 0 can't refuse an area.
  if (area.listing.empty()) return 0;
  const platform::EntryInfo entry = platform::Inspect(area.listing, true);
  if (entry.error != 0 || entry.kind != platform::Kind::kFile) return 0;
  const Result<std::string> bytes = ReadWholeFile(area.listing, area.listing);
  if (!bytes.ok()) return 0;
  // The area's own header count holds unless headers are counted automatically. It also stays in
  // force when counting gives no value.
  int header_lines = area.file.desc.header_line_count;
  if (settings.options.headers == HeaderMode::kAuto) {
    header_lines = CountHeaderLines(*bytes).value_or(header_lines);
  }
  // Only the file count of this summary is used, so the download prefix, link case and day limit
  // passed here have no bearing on the result.
  const AreaSummary summary =
      SummarizeListing(*bytes, header_lines, "", false,
                       std::numeric_limits<long>::max(), settings.code_page);
  return pagegen::PageCount(summary.files, static_cast<std::uint32_t>(
                                               settings.options.rows_per_page));
}

}  // namespace

std::string PageKey(std::string_view page) {
  std::string key = WithSlashes(page);
  // Only the 26 ASCII letters are folded. Names that differ in the case of a letter above byte 127
  // keep different keys.
  if (platform::NamesIgnoreCase()) {
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return key;
}

// Splits the name at its last dash. For "a/7-2.htm" start is 2, dash 3 and stem_end 5, so the
// digits are "2" and the first name is "a/7.htm".
std::optional<LaterPage> AsLaterPage(std::string_view page) {
  const std::size_t folder = page.find_last_of("/\\:");
  const std::size_t start = folder == std::string_view::npos ? 0 : folder + 1;
  const std::size_t dot = page.rfind('.');
  // A dot before the base name belongs to a folder: "v1.0/7-2" has no extension, and its stem runs
  // to the end.
  const std::size_t stem_end =
      dot == std::string_view::npos || dot < start ? page.size() : dot;
  const std::size_t dash = page.rfind('-', stem_end);
  // The test for a missing number comes before page[dash + 1] is read, which keeps the index in
  // range. At most 18 digits pass, so the sum below can't overflow 64 bits.
  if (dash == std::string_view::npos || dash < start || dash + 1 >= stem_end ||
      page[dash + 1] == '0' || stem_end - dash > 19) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  for (char c : page.substr(dash + 1, stem_end - dash - 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // "7-1.htm" is a name of its own, because the first page carries the plain name.
  if (number < 2) return std::nullopt;
  LaterPage later{
      std::string(page.substr(0, dash)) + std::string(page.substr(stem_end)),
      number};
  // Only a name that paging gives back as it is.
  if (pagegen::PagePartName(later.first, number) != page) return std::nullopt;
  return later;
}

void RefusePageClashes(const Settings& settings, Board& board) {
  // Filled for the whole board before any clash is looked for, so a clash is found whichever of
  // the two areas comes first.
  std::unordered_map<std::string, std::size_t> owner;  // key: area index
  for (std::size_t i = 0; i < board.areas.size(); ++i) {
    const BoardArea& area = board.areas[i];
    if (area.file.state != AreaFileState::kWhole) continue;
    const std::string key = PageKey(area.file.desc.page_file_name);
    // Keys are noted even for areas that already have a problem, but only an area without one can
    // own pages. If two areas share a key, emplace keeps the first.
    board.page_keys.insert(key);
    if (area.problem.empty()) owner.emplace(key, i);
  }
  // This return must stay after the loop above, since page_keys is filled with or without paging.
  if (settings.options.rows_per_page <= 0) return;
  for (BoardArea& area : board.areas) {
    if (!area.problem.empty()) continue;
    const std::string& page = area.file.desc.page_file_name;
    const std::optional<LaterPage> later = AsLaterPage(page);
    if (!later) continue;
    const auto first = owner.find(PageKey(later->first));
    if (first == owner.end()) continue;
    const BoardArea& other = board.areas[first->second];
    const std::uint64_t pages = PagesOf(settings, other);
    // A listing that makes 3 pages clashes with "7-2.htm" and "7-3.htm", while "7-4.htm" passes.
    if (pages < later->page) continue;
    area.problem = "page name \"" + page + "\" is also page " +
                   std::to_string(later->page) + " of area " +
                   std::to_string(other.number) + ", whose listing makes " +
                   std::to_string(pages) + " pages at --rows-per-page " +
                   std::to_string(settings.options.rows_per_page);
  }
}

}  // namespace publisher
