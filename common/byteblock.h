// Blocks of 16 bytes and the few operations on them that the fast text paths
// use. This header alone chooses the machine's vector unit: SSE2 where the
// compiler targets it (every x86-64), elsewhere a portable form of the same
// operations over 16 bytes, so that the callers compile on every host
// without a test of the target of their own. The portable form is there for
// that and for the tests, not for speed: where `kNative` is false the callers
// take their word-at-a-time or byte-by-byte forms instead.
//
// Both forms can be named: `byteblock::portable` always, `byteblock::sse2`
// where SSE2 is there. The names in `byteblock` itself are those of the form
// this build uses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byteblock {

inline constexpr std::size_t kBlockSize = 16;

/// The operations over 16 plain bytes, one by one. A mask byte is 0xFF for
/// true and 0 for false, as in the vector unit.
namespace portable {

struct Block {
  unsigned char bytes[kBlockSize];
};

/// The 16 bytes at `from`, which need no alignment.
inline Block Load(const char* from) {
  Block block{};
  std::memcpy(block.bytes, from, kBlockSize);
  return block;
}

/// Writes the 16 bytes to `to`, which needs no alignment.
inline void Store(char* to, Block block) {
  std::memcpy(to, block.bytes, kBlockSize);
}

/// Every byte `byte`.
inline Block Repeat(char byte) {
  Block block{};
  std::memset(block.bytes, static_cast<unsigned char>(byte), kBlockSize);
  return block;
}

/// Every byte 0.
inline Block Zero() { return Block{}; }

/// `op` of each pair of bytes at the same place.
template <typename Op>
inline Block EachPair(Block a, Block b, Op op) {
  Block result{};
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    result.bytes[i] = static_cast<unsigned char>(op(a.bytes[i], b.bytes[i]));
  }
  return result;
}

inline unsigned char MaskOf(bool yes) { return yes ? 0xFF : 0; }

inline Block Or(Block a, Block b) {
  return EachPair(a, b, [](unsigned char x, unsigned char y) { return x | y; });
}

inline Block And(Block a, Block b) {
  return EachPair(a, b, [](unsigned char x, unsigned char y) { return x & y; });
}

/// The bits of `block` that are clear in `mask`.
inline Block AndNot(Block block, Block mask) {
  return EachPair(block, mask,
                  [](unsigned char x, unsigned char y) { return x & ~y; });
}

/// 0xFF where the bytes are equal, 0 elsewhere.
inline Block Equal(Block a, Block b) {
  return EachPair(
      a, b, [](unsigned char x, unsigned char y) { return MaskOf(x == y); });
}

/// The smaller byte of each pair, both read as 0-255.
inline Block MinUnsigned(Block a, Block b) {
  return EachPair(
      a, b, [](unsigned char x, unsigned char y) { return std::min(x, y); });
}

/// The sum of each pair, modulo 256.
inline Block Add(Block a, Block b) {
  return EachPair(a, b, [](unsigned char x, unsigned char y) { return x + y; });
}

/// 0xFF where the byte of `a` is below that of `b`, both read as -128..127.
inline Block LessSigned(Block a, Block b) {
  return EachPair(a, b, [](unsigned char x, unsigned char y) {
    return MaskOf(static_cast<signed char>(x) < static_cast<signed char>(y));
  });
}

/// Bit i set when byte i has its high bit set; the bits above 15 are clear.
inline unsigned HighBits(Block block) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    bits |= static_cast<unsigned>(block.bytes[i] >> 7) << i;
  }
  return bits;
}

}  // namespace portable

#if defined(__SSE2__)
/// The same operations, each one SSE2 instruction (Repeat and Zero: one
/// constant).
namespace sse2 {

struct Block {
  __m128i value;
};

inline Block Load(const char* from) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))};
}

inline void Store(char* to, Block block) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block.value);
}

inline Block Repeat(char byte) { return {_mm_set1_epi8(byte)}; }

inline Block Zero() { return {_mm_setzero_si128()}; }

inline Block Or(Block a, Block b) { return {_mm_or_si128(a.value, b.value)}; }

inline Block And(Block a, Block b) { return {_mm_and_si128(a.value, b.value)}; }

// The instruction clears the bits of its second operand that its first has.
inline Block AndNot(Block block, Block mask) {
  return {_mm_andnot_si128(mask.value, block.value)};
}

inline Block Equal(Block a, Block b) {
  return {_mm_cmpeq_epi8(a.value, b.value)};
}

inline Block MinUnsigned(Block a, Block b) {
  return {_mm_min_epu8(a.value, b.value)};
}

inline Block Add(Block a, Block b) { return {_mm_add_epi8(a.value, b.value)}; }

inline Block LessSigned(Block a, Block b) {
  return {_mm_cmplt_epi8(a.value, b.value)};
}

inline unsigned HighBits(Block block) {
  return static_cast<unsigned>(_mm_movemask_epi8(block.value));
}

}  // namespace sse2
#endif

/// True when the blocks are the machine's own vector registers, false when
/// they are the portable form; `chosen` is the form of this build.
#if defined(__SSE2__)
inline constexpr bool kNative = true;
namespace chosen = sse2;
#else
inline constexpr bool kNative = false;
namespace chosen = portable;
#endif

using chosen::Add;
using chosen::And;
using chosen::AndNot;
using chosen::Block;
using chosen::Equal;
using chosen::HighBits;
using chosen::LessSigned;
using chosen::Load;
using chosen::MinUnsigned;
using chosen::Or;
using chosen::Repeat;
using chosen::Store;
using chosen::Zero;

}  // namespace byteblock
