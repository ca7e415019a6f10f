// Column split and classification of one PCBoard file-list line.
#include "pagegen/columns.h"

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The blank is near the front of almost every line: the first 16 bytes are
// looked at in one block, and a plain loop is cheaper than a library search
// for the rest.
std::size_t FirstBlank(std::string_view line) {
  std::size_t blank = 0;
#if defined(__SSE2__)
  if (line.size() >= 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
    const auto bits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
    if (bits != 0) return static_cast<std::size_t>(std::countr_zero(bits));
    blank = 16;
  }
#endif
  while (blank < line.size() && line[blank] != ' ') ++blank;
  return blank;
}

}  // namespace

LineFields SplitLine(std::string_view line) {
  LineFields fields;
  const std::size_t blank = FirstBlank(line);
  fields.name = line.substr(0, blank);
  fields.size = WithoutLeadingControls(Columns(line, 14, 21));
  fields.date = Columns(line, 24, 31);
  fields.description = DescriptionColumns(line);
  return fields;
}

std::string_view DescriptionColumns(std::string_view line) {
  return Columns(line, 34, 0);
}

}  // namespace pagegen
