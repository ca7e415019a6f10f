// The page title made safe for the page: escaping that keeps references.
#include "pagegen/title.h"

#include <algorithm>

#include "pagegen/entity_names.h"
#include "pagegen/names.h"

namespace pagegen {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Length of `first` followed by 1 to `most` characters for which `is_part`
// holds and a ";", at the start of `text`; 0 when it is not there.
std::size_t RunThenSemicolon(std::string_view text, std::size_t first,
                             std::size_t most, bool (*is_part)(char)) {
  std::size_t end = first;
  while (end < text.size() && end - first < most && is_part(text[end])) ++end;
  if (end == first || end >= text.size() || text[end] != ';') return 0;
  return end + 1;
}

}  // namespace

std::size_t ReferenceLength(std::string_view text) {
  if (text.size() < 3 || text[0] != '&') return 0;
  if (text[1] == '#') {
    if (text[2] == 'x' || text[2] == 'X') {
      return RunThenSemicolon(text, 3, 6, IsHexDigit);
    }
    return RunThenSemicolon(text, 2, 7, IsDigit);
  }
  const std::size_t length = RunThenSemicolon(text, 1, 8, IsLetterOrDigit);
  if (length == 0) return 0;
  const std::string_view name = text.substr(1, length - 2);
  return std::binary_search(std::begin(kHtmlEntityNames),
                            std::end(kHtmlEntityNames), name)
             ? length
             : 0;
}

std::string TitleHtml(std::string_view title, CodePage code_page) {
  std::string out;
  // Runs between the references are escaped whole; a reference is copied.
  std::size_t run_start = 0;
  for (std::size_t i = title.find('&'); i != std::string_view::npos;
       i = title.find('&', i + 1)) {
    const std::size_t length = ReferenceLength(title.substr(i));
    if (length == 0) continue;
    AppendEscapedHtml(out, title.substr(run_start, i - run_start), code_page);
    out.append(title.substr(i, length));
    run_start = i + length;
    i = run_start - 1;
  }
  AppendEscapedHtml(out, title.substr(run_start), code_page);
  return out;
}

}  // namespace pagegen
