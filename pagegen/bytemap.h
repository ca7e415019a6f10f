// Byte-by-byte text mapping for the per-line text functions: each byte
// becomes up to eight bytes through a 256-entry table, and words of eight
// ordinary bytes take a fast path. Used for the description conversion and
// for the HTML forms of names, sizes and dates.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pagegen::bytemap {

inline constexpr std::size_t kLongestOutput = 8;

/// What a byte becomes: the first `length` bytes of `text`. A whole entry is
/// always copied, so each byte is one fixed-size copy without a branch.
struct alignas(16) Output {
  char text[kLongestOutput];
  unsigned char length;
};
using Table = std::array<Output, 256>;

/// A table in which every byte stands for itself.
constexpr Table IdentityTable() {
  Table table{};
  for (int code = 0; code < 256; ++code) {
    table[code].text[0] = static_cast<char>(code);
    table[code].length = 1;
  }
  return table;
}

/// Makes `byte` map to `text` (at most eight bytes).
constexpr void Set(Table& table, unsigned char byte, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) table[byte].text[i] = text[i];
  table[byte].length = static_cast<unsigned char>(text.size());
}

// Words of eight bytes, the first byte of the text in the lowest bits.
static_assert(std::endian::native == std::endian::little,
              "the word-at-a-time paths read the first byte as the lowest");
inline constexpr std::size_t kWordSize = 8;
inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

/// Nonzero exactly when some byte of the word is zero.
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

/// High bit set in each byte that has a code of 128 or more or is one of the
/// four HTML-special characters " & < >: such bytes go through the table.
/// Exact up to the first such byte, which is all that is used of it.
inline std::uint64_t HighOrHtmlSpecial(std::uint64_t word) {
  return (word & kHighBits) | ZeroBytes(word ^ (kOnes * '"')) |
         ZeroBytes(word ^ (kOnes * '&')) | ZeroBytes(word ^ (kOnes * '<')) |
         ZeroBytes(word ^ (kOnes * '>'));
}

/// Also the control bytes 0-31 (the tab among them) and DEL: the bytes that
/// a code page table writes as characters of their own.
inline std::uint64_t NotPlainAscii(std::uint64_t word) {
  const std::uint64_t below_blank = (word - kOnes * 32) & ~word & kHighBits;
  return HighOrHtmlSpecial(word) | below_blank |
         ZeroBytes(word ^ (kOnes * 0x7F));
}

/// High bit of each byte that lies in first..last (first at least 1), for
/// words without high bytes: then no per-byte sum carries into the next byte.
inline std::uint64_t InRange(std::uint64_t word, unsigned char first,
                             unsigned char last) {
  const std::uint64_t at_least_first = word + kOnes * (0x80 - first);
  const std::uint64_t above_last = word + kOnes * (0x7F - last);
  return at_least_first & ~above_last & kHighBits;
}

/// A-Z to a-z in a word without high bytes (the case bit is 0x20).
inline std::uint64_t LowerLetters(std::uint64_t word) {
  return word | (InRange(word, 'A', 'Z') >> 2);
}

/// a-z to A-Z in a word without high bytes.
inline std::uint64_t UpperLetters(std::uint64_t word) {
  return word & ~(InRange(word, 'a', 'z') >> 2);
}

inline std::uint64_t SameLetters(std::uint64_t word) { return word; }

/// Appends `text` mapped through `table`. Ordinary bytes (those `special`
/// does not mark: by default neither high nor HTML-special) are copied eight
/// at a time, changed by `word_map`, which must agree with the table on them;
/// only the other bytes are looked up one by one. `special` must be exact up
/// to the first byte it marks.
template <std::uint64_t (*word_map)(std::uint64_t),
          std::uint64_t (*special_bytes)(std::uint64_t) = HighOrHtmlSpecial>
void AppendMapped(std::string& out, std::string_view text, const Table& table) {
  // The text is mapped in chunks into a buffer that holds a chunk's worst
  // case, every byte a whole entry, and then appended: no room checks and no
  // zero-filling inside the loop. Every write of a word or an entry stays
  // within eight bytes per byte mapped so far, plus one entry.
  constexpr std::size_t kChunk = 64;
  char buffer[kChunk * kLongestOutput + kWordSize];
  while (!text.empty()) {
    const char* in = text.data();
    const char* const end = in + std::min(text.size(), kChunk);
    text.remove_prefix(static_cast<std::size_t>(end - in));
    char* next = buffer;
    const auto look_up = [&next, &table](unsigned char byte) {
      const Output& output = table[byte];
      std::memcpy(next, output.text, kLongestOutput);
      next += output.length;
    };
    while (end - in >= static_cast<std::ptrdiff_t>(kWordSize)) {
      std::uint64_t word;
      std::memcpy(&word, in, kWordSize);
      const std::uint64_t special = special_bytes(word);
      // The bytes in front of the first special one are ordinary. word_map
      // only carries towards later bytes, so they come out right even when
      // a later byte is high.
      const std::size_t ordinary =
          special == 0
              ? kWordSize
              : static_cast<std::size_t>(std::countr_zero(special)) / 8;
      word = word_map(word);
      std::memcpy(next, &word, kWordSize);
      next += ordinary;
      in += ordinary;
      if (ordinary < kWordSize) look_up(static_cast<unsigned char>(*in++));
    }
    while (in != end) look_up(static_cast<unsigned char>(*in++));
    out.append(buffer, static_cast<std::size_t>(next - buffer));
  }
}

}  // namespace pagegen::bytemap
