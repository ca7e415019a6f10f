// The search pieces as the writer leaves them in a folder: the records as
// the pages show the files, the words of names, descriptions and titles
// with their lists, long lists in blocks, the directory, pieces that stay
// the same when one file is added, and the external sort they are made
// with.
#include "publisher/site/search_pieces.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "publisher/board/listings.h"
#include "publisher/site/file_pages.h"
#include "publisher/site/search.h"
#include "publisher/site/search_terms.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

namespace fs = std::filesystem;

ListedFile File(std::string name, std::uint64_t size, long days,
                std::string description) {
  return {std::move(name), size, days, std::move(description)};
}

// Every piece the writer made, by name, and what it gave back.
struct Pieces {
  SearchPiecesMade made;
  std::map<std::string, std::string> bytes;
  const std::string& Directory() const { return bytes.at(made.directory); }
};

Pieces Write(const std::vector<SearchArea>& areas,
             pagegen::CodePage code_page = pagegen::CodePage::kClassic) {
  testsupport::TempDir dir;
  const std::string temp = dir.File("temp"), live = dir.File("live");
  fs::create_directories(temp);
  fs::create_directories(live);
  SearchPieceWriter writer(temp, live, code_page);
  for (const SearchArea& area : areas) writer.Add(area);
  Pieces pieces{writer.Finish(), {}};
  for (const auto& entry : fs::directory_iterator(temp)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(IsSearchDataName(name)) << name << ": the runs stay behind";
    pieces.bytes[name] = testsupport::ReadFile(entry.path().string());
  }
  return pieces;
}

std::string Numbers(std::initializer_list<std::uint64_t> values) {
  std::string out;
  for (std::uint64_t value : values) AppendPieceNumber(out, value);
  return out;
}

// Whether word piece `words` holds `entry` (the letters it shares, the
// rest, its value) whole: its list ends where the next entry begins.
bool HoldsEntry(const std::string& words, const std::string& entry) {
  const std::size_t at = words.find(entry);
  if (at == std::string::npos) return false;
  const char after = words[at + entry.size()];
  return !std::isalnum(static_cast<unsigned char>(after)) && after != '-' &&
         after != '_';
}

TEST(SearchPieces, RecordsShowTheFilesAndWordsFindThem) {
  std::vector<ListedFile> first = {
      File("RENE.ZIP", 412736, DaysFromCivil(1995, 6, 18),
           "By Ren\x82 \"a\\b\"\n\xc4\xc4 box"),
      File("X&Y.ZIP", 0, 0, "")};
  first[0].row_id = "f-RENE.ZIP";  // as the script makes it: not written
  // On the area's second page, with an id of its own, not on the board.
  first[1].page = 2;
  first[1].row_id = "f-X:26Y.ZIP";
  first[1].on_board = false;
  const std::vector<ListedFile> none;
  const std::vector<ListedFile> third = {File("ZMODEM.ZIP", 35, 9, "rene")};
  const std::vector<SearchArea> areas = {
      {"1.htm", "Caf&eacute; &amp; Ren&eacute;", "/f/", true, &first},
      {"2.htm", "Empty", "/g/", false, &none},
      {"3.htm", "Third \x82", "/h?a=1&amp;b", false, &third}};
  const Pieces classic = Write(areas);
  EXPECT_EQ(classic.made.files, 3u);
  // Records, words, suggestions, directory.
  ASSERT_EQ(classic.made.to_put.size(), 4u);
  EXPECT_EQ(classic.made.to_put.back(), classic.made.directory);
  // One record piece: the areas of its files as their pages show them,
  // each with its first place (the third area's 8) and the first one's
  // pages; a file a string of its day, size, marks, name and description.
  const std::string records = classic.bytes.at(classic.made.to_put[0]);
  EXPECT_EQ(
      records,
      "quilldexPiece([[[\"1.htm\",\"Caf\\u00e9 & Ren\\u00e9\",\"/f/\",1,0,"
      "[\"1.htm\",1,\"1-2.htm\",1]],"
      "[\"3.htm\",\"Third \\u201a\",\"/h?a=1&b\",0,8]],"
      "[\"76b8ugw RENE.ZIP\x7f"
      "By Ren\\xe9 \\\"a\\\\b\\\"\x7f-- box\",\"0000,-,#f-X:26Y.ZIP "
      "X&Y.ZIP\",0,0,0,0,0,0,\"009z ZMODEM.ZIP\x7frene\"]]);\n");
  // "rene": the first word of file 0's name (mark 2), in the title of file
  // 1's area (mark 0), in file 8's description; file 0's name begins with
  // it. "zmodem" begins the name of file 8, after "zip" ("z" shared).
  const std::string words = classic.bytes.at(classic.made.to_put[1]);
  EXPECT_TRUE(HoldsEntry(words, " rene:" + Numbers({2, 4, 28}))) << words;
  EXPECT_TRUE(HoldsEntry(words, "!modem:" + Numbers({34}))) << words;
  // "zip" is a word of each name but the first of none.
  EXPECT_TRUE(HoldsEntry(words, " zip:" + Numbers({1, 5, 29}))) << words;
  // Words in byte order: "box" before "by" before "cafe".
  EXPECT_LT(words.find("!ox:"), words.find("!y:"));
  EXPECT_LT(words.find("!y:"), words.find(" cafe:"));
  // The suggestions: words of three letters or more in two files or more.
  EXPECT_EQ(classic.bytes.at(classic.made.to_put[2]),
            "quilldexPiece([\"cafe\",\"rene\",\"zip\"]);\n");
  EXPECT_TRUE(classic.Directory().starts_with(
      "quilldexPiece({\"files\":3,\"ranges\":[[\"a\",\"" +
      classic.made.to_put[1].substr(7, 16) +
      "\"]],\"prefixes\":[],\"blocks\":[],"))
      << classic.Directory();
  EXPECT_EQ(
      PiecesNamedBy(classic.Directory()),
      (std::vector<std::string>{classic.made.to_put[1], classic.made.to_put[0],
                                classic.made.to_put[2]}));

  // In code page 437 the box lines show as themselves and separate words.
  const Pieces cp437 = Write({areas[0]}, pagegen::CodePage::k437);
  EXPECT_NE(cp437.bytes.at(cp437.made.to_put[0]).find("\x7f\\u2500\\u2500 box"),
            std::string::npos);
  // Every piece is ASCII (a line of a description after U+007F), and a
  // script that calls quilldexPiece once.
  for (const auto& [name, bytes] : cp437.bytes) {
    EXPECT_TRUE(bytes.starts_with("quilldexPiece(")) << name;
    EXPECT_TRUE(bytes.ends_with(");\n")) << name;
    for (char c : bytes) {
      ASSERT_LT(static_cast<unsigned char>(c), 0x80) << name;
    }
    EXPECT_EQ(name, "search-" + HashHex(bytes) + ".js");
  }
}

// A file with its page (--file-pages) carries the mark "p", and the name
// of its page in hex when the script cannot take it from the record's
// name; the area its number, after its runs of pages or 0. The links are
// FilePageLink's, which tests/js/search_test.mjs holds the script's to.
TEST(SearchPieces, FilesWithTheirPagesAreMarkedAndTheAreaNumbered) {
  const struct {
    const char* listed;  // the listing's name
    const char* page;    // the name its page was made under
    const char* record;  // its record's start, as the piece writes it
    const char* link;
  } kCases[] = {
      {"A#B.ZIP", "A#B.ZIP", "0001,p A#B.ZIP", "files/7/A%23B.ZIP.htm"},
      {"C%41.ZIP", "C%41.ZIP", "0001,p C%41.ZIP", "files/7/C%2541.ZIP.htm"},
      {"Q?X.ZIP", "Q?X.ZIP", "0001,p Q?X.ZIP", "files/7/Q%3FX.ZIP.htm"},
      {"S P.ZIP", "S P.ZIP", "0001,p S P.ZIP", "files/7/S%20P.ZIP.htm"},
      {"X&Y.ZIP", "X&Y.ZIP", "0001,p X&Y.ZIP", "files/7/X%26Y.ZIP.htm"},
      {"D\"Q.ZIP", "D\"Q.ZIP", "0001,p D\\\"Q.ZIP", "files/7/D%22Q.ZIP.htm"},
      {"a-._~!$()*+,;=@z.ZIP", "a-._~!$()*+,;=@z.ZIP",
       "0001,p a-._~!$()*+,;=@z.ZIP", "files/7/a-._~!$()*+,;=@z.ZIP.htm"},
      // Shown as U+00FC in code page 437: the bytes go in hex.
      {"\x81"
       "E.ZIP",
       "\x81"
       "E.ZIP",
       "0001,p81452E5A4950 \\xfcE.ZIP", "files/7/%81E.ZIP.htm"},
      // The folder has it in other letters than the listing.
      {"koenig.zip", "KOENIG.ZIP", "0001,p4B4F454E49472E5A4950 koenig.zip",
       "files/7/KOENIG.ZIP.htm"},
      {"NOPAGE.ZIP", "", "0001 NOPAGE.ZIP", ""},
  };
  std::vector<ListedFile> files;
  for (const auto& c : kCases) {
    files.push_back(File(c.listed, 1, 0, ""));
    files.back().file_page = c.page;
  }
  const SearchArea area{"7.htm", "Seven", "/f/", false, &files, 7};
  const Pieces pieces = Write({area}, pagegen::CodePage::k437);
  const std::string& records = pieces.bytes.at(pieces.made.to_put[0]);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.listed);
    EXPECT_NE(records.find("\"" + std::string(c.record)), std::string::npos)
        << records;
    if (*c.page != '\0') {
      EXPECT_EQ(FilePageLink(7, c.page), c.link);
    }
  }
  EXPECT_NE(records.find("[\"7.htm\",\"Seven\",\"/f/\",0,0,0,7]"),
            std::string::npos)
      << records;
  // A paged area keeps its runs before the number; an area without pages
  // writes none.
  files[0].page = 2;
  const std::vector<ListedFile> plain = {File("PLAIN.ZIP", 1, 0, "")};
  const Pieces two = Write({area, {"8.htm", "Eight", "/g/", false, &plain, 8}});
  const std::string& paged = two.bytes.at(two.made.to_put[0]);
  EXPECT_NE(paged.find(",0,[\"7-2.htm\",1,\"7.htm\",9],7]"), std::string::npos)
      << paged;
  EXPECT_NE(paged.find("[\"8.htm\",\"Eight\",\"/g/\",0,16]"), std::string::npos)
      << paged;
}

// A board of `files` files in 10 areas, words drawn from a short list so
// that some are in most files.
std::vector<std::vector<ListedFile>> Board(int files) {
  static const char* const kWords[] = {"modem", "terminal", "zmodem", "game",
                                       "the",   "utility",  "dos",    "rare"};
  std::vector<std::vector<ListedFile>> board(10);
  unsigned seed = 7;
  for (int i = 0; i < files; ++i) {
    std::string description;
    for (int w = 0; w < 6; ++w) {
      seed = seed * 1103515245 + 12345;
      description += std::string(w ? " " : "") + kWords[(seed >> 16) % 7];
    }
    board[static_cast<std::size_t>(i % 10)].push_back(
        File("F" + std::to_string(i) + ".ZIP", 100, 9000, description));
  }
  return board;
}

std::vector<SearchArea> AreasOf(
    const std::vector<std::vector<ListedFile>>& board) {
  std::vector<SearchArea> areas;
  for (std::size_t i = 0; i < board.size(); ++i) {
    areas.push_back({std::to_string(i) + ".htm", "Area " + std::to_string(i),
                     "/f/", false, &board[i]});
  }
  return areas;
}

TEST(SearchPieces, LongListsInBlocksAndOneUploadChangesFewPieces) {
  std::vector<std::vector<ListedFile>> board = Board(30000);
  const Pieces before = Write(AreasOf(board));
  const std::string& directory = before.Directory();
  // Several record pieces; the common words in blocks, one for record
  // pieces 0-7, one for pieces 8-23, and so on.
  EXPECT_GT(before.made.to_put.size(), 40u);
  EXPECT_NE(directory.find("\"blocks\":[[[\""), std::string::npos);
  // A word of every file ("area") is in blocks, not in its word piece.
  bool in_blocks = false;
  for (const auto& [name, bytes] : before.bytes) {
    in_blocks |= bytes.find(" area~") != std::string::npos;
  }
  EXPECT_TRUE(in_blocks);
  // Every piece a name of the directory, and every name a piece.
  std::set<std::string> named = {before.made.directory};
  for (const std::string& name : PiecesNamedBy(directory)) named.insert(name);
  std::set<std::string> made;
  for (const auto& [name, bytes] : before.bytes) made.insert(name);
  EXPECT_EQ(named, made);

  // One upload at the end of area 3: a few pieces are new, most bytes not.
  board[3].push_back(File("NEWONE.ZIP", 5, 9100, "modem terminal"));
  const Pieces after = Write(AreasOf(board));
  std::uint64_t new_bytes = 0, all_bytes = 0;
  int new_pieces = 0;
  for (const auto& [name, bytes] : after.bytes) {
    all_bytes += bytes.size();
    if (!before.bytes.contains(name)) {
      new_bytes += bytes.size();
      ++new_pieces;
    }
  }
  EXPECT_LT(new_pieces, 12) << after.bytes.size();
  EXPECT_LT(new_bytes * 20, all_bytes) << new_bytes << " of " << all_bytes;
  // The same bytes every time.
  EXPECT_EQ(Write(AreasOf(board)).bytes, after.bytes);
}

TEST(SearchTerms, FoldingAndNumbers) {
  const struct {
    char32_t shown;
    unsigned char letter;
  } kCases[] = {{'A', 'a'},  {'z', 'z'},   {'7', '7'},   {0xC9, 'e'},
                {0xE9, 'e'}, {0x160, 's'}, {0xDF, 0xDF}, {0xC6, 0xE6},
                {0xD7, 0},   {0xF7, 0},    {'-', 0},     {0x2500, 0},
                {0xFFFD, 0}, {'\n', 0}};
  for (const auto& c : kCases) {
    EXPECT_EQ(FoldForSearch(c.shown), c.letter) << static_cast<int>(c.shown);
  }
  std::vector<std::string> words;
  AppendSearchWords(U"Ren\u00e9's ZMODEM-2 \u00c6ther", words);
  EXPECT_EQ(words,
            (std::vector<std::string>{"rene", "s", "zmodem", "2", "\xe6ther"}));
  EXPECT_EQ(Numbers({0, 31, 32, 1025}), "0VX0XW1");
}

}  // namespace
}  // namespace publisher
