// The scan for the end of a line in the read buffer: the first CR or LF (or,
// where the end-of-file mark counts, Ctrl-Z). Sixteen bytes at a time with
// SSE2 on x86-64, eight at a time in a 64-bit word elsewhere; the build
// chooses, and both forms are there on x86-64 so that tests compare them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
/// The same with SSE2: whole blocks of 16 bytes, then the scalar form for
/// the last few.
inline std::size_t RunLengthVector(const char* text, std::size_t size,
                                   bool stop_at_mark) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  // Without the mark the third compare looks for LF once more.
  const __m128i mark = _mm_set1_epi8(stop_at_mark ? kMark : kLf);
  const __m128i below_32 = _mm_set1_epi8(31);
  std::size_t n = 0;
  for (; size - n >= 16; n += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n));
    // Line ends and the mark are below 32, and most blocks hold no such
    // byte: one test for them first.
    const __m128i control =
        _mm_cmpeq_epi8(_mm_min_epu8(block, below_32), block);
    if (_mm_movemask_epi8(control) == 0) continue;
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
        _mm_cmpeq_epi8(block, mark));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (bits != 0) return n + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return n + RunLengthScalar(text + n, size - n, stop_at_mark);
}
#endif

/// The form this build uses.
inline std::size_t RunLength(const char* text, std::size_t size,
                             bool stop_at_mark) {
#if defined(__SSE2__)
  return RunLengthVector(text, size, stop_at_mark);
#else
  return RunLengthScalar(text, size, stop_at_mark);
#endif
}

}  // namespace textfile::linescan
