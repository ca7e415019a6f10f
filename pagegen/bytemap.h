// Byte-by-byte text mapping for the per-line text functions: each byte
// becomes up to eight bytes through a 256-entry table. The ordinary bytes
// (below 128 and not one of the four HTML-special characters; in a code page
// not a control byte or DEL either) go through in whole blocks, changed only
// in the case of their letters, 16 at a time with
// SSE2 on x86-64 and eight at a time in a 64-bit word elsewhere (as
// byteblock::kNative says); the other bytes are looked up one by one. Used for
// the description conversion and for the HTML forms of names, sizes and dates.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/byteblock.h"
#include "common/textfile.h"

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

/// What the block paths do to the letters of ordinary bytes.
enum class Letters { kKeep, kLower, kUpper };

/// Which bytes are not ordinary and go through the table one by one: the
/// bytes of 128 or more and the four HTML-special characters, and with
/// kNotPlainAscii also the control bytes 0-31 (the tab among them) and DEL,
/// which a code page table writes as characters of their own.
enum class Specials { kHighOrHtml, kNotPlainAscii };

/// An ordinary byte as the block paths map it.
constexpr char MapOrdinary(char c, Letters letters) {
  if (letters == Letters::kLower && c >= 'A' && c <= 'Z') {
    return static_cast<char>(c - 'A' + 'a');
  }
  if (letters == Letters::kUpper && c >= 'a' && c <= 'z') {
    return static_cast<char>(c - 'a' + 'A');
  }
  return c;
}

constexpr bool IsOrdinary(unsigned char byte, Specials specials) {
  if (specials == Specials::kNotPlainAscii && (byte < 32 || byte == 0x7F)) {
    return false;
  }
  return byte < 128 && byte != '"' && byte != '&' && byte != '<' && byte != '>';
}

/// True when the table maps every ordinary byte as the block paths do, the
/// condition for using it with `letters` and `specials`.
constexpr bool AgreesWithBlocks(const Table& table, Letters letters,
                                Specials specials = Specials::kHighOrHtml) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    if (!IsOrdinary(byte, specials)) continue;
    if (table[code].length != 1 ||
        table[code].text[0] != MapOrdinary(static_cast<char>(byte), letters)) {
      return false;
    }
  }
  return true;
}

/// Room a mapping of `size` bytes may write into: every byte a whole entry,
/// and one block behind the end.
inline constexpr std::size_t Room(std::size_t size) {
  return size * kLongestOutput + 16;
}

using textfile::Bounds;

namespace detail {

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

/// High bit set in each byte that is not ordinary. Exact up to the first
/// such byte, which is all that is used of it.
template <Specials specials>
inline std::uint64_t Special(std::uint64_t word) {
  const std::uint64_t high_or_html =
      (word & kHighBits) | ZeroBytes(word ^ (kOnes * '"')) |
      ZeroBytes(word ^ (kOnes * '&')) | ZeroBytes(word ^ (kOnes * '<')) |
      ZeroBytes(word ^ (kOnes * '>'));
  if constexpr (specials == Specials::kNotPlainAscii) {
    const std::uint64_t below_blank = (word - kOnes * 32) & ~word & kHighBits;
    return high_or_html | below_blank | ZeroBytes(word ^ (kOnes * 0x7F));
  } else {
    return high_or_html;
  }
}

/// High bit of each byte that lies in first..last (first at least 1), for
/// words without high bytes: then no per-byte sum carries into the next byte.
inline std::uint64_t InRange(std::uint64_t word, unsigned char first,
                             unsigned char last) {
  const std::uint64_t at_least_first = word + kOnes * (0x80 - first);
  const std::uint64_t above_last = word + kOnes * (0x7F - last);
  return at_least_first & ~above_last & kHighBits;
}

/// The letters changed in a word; only carries towards later bytes, so the
/// bytes in front of the first high one come out right.
template <Letters letters>
inline std::uint64_t MapWord(std::uint64_t word) {
  if constexpr (letters == Letters::kLower) {
    return word | (InRange(word, 'A', 'Z') >> 2);
  } else if constexpr (letters == Letters::kUpper) {
    return word & ~(InRange(word, 'a', 'z') >> 2);
  } else {
    return word;
  }
}

inline char* LookUp(char* out, unsigned char byte, const Table& table) {
  std::memcpy(out, table[byte].text, kLongestOutput);
  return out + table[byte].length;
}

using byteblock::Block;

/// Bit i set when byte i of the block is not ordinary.
template <Specials specials>
inline unsigned SpecialBits(Block block) {
  // " and & differ in one bit (0x22, 0x26), and so do < and > (0x3C, 0x3E).
  const Block html = byteblock::Or(
      byteblock::Equal(byteblock::Or(block, byteblock::Repeat(0x04)),
                       byteblock::Repeat('&')),
      byteblock::Equal(byteblock::Or(block, byteblock::Repeat(0x02)),
                       byteblock::Repeat('>')));
  // A high byte has its own top bit set.
  Block special = byteblock::Or(block, html);
  if constexpr (specials == Specials::kNotPlainAscii) {
    const Block control = byteblock::Equal(
        byteblock::MinUnsigned(block, byteblock::Repeat(31)), block);
    special = byteblock::Or(
        special, byteblock::Or(control, byteblock::Equal(
                                            block, byteblock::Repeat(0x7F))));
  }
  return byteblock::HighBits(special);
}

/// Bytes first..last of the block as 0xFF, the others 0.
inline Block InRange(Block block, char first, char last) {
  // Shifted so that first..last become the lowest signed values.
  const Block shifted =
      byteblock::Add(block, byteblock::Repeat(static_cast<char>(-128 - first)));
  return byteblock::LessSigned(
      shifted, byteblock::Repeat(static_cast<char>(-128 + last - first + 1)));
}

template <Letters letters>
inline Block MapBlock(Block block) {
  const Block case_bit = byteblock::Repeat(0x20);
  if constexpr (letters == Letters::kLower) {
    return byteblock::Or(block,
                         byteblock::And(InRange(block, 'A', 'Z'), case_bit));
  } else if constexpr (letters == Letters::kUpper) {
    return byteblock::AndNot(
        block, byteblock::And(InRange(block, 'a', 'z'), case_bit));
  } else {
    return block;
  }
}

inline constexpr char kColon = ':';

/// Eight bytes at a time, then byte by byte; reads nothing behind the text.
/// Sets `*colon` when a colon is among them.
template <Letters letters, Specials specials>
char* WriteWords(char* out, const char* in, const char* end, const Table& table,
                 bool* colon) {
  while (end - in >= static_cast<std::ptrdiff_t>(kWordSize)) {
    std::uint64_t word;
    std::memcpy(&word, in, kWordSize);
    if (colon != nullptr && ZeroBytes(word ^ (kOnes * kColon)) != 0) {
      *colon = true;
    }
    const std::uint64_t special = Special<specials>(word);
    const std::size_t ordinary =
        special == 0 ? kWordSize
                     : static_cast<std::size_t>(std::countr_zero(special)) / 8;
    word = MapWord<letters>(word);
    std::memcpy(out, &word, kWordSize);
    out += ordinary;
    in += ordinary;
    if (ordinary < kWordSize) out = LookUp(out, *in++, table);
  }
  for (; in != end; ++in) {
    if (colon != nullptr && *in == kColon) *colon = true;
    out = LookUp(out, static_cast<unsigned char>(*in), table);
  }
  return out;
}

/// One block of 16 bytes at `in`, `size` of them (at most 16) part of the
/// text, already stored mapped at `out`: looks up each special byte and
/// stores the ordinary bytes behind it again from where the output now
/// stands. Gives the end of the output; `in` ends at the block's end, or
/// (exact texts) where fewer than 16 bytes of the text are left.
template <Letters letters, Bounds bounds>
[[gnu::always_inline]] inline char* MapSpecials(char* out, const char*& in,
                                                std::size_t size,
                                                unsigned special,
                                                const char* end,
                                                const Table& table) {
  const char* const block_start = in;
  for (; special != 0; special &= special - 1) {
    const char* const next = block_start + std::countr_zero(special);
    out += next - in;
    out = LookUp(out, static_cast<unsigned char>(*next), table);
    in = next + 1;
    // An exact text is not read behind its end: the caller goes on there.
    if (bounds == Bounds::kExact && end - in < 16) return out;
    byteblock::Store(out, MapBlock<letters>(byteblock::Load(in)));
  }
  out += block_start + size - in;
  in = block_start + size;
  return out;
}

}  // namespace detail

/// Writes `text` mapped through `table` to `out`, which has Room(text.size())
/// bytes, and gives the end of what was written; the bytes behind it are
/// undefined. The table must agree with the block paths
/// (AgreesWithBlocks). With Bounds::kPadded the last block of the text is
/// loaded whole, the bytes behind the text read but not used. With `colon`
/// given, `*colon` is set when the text holds a colon (and left as it is
/// otherwise).
template <Letters letters, Bounds bounds = Bounds::kExact,
          Specials specials = Specials::kHighOrHtml>
[[gnu::always_inline]] inline char* WriteMapped(char* out,
                                                std::string_view text,
                                                const Table& table,
                                                bool* colon = nullptr) {
  const char* in = text.data();
  const char* const end = in + text.size();
  if constexpr (byteblock::kNative) {
    const byteblock::Block colons = byteblock::Repeat(detail::kColon);
    byteblock::Block colons_seen = byteblock::Zero();
    while (end - in >= 16) {
      const byteblock::Block block = byteblock::Load(in);
      if (colon != nullptr) {
        colons_seen =
            byteblock::Or(colons_seen, byteblock::Equal(block, colons));
      }
      const unsigned special = detail::SpecialBits<specials>(block);
      byteblock::Store(out, detail::MapBlock<letters>(block));
      if (special == 0) {
        in += 16;
        out += 16;
        continue;
      }
      out = detail::MapSpecials<letters, bounds>(out, in, 16, special, end,
                                                 table);
    }
    if (colon != nullptr && byteblock::HighBits(colons_seen) != 0) {
      *colon = true;
    }
    if (bounds == Bounds::kPadded && in != end) {
      // The short last block, loaded whole; what lies behind the text is
      // masked off.
      const auto left = static_cast<std::size_t>(end - in);
      const unsigned valid = (1u << left) - 1;
      const byteblock::Block block = byteblock::Load(in);
      if (colon != nullptr &&
          (byteblock::HighBits(byteblock::Equal(block, colons)) & valid) != 0) {
        *colon = true;
      }
      const unsigned special = detail::SpecialBits<specials>(block) & valid;
      byteblock::Store(out, detail::MapBlock<letters>(block));
      if (special == 0) return out + left;
      return detail::MapSpecials<letters, bounds>(out, in, left, special, end,
                                                  table);
    }
  }
  return detail::WriteWords<letters, specials>(out, in, end, table, colon);
}

/// A short padded text (at most 16 bytes, Bounds::kPadded) made only of
/// ordinary bytes, as it is in most names, sizes and dates: true when the
/// text is one; StoreShort then writes it mapped, 16 bytes at `out`, of which
/// the first text.size() count. Where the blocks are not the machine's own
/// (byteblock::kNative) no text is one.
template <Specials specials = Specials::kHighOrHtml>
inline bool IsShortOrdinary(std::string_view text) {
  if constexpr (byteblock::kNative) {
    if (text.size() > 16) return false;
    if (text.empty()) return true;
    const byteblock::Block block = byteblock::Load(text.data());
    return (detail::SpecialBits<specials>(block) & ((1u << text.size()) - 1)) ==
           0;
  } else {
    (void)text;
    return false;
  }
}

template <Letters letters>
inline char* StoreShort(char* out, std::string_view text) {
  if constexpr (byteblock::kNative) {
    if (text.empty()) return out;
    byteblock::Store(out,
                     detail::MapBlock<letters>(byteblock::Load(text.data())));
  }
  return out + text.size();
}

/// The same, appended to a string: mapped in chunks into a buffer that
/// holds a chunk's worst case, then appended, so there are no room checks
/// and no zero-filling in the loop.
template <Letters letters, Specials specials = Specials::kHighOrHtml>
void AppendMapped(std::string& out, std::string_view text, const Table& table) {
  constexpr std::size_t kChunk = 64;
  char buffer[Room(kChunk)];
  while (!text.empty()) {
    const std::string_view chunk = text.substr(0, kChunk);
    text.remove_prefix(chunk.size());
    const char* const end =
        WriteMapped<letters, Bounds::kExact, specials>(buffer, chunk, table);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
  }
}

}  // namespace pagegen::bytemap
