// Text-file layer, its buffers: line views across reads, the vector and the
// scalar line scan, and writing straight into the write buffer.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/linescan.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/folder_fixture.h"

namespace textfile {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRead = kReadSize;

using TextFileBufferTest = testsupport::FolderTest;

// Lines as the page generator reads them, one view after the other.
std::vector<std::string> ViewLines(TextFile& file) {
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.emplace_back(file.ReadLineView());
  return lines;
}

// The first read of a regular file ends at byte kReadSize and every later
// one at a multiple of it, so the lines below lie across the ends of reads.
TEST_F(TextFileBufferTest, LinesAcrossTheEndOfAReadAreJoined) {
  const struct {
    const char* what;
    std::size_t filler;  // bytes of "x...x\n" lines in front
    std::string tail;
    std::vector<std::string> lines;  // read after the filler lines
  } kCases[] = {
      {"line cut by the end of the read",
       kRead - 3,
       "abcdef\nnext\n",
       {"abcdef", "next"}},
      {"CR at the end of the read, LF at the start of the next",
       kRead - 5,
       "abcd\r\nnext\n",
       {"abcd", "next"}},
      {"CR alone at the end of the read",
       kRead - 5,
       "abcd\rnext\n",
       {"abcd", "next"}},
      {"LF CR across the end: two line ends",
       kRead - 5,
       "abcd\n\rnext",
       {"abcd", "", "next"}},
      {"line of 300 cut by the end of the read: its rest is dropped",
       kRead - 100,
       std::string(300, 'L') + "\r\nnext\r\n",
       {std::string(255, 'L'), "next"}},
      {"rest of a long line longer than a whole read",
       kRead - 100,
       std::string(3 * kRead, 'L') + "\r\nnext\r\n",
       {std::string(255, 'L'), "next"}},
      {"rest of a long line ends in CR at the end of the read, LF next",
       kRead - 400,
       std::string(399, 'L') + "\r\nnext",
       {std::string(255, 'L'), "next"}},
      {"end-of-file mark in the rest of a long line, at the end of the read",
       kRead - 300,
       std::string(300, 'L') + "\x1a" + "after\n",
       {std::string(255, 'L')}},
      {"line of exactly 255 ending across the end",
       kRead - 255,
       std::string(255, 'M') + "\r\nnext",
       {std::string(255, 'M'), "next"}},
      {"end-of-file mark right behind the end of the read",
       kRead,
       "\x1a"
       "after\n",
       {}},
      {"end-of-file mark inside a joined line",
       kRead - 2,
       "ab\x1a"
       "cd\n",
       {"ab"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Filler lines of 100 bytes and one shorter line that fill c.filler.
    std::string bytes;
    std::size_t filler_lines = 0;
    while (bytes.size() < c.filler) {
      const std::size_t size =
          std::min<std::size_t>(100, c.filler - bytes.size());
      bytes += std::string(size - 1, 'x') + "\n";
      ++filler_lines;
    }
    ASSERT_EQ(bytes.size(), c.filler);
    TextFile file = TextFile::OpenForReading(Put("list", bytes + c.tail),
                                             Dialect::kPageGen);
    const std::vector<std::string> lines = ViewLines(file);
    ASSERT_GE(lines.size(), filler_lines);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + filler_lines, lines.end()),
        c.lines);
  }
}

TEST_F(TextFileBufferTest, LineViewIsFollowedByItsPadding) {
  // Short lines at the very end of the data, where nothing but the padding
  // follows; a sanitizer build reports any byte read beyond it.
  TextFile file =
      TextFile::OpenForReading(Put("list", "a\nbc\r\ndef"), Dialect::kPageGen);
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    const std::string_view line = file.ReadLineView();
    unsigned sum = 0;
    for (std::size_t i = 0; i < line.size() + kLinePadding; ++i) {
      sum += static_cast<unsigned char>(line.data()[i]);
    }
    EXPECT_GT(sum, 0u);
    lines.emplace_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc", "def"}));
}

TEST(LineScan, VectorAndScalarFormsAgree) {
  // Bytes that end a run, that look like it (below 32) and that do not,
  // at every length and position a block or a word can meet them.
  constexpr char kAlphabet[] = {'a',  ' ',  '\r',   '\n',   '\x1a',
                                '\t', '\0', '\x1f', '\x80', '\xff'};
  std::mt19937 random(16);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 80, 'a');
    const int specials = static_cast<int>(random() % 3);
    for (int i = 0; i < specials && !text.empty(); ++i) {
      text[random() % text.size()] = kAlphabet[random() % std::size(kAlphabet)];
    }
    for (const bool mark : {false, true}) {
      const std::size_t scalar =
          linescan::RunLengthScalar(text.data(), text.size(), mark);
      EXPECT_EQ(linescan::RunLength(text.data(), text.size(), mark), scalar)
          << testing::PrintToString(text) << " mark " << mark;
      // The block form on every host: over the portable blocks where the
      // machine has no vector unit of its own.
      EXPECT_EQ(linescan::RunLengthVector(text.data(), text.size(), mark),
                scalar)
          << testing::PrintToString(text) << " mark " << mark;
      // The scalar form against the rule itself.
      std::size_t expected = 0;
      while (expected < text.size() && text[expected] != '\r' &&
             text[expected] != '\n' && !(mark && text[expected] == '\x1a')) {
        ++expected;
      }
      ASSERT_EQ(scalar, expected) << testing::PrintToString(text);
    }
  }
}

// Writes `count` bytes of a recognizable pattern straight into the buffer,
// in pieces of `piece` bytes.
std::string ReserveAndCommit(TextFile& file, std::size_t count,
                             std::size_t piece, char first) {
  std::string written;
  while (written.size() < count) {
    const std::size_t n = std::min(piece, count - written.size());
    char* room = file.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      room[i] = static_cast<char>(first + (written.size() + i) % 23);
    }
    written.append(room, n);
    file.Commit(n);
  }
  return written;
}

TEST_F(TextFileBufferTest, ReservedAndWrittenTextKeepTheirOrder) {
  TextFile file = TextFile::Create(Path("out"), Dialect::kPageGen);
  std::string expected;
  // Pieces of many sizes, across several blocks, between ordinary writes.
  for (const std::size_t piece : {1u, 7u, 1000u, 16u * 1024u, 300000u}) {
    expected += ReserveAndCommit(file, 3 * piece + 5, piece, 'a');
    file.Write("|line|");
    file.WriteLineEnd();
    expected += "|line|\r\n";
  }
  file.Close();
  EXPECT_EQ(Get("out"), expected);
}

TEST_F(TextFileBufferTest, UncommittedTextIsKeptButNeverWritten) {
  std::string expected;
  {
    TextFile file = TextFile::Create(Path("out"), Dialect::kPageGen);
    expected = ReserveAndCommit(file, 3 * kWriteBlock / 2, 1000, 'a');
    // A text built up in the room over several reserves, while whole blocks
    // go out in front of it, then committed.
    std::string pending;
    for (int i = 0; i < 40; ++i) {
      char* room = file.Reserve(pending.size() + 500);
      ASSERT_EQ(std::string_view(room, pending.size()), pending);
      std::fill(room + pending.size(), room + pending.size() + 500,
                static_cast<char>('A' + i % 26));
      pending.append(500, static_cast<char>('A' + i % 26));
    }
    file.Commit(pending.size());
    expected += pending;
    // Another one, left uncommitted when the file goes away unclosed, as in
    // a run that ends early.
    char* room = file.Reserve(100);
    std::fill(room, room + 100, '!');
  }
  EXPECT_EQ(Get("out"), expected);
}

TEST_F(TextFileBufferTest, ReserveLargerThanTheBufferGrowsIt) {
  TextFile file = TextFile::Create(Path("out"), Dialect::kPageGen);
  std::string expected = ReserveAndCommit(file, 100, 100, 'a');
  expected += ReserveAndCommit(file, 1 << 20, 1 << 20, 'b');
  expected += ReserveAndCommit(file, 100, 100, 'c');
  file.Close();
  EXPECT_EQ(Get("out"), expected);
}

// In the builds with room checks (Debug, the sanitizers, the fuzz targets)
// a write behind the room of a Reserve ends the program at once, before
// anything is written out; a release build compiles the checks out.
TEST_F(TextFileBufferTest, WriteBehindTheRoomEndsTheProgramInCheckedBuilds) {
  if (!kRoomChecks) GTEST_SKIP() << "room checks are compiled out here";
  const std::string path = Path("out");
  // Writes that stay inside their room pass the checks.
  {
    TextFile file = TextFile::Create(path, Dialect::kPageGen);
    char* room = file.Reserve(10);
    std::fill(room, room + 10, 'a');
    file.CheckRoom(room + 10);
    room = file.Reserve(20);  // the same room, larger, its text kept
    std::fill(room + 10, room + 20, 'b');
    file.Commit(20);
    file.Close();
    EXPECT_EQ(Get("out"), std::string(10, 'a') + std::string(10, 'b'));
  }
  const struct {
    const char* what;
    void (*write)(TextFile& file);
    const char* message;
  } kCases[] = {
      {"a commit longer than the room",
       [](TextFile& file) {
         file.Reserve(10);
         file.Commit(11);
       },
       "bytes behind the room of the last Reserve were written or committed"},
      {"a commit without a room", [](TextFile& file) { file.Commit(1); },
       "bytes behind the room of the last Reserve were written or committed"},
      {"a piece of the room checked behind its end",
       [](TextFile& file) {
         char* const room = file.Reserve(10);
         file.CheckRoom(room + 11);
       },
       "bytes behind the room of the last Reserve were written or committed"},
      {"a byte written behind the room, then the room committed",
       [](TextFile& file) {
         char* const room = file.Reserve(10);
         room[10] = 'x';
         file.Commit(10);
       },
       "a byte behind the room of the last Reserve was written"},
      {"the last byte of the padding written, then another Reserve",
       [](TextFile& file) {
         char* const room = file.Reserve(10);
         room[10 + kLinePadding - 1] = 'x';
         file.Reserve(30);
       },
       "a byte behind the room of the last Reserve was written"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          TextFile file = TextFile::Create(path, Dialect::kPageGen);
          c.write(file);
        },
        std::string("room check: \"") + path + "\": " + c.message);
  }
}

TEST_F(TextFileBufferTest, ReserveOnAFileNotOpenForWritingEndsTheRun) {
  const std::string path = Put("in", "text\r\n");
  const auto code_of = [](TextFile& file) {
    try {
      file.Reserve(10);
    } catch (const RunEnd& end) {
      return end.io_code;
    }
    return 0;
  };
  TextFile reading = TextFile::OpenForReading(path, Dialect::kPageGen);
  EXPECT_EQ(code_of(reading), kNotOpenForOutput);
  TextFile closed = TextFile::Create(Path("out"), Dialect::kPageGen);
  closed.Close();
  EXPECT_EQ(code_of(closed), kNotOpen);
  TextFile never_opened;
  EXPECT_EQ(code_of(never_opened), kNotOpen);
}

}  // namespace
}  // namespace textfile
