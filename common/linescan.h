// The scan for the end of a line in the read buffer: the first CR or LF (or,
// where the end-of-file mark counts, Ctrl-Z). Sixteen bytes at a time with
// SSE2 on x86-64, eight at a time in a 64-bit word elsewhere; the build
// chooses (byteblock::kNative), and both forms are there on every host so
// that tests compare them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byteblock.h"

namespace textfile::linescan {

inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr char kMark = 26;

static_assert(std::endian::native == std::endian::little,
              "the line scan reads the first byte as the lowest of a word");

/// Length of the run of bytes in front of the first line end (or, with
/// `stop_at_mark`, end-of-file mark) among the first `size` bytes of `text`;
/// `size` when there is none. Reads no byte beyond them.
inline std::size_t RunLengthScalar(const char* text, std::size_t size,
                                   bool stop_at_mark) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t n = 0;
  while (n < size) {
    if (size - n >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text + n, 8);
      // Line ends and the mark are all below 32: high bit set in each byte
      // below 32, exact up to the first one. Only such a byte is looked at
      // on its own.
      const std::uint64_t low = (word - kOnes * 32) & ~word & kHighBits;
      if (low == 0) {
        n += 8;
        continue;
      }
      n += static_cast<std::size_t>(std::countr_zero(low)) / 8;
    }
    const char c = text[n];
    if (c == kLf || c == kCr || (c == kMark && stop_at_mark)) break;
    ++n;
  }
  return n;
}

/// The same in blocks of 16 bytes (SSE2 on x86-64), then the scalar form for
/// the last few.
inline std::size_t RunLengthVector(const char* text, std::size_t size,
                                   bool stop_at_mark) {
  const byteblock::Block cr = byteblock::Repeat(kCr);
  const byteblock::Block lf = byteblock::Repeat(kLf);
  // Without the mark the third compare looks for LF once more.
  const byteblock::Block mark = byteblock::Repeat(stop_at_mark ? kMark : kLf);
  const byteblock::Block below_32 = byteblock::Repeat(31);
  std::size_t n = 0;
  for (; size - n >= 16; n += 16) {
    const byteblock::Block block = byteblock::Load(text + n);
    // Line ends and the mark are below 32, and most blocks hold no such
    // byte: one test for them first.
    const byteblock::Block control =
        byteblock::Equal(byteblock::MinUnsigned(block, below_32), block);
    if (byteblock::HighBits(control) == 0) continue;
    const byteblock::Block hit = byteblock::Or(
        byteblock::Or(byteblock::Equal(block, cr), byteblock::Equal(block, lf)),
        byteblock::Equal(block, mark));
    const unsigned bits = byteblock::HighBits(hit);
    if (bits != 0) return n + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return n + RunLengthScalar(text + n, size - n, stop_at_mark);
}

/// The form this build uses.
inline std::size_t RunLength(const char* text, std::size_t size,
                             bool stop_at_mark) {
  if constexpr (byteblock::kNative) {
    return RunLengthVector(text, size, stop_at_mark);
  } else {
    return RunLengthScalar(text, size, stop_at_mark);
  }
}

}  // namespace textfile::linescan
