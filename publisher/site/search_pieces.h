// The search data in pieces, written as the board's files come, into the
// run's temporary folder. Every piece is a script that calls
// quilldexPiece(DATA) once, so that a page loads it with a script element
// (which works from file://, where fetch() does not), and is named
// "search-" HASH ".js" after a hash of its bytes: a piece that is live with
// the same bytes is not written again, and a returning visitor's cache
// keeps it.
//
// Files are numbered in board order (areas in turn, each in listing
// order), as NUMBER = 1024 * RECORD_PIECE + place in that piece, each area
// from a place that is a multiple of 8: a file added at the end of an area
// moves the numbers of no other record piece, and seldom of another area.
//
// - Record pieces: [AREAS, FILES], AREAS the areas its files are in, each
//   [page, title, download prefix, 1 for upper-case links else 0], FILES
//   each [name, size, listing day (days since 1970, 0 for none),
//   description (lines joined by "\n"), place of its area in AREAS], or 0
//   for a place between areas; text as the area pages show it. A piece
//   ends where a file's hash says (at least 16 KB in), with an area (32 KB
//   in), at 48 KB or at 1024 places, so that its end moves with the files
//   around it only.
// - Search words: every run of letters and digits of a file's name, its
//   description and its area's title, folded by FoldForSearch. Each
//   (word, file) has a mark: 2 the first word of the name, 1 another word
//   of the name, 0 elsewhere only.
// - Lists of files: numbers in order, each written as
//   (number - the one before) * 4 + mark (AppendPieceNumber), the first
//   counted from the list's start.
// - Word pieces ("ranges"): the words in byte order, two entries per word
//   in one flat array: the word, then its whole list counted from 0 when
//   it has at most 64 files, else [the blocks that hold its list (bit B
//   for block B), the files whose name begins with it (a list counted from
//   0, marks 0)]. A piece ends after a word whose hash says so (16 KB in),
//   or at 48 KB.
// - Blocks: block B holds the longer lists' files of record pieces
//   2^B - 1 to 2^(B+1) - 2, counted from the block's first number; a block
//   piece is a flat array of word and list pairs, cut as word pieces are.
// - The directory: {"files": N, "ranges": [[first word, hash], ...],
//   "blocks": [[[first word, hash], ...] per block], "records": [hash per
//   record piece], "suggest": [the 1500 words in most files, in byte
//   order]}; a hash names the piece "search-" HASH ".js".
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pagegen/codepage.h"
#include "publisher/files/posting_runs.h"
#include "publisher/files/result.h"
#include "publisher/site/search.h"
#include "publisher/site/search_prepare.h"

namespace publisher {

/// The pieces of one publish.
struct SearchPiecesMade {
  std::string directory;            // the piece a page loads first
  std::vector<std::string> to_put;  // written into the temporary folder,
                                    // the directory last
  std::set<std::string> names;      // every piece, live already or not
  Status written;
  std::uint64_t files = 0, bytes = 0;
};

/// Writes the pieces of the areas given in board order.
class SearchPieceWriter {
 public:
  /// Pieces into `temp`, not written when `live` holds them already.
  SearchPieceWriter(std::string temp, std::string live,
                    pagegen::CodePage code_page);

  /// The files of the next area.
  void Add(const SearchArea& area);
  /// The same, prepared (PrepareSearchArea with this writer's code page).
  void Add(const PreparedSearchArea& area);

  /// The last pieces and the directory.
  SearchPiecesMade Finish();

 private:
  void AddFile(const PreparedSearchArea& area, std::size_t i,
               std::size_t area_slot);
  void EndRecordPiece();
  void AddWord(const std::string& word,
               const std::vector<std::uint64_t>& postings);
  void EndWordPiece();
  void EndBlockPiece(std::size_t block);
  std::string Put(const std::string& body);

  std::string temp_, live_;
  pagegen::CodePage code_page_;
  SearchPiecesMade made_;
  PostingRuns words_;
  std::vector<std::uint64_t> numbers_, postings_;  // of the area being added
  // The record piece being filled.
  std::string records_, areas_;
  std::size_t in_piece_ = 0, areas_in_piece_ = 0;
  std::uint64_t last_area_ = 0, area_count_ = 0;
  std::vector<std::string> record_names_;
  // The word piece and the block pieces being filled.
  std::string word_body_, word_first_;
  std::vector<std::pair<std::string, std::string>> word_pieces_;
  struct OpenBlock {
    std::string body, first;
    std::vector<std::pair<std::string, std::string>> pieces;
  };
  std::vector<OpenBlock> blocks_;
  std::vector<std::pair<std::uint64_t, std::string>> common_;
};

}  // namespace publisher
