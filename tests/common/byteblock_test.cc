// Blocks of 16 bytes: the portable operations give, byte for byte, what the
// machine's vector unit gives, on blocks at the edges the text paths test.
#include "common/byteblock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace byteblock {
namespace {

using Bytes = std::array<unsigned char, kBlockSize>;

// The bytes of a block of either form (Store found by its type).
template <typename AnyBlock>
Bytes BytesOf(AnyBlock block) {
  Bytes bytes{};
  Store(reinterpret_cast<char*>(bytes.data()), block);
  return bytes;
}

const char* Chars(const Bytes& bytes) {
  return reinterpret_cast<const char*>(bytes.data());
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  for (const unsigned char byte : bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
    text += ' ';
  }
  return text;
}

// Every byte value in order, each edge the text paths test for repeated
// (the control bytes below 32 and the blank, DEL, the high bytes from 0x80,
// the signed wrap between 0x7F and 0x80) and the edges side by side.
std::vector<Bytes> EdgeBlocks() {
  std::vector<Bytes> blocks;
  for (int first = 0; first < 256; first += 16) {
    Bytes bytes{};
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      bytes[i] = static_cast<unsigned char>(first + static_cast<int>(i));
    }
    blocks.push_back(bytes);
  }
  for (const unsigned char edge :
       {0x00, 0x01, 0x1F, 0x20, 0x21, 0x7E, 0x7F, 0x80, 0x81, 0xFE, 0xFF}) {
    Bytes bytes{};
    bytes.fill(edge);
    blocks.push_back(bytes);
  }
  const Bytes mixed = {0x00, 0x01, 0x1F, 0x20, 0x21, 0x7E, 0x7F, 0x80,
                       0x81, 0xFE, 0xFF, '&',  '"',  ':',  '\\', '\''};
  blocks.push_back(mixed);
  Bytes reversed{};
  std::reverse_copy(mixed.begin(), mixed.end(), reversed.begin());
  blocks.push_back(reversed);
  return blocks;
}

struct BinaryCase {
  const char* name;
  Block (*chosen)(Block, Block);
  portable::Block (*plain)(portable::Block, portable::Block);
};

const BinaryCase kBinaryCases[] = {
    {"Or", Or, portable::Or},
    {"And", And, portable::And},
    {"AndNot", AndNot, portable::AndNot},
    {"Equal", Equal, portable::Equal},
    {"MinUnsigned", MinUnsigned, portable::MinUnsigned},
    {"Add", Add, portable::Add},
    {"LessSigned", LessSigned, portable::LessSigned},
};

TEST(ByteBlock, PortableOperationsGiveWhatTheVectorUnitGives) {
  if (!kNative) GTEST_SKIP() << "no vector unit to compare with";
  const std::vector<Bytes> blocks = EdgeBlocks();
  for (const Bytes& a : blocks) {
    SCOPED_TRACE(Hex(a));
    EXPECT_EQ(HighBits(Load(Chars(a))),
              portable::HighBits(portable::Load(Chars(a))));
    for (const Bytes& b : blocks) {
      SCOPED_TRACE(Hex(b));
      for (const BinaryCase& c : kBinaryCases) {
        EXPECT_EQ(BytesOf(c.chosen(Load(Chars(a)), Load(Chars(b)))),
                  BytesOf(c.plain(portable::Load(Chars(a)),
                                  portable::Load(Chars(b)))))
            << c.name;
      }
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    EXPECT_EQ(BytesOf(Repeat(c)), BytesOf(portable::Repeat(c))) << byte;
  }
  EXPECT_EQ(BytesOf(Zero()), BytesOf(portable::Zero()));
}

TEST(ByteBlock, LoadAndStoreNeedNoAlignment) {
  std::array<char, 3 * kBlockSize> from{};
  for (std::size_t i = 0; i < from.size(); ++i) {
    from[i] = static_cast<char>(0x70 + 7 * i);
  }
  for (std::size_t offset = 0; offset <= kBlockSize; ++offset) {
    SCOPED_TRACE(offset);
    std::array<char, 3 * kBlockSize> chosen{};
    std::array<char, 3 * kBlockSize> plain{};
    Store(chosen.data() + offset, Load(from.data() + offset));
    portable::Store(plain.data() + offset,
                    portable::Load(from.data() + offset));
    const std::array<char, 3 * kBlockSize> expected = [&] {
      std::array<char, 3 * kBlockSize> bytes{};
      std::copy_n(from.begin() + offset, kBlockSize, bytes.begin() + offset);
      return bytes;
    }();
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(plain, expected);
  }
}

}  // namespace
}  // namespace byteblock
