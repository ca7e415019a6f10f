// Column split and classification of one PCBoard file-list line.
#include "pagegen/columns.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "common/byteblock.h"

namespace pagegen {

namespace {

// Columns counted from 1, both ends included; 0 for "to the end".
std::string_view Columns(std::string_view line, std::size_t first,
                         std::size_t last) {
  // An empty field still points into the line, so that what follows the
  // line may be read behind it as behind any other field.
  if (line.size() < first) return {line.data() + line.size(), 0};
  const std::size_t start = first - 1;
  const std::size_t left = line.size() - start;
  const std::size_t count = last == 0 ? left : std::min(left, last - start);
  return {line.data() + start, count};
}

std::string_view WithoutLeadingControls(std::string_view text) {
  std::size_t skip = 0;
  while (skip < text.size() && static_cast<unsigned char>(text[skip]) <= 32) {
    ++skip;
  }
  return {text.data() + skip, text.size() - skip};
}

// The blank is near the front of almost every line: the first 16 bytes are
// looked at in one block, and a plain loop is cheaper than a library search
// for the rest.
std::size_t FirstBlank(std::string_view line) {
  std::size_t blank = 0;
  if constexpr (byteblock::kNative) {
    if (line.size() >= 16) {
      const auto bits = byteblock::HighBits(byteblock::Equal(
          byteblock::Load(line.data()), byteblock::Repeat(' ')));
      if (bits != 0) return static_cast<std::size_t>(std::countr_zero(bits));
      blank = 16;
    }
  }
  while (blank < line.size() && line[blank] != ' ') ++blank;
  return blank;
}

// Columns 14-21 without their leading codes 0-32; in one block when the line
// goes on far enough behind them.
std::string_view SizeColumns(std::string_view line) {
  if constexpr (byteblock::kNative) {
    constexpr std::size_t kFirst = 13;  // column 14
    constexpr std::size_t kWidth = 8;
    if (line.size() >= kFirst + 16) {
      const byteblock::Block block = byteblock::Load(line.data() + kFirst);
      const byteblock::Block control = byteblock::Equal(
          byteblock::MinUnsigned(block, byteblock::Repeat(32)), block);
      const auto text = ~byteblock::HighBits(control) & ((1u << kWidth) - 1);
      const std::size_t skip =
          text == 0 ? kWidth : static_cast<std::size_t>(std::countr_zero(text));
      return {line.data() + kFirst + skip, kWidth - skip};
    }
  }
  return WithoutLeadingControls(Columns(line, 14, 21));
}

}  // namespace

LineFields SplitLine(std::string_view line) {
  LineFields fields;
  const std::size_t blank = FirstBlank(line);
  fields.name = {line.data(), blank};
  fields.size = SizeColumns(line);
  fields.date = Columns(line, 24, 31);
  fields.description = DescriptionColumns(line);
  return fields;
}

std::string_view DescriptionColumns(std::string_view line) {
  return Columns(line, 34, 0);
}

}  // namespace pagegen
