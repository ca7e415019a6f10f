// Column split and classification of one PCBoard file-list line.
#include "pagegen/columns.h"

#include <cstddef>

namespace pagegen {

namespace {

// Columns counted from 1, both ends included; 0 for "to the end".
std::string_view Columns(std::string_view line, std::size_t first,
                         std::size_t last) {
  if (line.size() < first) return {};
  const std::size_t count =
      last == 0 ? std::string_view::npos : last - first + 1;
  return line.substr(first - 1, count);
}

std::string_view WithoutLeadingControls(std::string_view text) {
  std::size_t skip = 0;
  while (skip < text.size() && static_cast<unsigned char>(text[skip]) <= 32) {
    ++skip;
  }
  return text.substr(skip);
}

}  // namespace

LineFields SplitLine(std::string_view line) {
  LineFields fields;
  // The blank is near the front of almost every line: a plain loop is
  // cheaper than a library search here.
  std::size_t blank = 0;
  while (blank < line.size() && line[blank] != ' ') ++blank;
  fields.name = line.substr(0, blank);
  fields.size = WithoutLeadingControls(Columns(line, 14, 21));
  fields.date = Columns(line, 24, 31);
  fields.description = DescriptionColumns(line);
  return fields;
}

std::string_view DescriptionColumns(std::string_view line) {
  return Columns(line, 34, 0);
}

bool IsContinuationLine(std::string_view line) {
  return line.empty() || line.front() == ' ';
}

}  // namespace pagegen
