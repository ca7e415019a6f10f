// Byte-by-byte text mapping for the per-line text functions: each byte
// becomes up to eight bytes through a 256-entry table, and words of eight
// ordinary bytes take a fast path. Used for the description conversion and
// for the HTML forms of names, sizes and dates.
#pragma once

#include <array>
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

// Words of eight bytes. Every operation works on each byte on its own,
// whatever the byte order of the machine.
inline constexpr std::size_t kWordSize = 8;
inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

/// Nonzero exactly when some byte of the word is zero.
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

/// True when some byte has a code of 128 or more or is one of the four
/// HTML-special characters " & < >: such a word goes through the table. One
/// test without branches, as most words of a listing are ordinary.
inline bool HasHighOrHtmlSpecial(std::uint64_t word) {
  return ((word & kHighBits) | ZeroBytes(word ^ (kOnes * '"')) |
          ZeroBytes(word ^ (kOnes * '&')) | ZeroBytes(word ^ (kOnes * '<')) |
          ZeroBytes(word ^ (kOnes * '>'))) != 0;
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

/// Appends `text` mapped through `table`. A word of eight bytes none of which
/// is high or HTML-special is copied at once, changed by `word_map`, which
/// must agree with the table on such bytes.
template <std::uint64_t (*word_map)(std::uint64_t)>
void AppendMapped(std::string& out, std::string_view text, const Table& table) {
  const char* in = text.data();
  const char* const end = in + text.size();
  // The room behind `next` stays at no less than the input left plus one
  // whole table entry (kLongestOutput): an ordinary word keeps it so, and
  // before a word goes through the table the room is made large enough for
  // every byte of it to become a whole entry.
  // One word's worth of whole entries on top, so that short texts (names,
  // sizes, dates) never need to grow.
  std::size_t used = out.size();
  out.resize(used + text.size() + kWordSize * kLongestOutput);
  char* next = out.data() + used;
  char* limit = out.data() + out.size();
  while (in != end) {
    const std::size_t left = static_cast<std::size_t>(end - in);
    std::size_t table_bytes = left;
    if (left >= kWordSize) {
      std::uint64_t word;
      std::memcpy(&word, in, kWordSize);
      if (!HasHighOrHtmlSpecial(word)) {
        word = word_map(word);
        std::memcpy(next, &word, kWordSize);
        next += kWordSize;
        in += kWordSize;
        continue;
      }
      table_bytes = kWordSize;
    }
    const std::size_t needed =
        left + (kLongestOutput - 1) * table_bytes + kLongestOutput;
    if (static_cast<std::size_t>(limit - next) < needed) {
      used = static_cast<std::size_t>(next - out.data());
      out.resize(used + needed + 32 * kLongestOutput);
      next = out.data() + used;
      limit = out.data() + out.size();
    }
    for (const char* const table_end = in + table_bytes; in != table_end;
         ++in) {
      const Output& output = table[static_cast<unsigned char>(*in)];
      std::memcpy(next, output.text, kLongestOutput);
      next += output.length;
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

}  // namespace pagegen::bytemap
