// Line and listing builders: text lines joined the way the programs write
// them, file-list entry and continuation lines in PCBoard's columns, and a
// page split back into its lines.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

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
std::size_t CountOf(std::string_view text, std::string_view part);

/// One file-list entry line in PCBoard's columns: name in 1-12, size
/// right-aligned ending in 21, date in 24-31, description from 34.
std::string Entry(std::string_view name, std::string_view size,
                  std::string_view date, std::string_view description);

/// One continuation line: 31 blanks, "|", a blank, text from column 34.
std::string Continuation(std::string_view text);

/// The page's lines, split at CR LF; a text not ending in CR LF gives its
/// last piece as a line too.
std::vector<std::string> PageLines(const std::string& page);

}  // namespace testsupport
