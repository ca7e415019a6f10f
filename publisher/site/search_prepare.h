// An area's files made ready for the search pieces (search_pieces.h): the
// text of their records (marks and row ids too), the pages their rows are
// on and their words, all that does not depend on where in the pieces the
// files go. Pure text, so that the areas of a batch are
// prepared on the -j threads and the writer only places them, in board
// order, which keeps the pieces the same at any -j.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pagegen/codepage.h"
#include "publisher/site/search.h"

namespace publisher {

/// One area's files as the piece writer takes them.
struct PreparedSearchArea {
  std::string page;     // the area's first page, as the area names it
  std::string head;     // its entry in a record piece's AREAS up to the
                        // place of its first file: "[page,title,prefix,1"
  bool listed = false;  // it has a list of files, if an empty one
  // The area's number when one of its files has its page (files/N/...),
  // else empty.
  std::string pages_area;
  // File I's record string, without its quotes: records[record_ends[I - 1],
  // record_ends[I]).
  std::string records;
  std::vector<std::size_t> record_ends;
  // The area's files in runs, each on one page: the page's name and how
  // many files in turn it holds.
  std::vector<std::pair<std::string, std::uint64_t>> page_runs;
  // The area's words in byte order, back to back, each with its files:
  // word W is words[word_ends[W - 1], word_ends[W]), its files
  // postings[posting_ends[W - 1], posting_ends[W]), each the file's place
  // in the area * 4 + its mark, in file order.
  std::string words;
  std::vector<std::size_t> word_ends;
  std::vector<std::uint32_t> postings;
  std::vector<std::size_t> posting_ends;

  std::size_t Files() const { return record_ends.size(); }
  std::string_view Record(std::size_t i) const;
  std::size_t Words() const { return word_ends.size(); }
  std::string_view Word(std::size_t w) const;
};

/// The area's files prepared, with the board's code page.
PreparedSearchArea PrepareSearchArea(const SearchArea& area,
                                     pagegen::CodePage code_page);

}  // namespace publisher
