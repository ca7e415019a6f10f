// Pages of a big area: page names and the lines that lead between them.
#include "pagegen/pagenav.h"

#include <algorithm>

#include "pagegen/names.h"

namespace pagegen {

namespace {

// Where the last component of a name begins: behind its last "/", "\" or
// drive ":".
std::size_t LastComponentStart(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The page's name as a link from a page in the same folder, made safe for
// an attribute value.
std::string LinkTarget(std::string_view first_name, std::uint64_t page) {
  const std::string name = PagePartName(first_name, page);
  return EscapeHtml(std::string_view(name).substr(LastComponentStart(name)));
}

std::string Link(std::string_view first_name, std::uint64_t page,
                 std::string_view text) {
  return "<a href=\"" + LinkTarget(first_name, page) + "\">" +
         std::string(text) + "</a>";
}

}  // namespace

std::uint64_t PageCount(std::uint64_t entries, std::uint32_t rows_per_page) {
  if (rows_per_page == 0 || entries == 0) return 1;
  return (entries + rows_per_page - 1) / rows_per_page;
}

std::uint64_t PageOfEntry(std::uint64_t entry_index,
                          std::uint32_t rows_per_page) {
  return rows_per_page == 0 ? 1 : entry_index / rows_per_page + 1;
}

std::string PagePartName(std::string_view first_name, std::uint64_t page) {
  if (page <= 1) return std::string(first_name);
  const std::size_t dot = first_name.rfind('.');
  const std::size_t stem_end =
      dot == std::string_view::npos || dot < LastComponentStart(first_name)
          ? first_name.size()
          : dot;
  return std::string(first_name.substr(0, stem_end)) + "-" +
         std::to_string(page) + std::string(first_name.substr(stem_end));
}

std::vector<std::uint64_t> ShownPageNumbers(std::uint64_t page,
                                            std::uint64_t pages) {
  std::vector<std::uint64_t> shown = {1, pages};
  for (std::uint64_t step = 1; step <= pages; step *= 10) {
    const std::uint64_t near = page / step * step;
    for (int i = -3; i <= 3; ++i) {
      const std::uint64_t distance = static_cast<std::uint64_t>(i < 0 ? -i : i);
      if (i < 0 && near < distance * step) continue;
      const std::uint64_t number =
          i < 0 ? near - distance * step : near + distance * step;
      const std::uint64_t away = number > page ? number - page : page - number;
      if (number >= 1 && number <= pages && away <= 3 * step) {
        shown.push_back(number);
      }
    }
    if (step > pages / 10) break;  // the next step would overflow or exceed
  }
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  return shown;
}

std::vector<std::string> PageNavigationLines(std::string_view first_name,
                                             std::uint64_t page,
                                             std::uint64_t pages) {
  const std::string page_of = "<p class=\"pages\">Page " +
                              std::to_string(page) + " of " +
                              std::to_string(pages) + "</p>";
  const bool first = page == 1;
  const bool last = page == pages;
  std::string links = "<p class=\"pages\">";
  links += first ? "First" : Link(first_name, 1, "First");
  links += " ";
  links += first ? "Previous" : Link(first_name, page - 1, "Previous");
  links += " ";
  links += last ? "Next" : Link(first_name, page + 1, "Next");
  links += " ";
  links += last ? "Last" : Link(first_name, pages, "Last");
  links += " &middot;";
  std::uint64_t before = 0;
  for (const std::uint64_t number : ShownPageNumbers(page, pages)) {
    if (before != 0 && number != before + 1) links += " &hellip;";
    const std::string text = std::to_string(number);
    links += " ";
    links += number == page ? "<strong>" + text + "</strong>"
                            : Link(first_name, number, text);
    before = number;
  }
  links += "</p>";
  return {page_of, links};
}

}  // namespace pagegen
