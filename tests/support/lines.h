// Line and listing builders: text lines joined the way the programs write
// them, file-list entry and continuation lines in PCBoard's columns, and a
// page split back into its lines.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

/// Lines joined with CR LF after each, as the programs write them: a braced
/// list of texts, or a vector of strings.
template <typename Lines = std::initializer_list<std::string_view>>
std::string CrLfLines(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

/// How often `part` stands in `text`, counting only occurrences that do not
/// overlap.
inline std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace e2e

namespace pagetest {

using e2e::CrLfLines;

/// One file-list entry line in PCBoard's columns: name in 1-12, size
/// right-aligned ending in 21, date in 24-31, description from 34.
inline std::string Entry(std::string_view name, std::string_view size,
                         std::string_view date, std::string_view description) {
  std::string line(name);
  if (line.size() < 13) line.resize(13, ' ');
  if (size.size() < 8) line.append(8 - size.size(), ' ');
  line.append(size);
  line.append("  ");
  line.append(date);
  line.append("  ");
  line.append(description);
  return line;
}

/// One continuation line: 31 blanks, "|", a blank, text from column 34.
inline std::string Continuation(std::string_view text) {
  return std::string(31, ' ') + "| " + std::string(text);
}

/// The page's lines, split at CR LF; a text not ending in CR LF gives its
/// last piece as a line too.
inline std::vector<std::string> PageLines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = page.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(page.substr(start));
      break;
    }
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace pagetest
