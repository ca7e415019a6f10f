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
//   [page, title, download prefix, 1 for upper-case links else 0, the place
//   of its first file], and when some of those files are on later pages of
//   a paged area, a sixth element [page name, rows, page name, rows, ...]:
//   the area's files in this piece in runs, each on one page (0 for none
//   when a seventh follows), and when files of the area have their pages
//   (--file-pages) a seventh, the area's number N. FILES holds per place 0
//   (a place between areas) or the file as one string:
//     DAY SIZE [",-"] [",#" ID] [",p" [HEX]] " " NAME [DEL DESCRIPTION]
//   DAY (days since 1970, 0 for none) in three digits of base 36, SIZE in
//   base 36, "-" for a file
//   its download folder does not hold, ID the row's id when it is not "f-"
//   and the name in capitals, "p" for a file with its page, at
//   files/N/NAME.htm with NAME percent-encoded as FilePageLink does, HEX
//   the bytes of the page's name when that is not NAME or holds a byte
//   that is not shown as itself (above 127), DEL (U+007F, which no shown text
//   holds) before the description and between its lines; text as the area pages
//   show it. A piece ends where a file's hash says (at least 16 KB in),
//   with an area (32 KB in), at 48 KB or at 1024 places, so that its end
//   moves with the files around it only.
// - Search words: every run of letters and digits of a file's name, its
//   description and its area's title, folded by FoldForSearch. Each
//   (word, file) has a mark: 2 the first word of the name, 1 another word
//   of the name, 0 elsewhere only.
// - Lists of files: numbers in order, each written as
//   (number - the one before) * 4 + mark (AppendPieceNumber), the first
//   counted from the list's start.
// - Word pieces ("ranges"): one string of the words in byte order, each
//   "P SUFFIX VALUE": P one character for the letters it shares with the
//   word before it in the piece, 0 to 25 as " !#$%&'()+,./;<=>?@[]^`{|}"
//   (none of them in a word, a list or a value, so the next P ends the
//   VALUE), SUFFIX the rest of it, VALUE
//   ":" and its whole list counted from 0 when it has at most 64 files,
//   else "~", the blocks that hold its list in base 36 (bit B for block
//   B), ":" and the files whose name begins with it (a list counted from
//   0, marks 0). A piece ends after a word whose hash says so (16 KB in),
//   or at 48 KB.
// - Prefix pieces: for a prefix of 1 to 4 letters whose words take 16 KB
//   or more of word pieces, the same string of: the word that is the
//   prefix, the prefix and "*" with the files of all its other whole
//   lists in one list, and its words with long lists: a query word that
//   is the prefix reads this piece alone.
// - Blocks: block B holds the longer lists' files of record pieces
//   8 (2^B - 1) to 8 (2^(B+1) - 1) - 1, counted from the block's first
//   number; a block piece is a flat array of word and list pairs, cut as
//   word pieces are.
// - The suggestions: an array of the 1500 words in most files, in byte
//   order, read when a query word finds nothing.
// - The directory: {"files": N, "ranges": [[first word, hash], ...],
//   "prefixes": [[prefix, hash], ...], "blocks": [[[first word, hash],
//   ...] per block], "records": [hash per record piece], "suggest": hash};
//   a hash names the piece "search-" HASH ".js".
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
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
  // An area of the record piece being filled.
  struct PieceArea {
    std::string page;  // its first page
    std::string head;  // "[page,title,prefix,upper case" as JavaScript
    std::size_t first_place = 0;
    std::vector<std::pair<std::string, std::uint64_t>> runs;  // page, rows
    std::string pages_area;  // its number when its files have pages
  };
  // A prefix of the word being written, with what its prefix piece holds.
  struct OpenPrefix {
    std::string prefix;
    std::size_t bytes = 0;  // of its words' entries in word pieces
    std::string exact;      // the value of the word that is the prefix
    std::vector<std::pair<std::string, std::string>> long_words;
    std::vector<std::uint64_t> others;  // the other whole lists' files
  };
  void AddFile(const PreparedSearchArea& area, std::size_t i,
               const std::string& page);
  void EndRecordPiece();
  void AddWord(const std::string& word,
               const std::vector<std::uint64_t>& postings);
  void AddToPrefixes(const std::string& word, const std::string& value,
                     const std::vector<std::uint64_t>& postings, bool whole);
  void EndPrefix();
  void EndWordPiece();
  void EndBlockPiece(std::size_t block);
  std::string Put(const std::string& body);

  std::string temp_, live_;
  pagegen::CodePage code_page_;
  SearchPiecesMade made_;
  PostingRuns words_;
  std::vector<std::uint64_t> numbers_, postings_;  // of the area being added
  // The record piece being filled.
  std::string records_;
  std::vector<PieceArea> areas_;
  std::size_t in_piece_ = 0;
  std::uint64_t last_area_ = 0, area_count_ = 0;
  std::vector<std::string> record_names_;
  // The word piece, the prefixes and the block pieces being filled.
  std::string word_body_, word_first_, word_before_;
  std::vector<std::pair<std::string, std::string>> word_pieces_;
  std::vector<OpenPrefix> prefixes_;
  std::vector<std::pair<std::string, std::string>> prefix_pieces_;
  struct OpenBlock {
    std::string body, first;
    std::vector<std::pair<std::string, std::string>> pieces;
  };
  std::vector<OpenBlock> blocks_;
  std::vector<std::pair<std::uint64_t, std::string>> common_;
};

}  // namespace publisher
