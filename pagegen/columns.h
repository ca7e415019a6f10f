// Column split and classification of one PCBoard file-list line.
#pragma once

#include <string_view>

namespace pagegen {

/// The fields of one file-list line, each a view into the line.
struct LineFields {
  std::string_view name;         // up to the first blank
  std::string_view size;         // columns 14-21, leading codes 0-32 removed
  std::string_view date;         // columns 24-31 as they stand
  std::string_view description;  // column 34 to the end
};

/// Splits one file-list line into its fixed columns (counted from 1). The
/// name is the text in front of the first blank (the whole line when it holds
/// none, empty when it starts with a blank). Size, date and description come
/// from fixed columns that never move: a name longer than 12 characters runs
/// into the size. A line shorter than a field's first column gives an empty
/// field, a line ending inside a field gives the part that is there.
LineFields SplitLine(std::string_view line);

/// The description alone (column 34 to the end), all that a continuation
/// line gives.
std::string_view DescriptionColumns(std::string_view line);

/// A line that starts with a blank continues the description of the entry
/// above it; so does an empty line, a blank line inside a description being
/// what the uploader meant. Anything else, a tab included, starts an entry.
inline bool IsContinuationLine(std::string_view line) {
  return line.empty() || line.front() == ' ';
}

}  // namespace pagegen
