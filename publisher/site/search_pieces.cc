// The search data in pieces.
#include "publisher/site/search_pieces.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "publisher/files/file_work.h"
#include "publisher/site/search_terms.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

constexpr std::size_t kPieceLeast = 16 * 1024;
constexpr std::size_t kPieceMost = 48 * 1024;
constexpr std::uint64_t kFilesPerRecordPiece = 1024;
constexpr std::uint64_t kAreaPlaces = 8;
constexpr std::uint64_t kFirstBlockPieces = 8;
constexpr std::size_t kWholeListMost = 64;
constexpr std::size_t kPrefixLongest = 4;
// The letters a word shares with the one before it in a word piece, 0 up
// to 25: characters of none of a word, a list or a value, so that each
// word entry begins with one and needs no mark at its end (search.js:
// SHARED_MARKS).
constexpr std::string_view kSharedMarks = " !#$%&'()+,./;<=>?@[]^`{|}";
constexpr std::size_t kSuggested = 1500;
// (word, file) pairs per sorted run: about 4 MB of memory, and the words.
constexpr std::size_t kRunEntries = 256 * 1024;

// FNV-1a with a last mixing step (MurmurHash3's), so that texts that
// differ in their last byte differ in every bit.
std::uint64_t Fnv(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return hash;
}

// A piece may end here: past its least size, where the hash of what ends
// it says so (about one place in `one_in`), or at its most.
bool EndsHere(std::size_t size, std::string_view last, std::uint64_t one_in) {
  if (size >= kPieceMost) return true;
  return size >= kPieceLeast && Fnv(last) % one_in == 0;
}

// The block of a record piece: 0 for pieces 0-7, 1 for 8-23, 2 for
// 24-55, ...: the first block holds enough files for a page of most
// queries of several words.
std::size_t BlockOf(std::uint64_t record_piece) {
  return static_cast<std::size_t>(
      std::bit_width(record_piece / kFirstBlockPieces + 1) - 1);
}
std::uint64_t BlockStart(std::size_t block) {
  return ((std::uint64_t{1} << block) - 1) * kFirstBlockPieces *
         kFilesPerRecordPiece;
}

void AppendList(std::string& out, const std::vector<std::uint64_t>& postings,
                std::size_t from, std::size_t to, std::uint64_t start,
                bool marks) {
  std::uint64_t before = start;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint64_t number = postings[i] >> 2;
    AppendPieceNumber(out,
                      (number - before) * 4 + (marks ? postings[i] & 3 : 0));
    before = number;
  }
}

// One word of a word piece after `before`: the letters it shares with it
// (kSharedMarks), the rest and its value.
void AppendWordEntry(std::string& out, std::string_view before,
                     std::string_view word, std::string_view value) {
  std::size_t shared = 0;
  while (shared + 1 < kSharedMarks.size() && shared < before.size() &&
         shared < word.size() && before[shared] == word[shared]) {
    ++shared;
  }
  out += kSharedMarks[shared];
  for (char c : word.substr(shared)) {
    AppendPieceChar(out, static_cast<unsigned char>(c));
  }
  out += value;
}

// The files of several lists in one, each once with its highest mark.
std::string MergedList(std::vector<std::uint64_t> postings) {
  std::sort(postings.begin(), postings.end());
  std::vector<std::uint64_t> merged;
  for (std::uint64_t posting : postings) {
    if (!merged.empty() && merged.back() >> 2 == posting >> 2) {
      merged.back() = posting;  // the same file, a higher mark
    } else {
      merged.push_back(posting);
    }
  }
  std::string list = ":";
  AppendList(list, merged, 0, merged.size(), 0, true);
  return list;
}

std::string HashOf(const std::string& name) {
  return name.substr(7, 16);  // "search-" HASH ".js"
}

void AppendFirstAndHash(
    std::string& out,
    const std::vector<std::pair<std::string, std::string>>& pieces) {
  out += '[';
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    AppendJsWord(out, pieces[i].first);
    out += ",\"" + HashOf(pieces[i].second) + "\"]";
  }
  out += ']';
}

}  // namespace

SearchPieceWriter::SearchPieceWriter(std::string temp, std::string live,
                                     pagegen::CodePage code_page)
    : temp_(std::move(temp)),
      live_(std::move(live)),
      code_page_(code_page),
      words_(temp_, "search-words-", kRunEntries) {}

std::string SearchPieceWriter::Put(const std::string& body) {
  const std::string bytes = "quilldexPiece(" + body + ");\n";
  std::string name = "search-" + HashHex(bytes) + ".js";
  made_.bytes += bytes.size();
  if (!made_.names.insert(name).second || !made_.written.ok()) return name;
  if (HoldsExactly(live_ + "/" + name, bytes)) return name;
  made_.written = WriteNewFile(temp_ + "/" + name, bytes);
  made_.to_put.push_back(name);
  return name;
}

void SearchPieceWriter::Add(const SearchArea& area) {
  Add(PrepareSearchArea(area, code_page_));
}

void SearchPieceWriter::Add(const PreparedSearchArea& area) {
  ++area_count_;
  numbers_.clear();
  std::size_t run = 0;
  std::uint64_t in_run = 0;
  for (std::size_t i = 0; i < area.Files(); ++i) {
    // The area's line goes into each record piece that holds its files.
    if (areas_.empty() || last_area_ != area_count_) {
      // Each area begins at a place that is a multiple of 8 (the places
      // between hold 0), so that a file added at the end of an area seldom
      // moves the files of the next one.
      while (in_piece_ % kAreaPlaces != 0) {
        records_ += ",0";
        ++in_piece_;
      }
      if (in_piece_ + kAreaPlaces > kFilesPerRecordPiece) EndRecordPiece();
      areas_.push_back({area.page, area.head, in_piece_, {}, area.pages_area});
      last_area_ = area_count_;
    }
    // The page of a paged area that holds the file's row.
    while (area.page_runs[run].second <= in_run) {
      ++run;
      in_run = 0;
    }
    AddFile(area, i, area.page_runs[run].first);
    ++in_run;
  }
  // Each word's files of the area, as their numbers and marks.
  for (std::size_t w = 0; w < area.Words() && made_.written.ok(); ++w) {
    postings_.clear();
    const std::size_t from = w == 0 ? 0 : area.posting_ends[w - 1];
    for (std::size_t p = from; p < area.posting_ends[w]; ++p) {
      postings_.push_back(numbers_[area.postings[p] / 4] * 4 +
                          area.postings[p] % 4);
    }
    made_.written = words_.Add(area.Word(w), postings_);
  }
  // A piece of some size ends with an area where it can.
  if (area.listed && records_.size() >= 2 * kPieceLeast) EndRecordPiece();
}

void SearchPieceWriter::AddFile(const PreparedSearchArea& area, std::size_t i,
                                const std::string& page) {
  numbers_.push_back(record_names_.size() * kFilesPerRecordPiece + in_piece_);
  const std::size_t start = records_.size();
  records_ += in_piece_ > 0 ? ",\"" : "\"";
  records_ += area.Record(i);
  records_ += '"';
  ++in_piece_;
  ++made_.files;
  // The pages of the area's files in this piece, in runs.
  PieceArea& in_area = areas_.back();
  if (in_area.runs.empty() || in_area.runs.back().first != page) {
    in_area.runs.emplace_back(page, 0);
  }
  ++in_area.runs.back().second;
  const std::string_view record = std::string_view(records_).substr(start);
  if (in_piece_ == kFilesPerRecordPiece ||
      EndsHere(records_.size(), record, 64)) {
    EndRecordPiece();
  }
}

void SearchPieceWriter::EndRecordPiece() {
  if (in_piece_ == 0) return;
  std::string areas;
  for (const PieceArea& area : areas_) {
    if (!areas.empty()) areas += ',';
    areas += area.head + "," + std::to_string(area.first_place);
    // The runs of pages only where a file is on another page than the
    // area's first.
    const bool paged = area.runs.size() > 1 ||
                       (!area.runs.empty() && area.runs[0].first != area.page);
    if (paged) {
      areas += ",[";
      for (std::size_t i = 0; i < area.runs.size(); ++i) {
        if (i > 0) areas += ',';
        AppendJsString(areas, ShownPageText(area.runs[i].first));
        areas += "," + std::to_string(area.runs[i].second);
      }
      areas += ']';
    }
    // The number that names the folder of its files' pages.
    if (!area.pages_area.empty()) {
      areas += (paged ? "," : ",0,") + area.pages_area;
    }
    areas += ']';
  }
  record_names_.push_back(Put("[[" + areas + "],[" + records_ + "]]"));
  records_.clear();
  areas_.clear();
  in_piece_ = 0;
}

void SearchPieceWriter::AddWord(const std::string& word,
                                const std::vector<std::uint64_t>& postings) {
  // The words in most files, for the suggestions; a word of one file is
  // none, so that one upload seldom changes them.
  if (word.size() >= 3 && postings.size() >= 2) {
    common_.emplace_back(postings.size(), word);
    std::push_heap(common_.begin(), common_.end(), std::greater<>());
    if (common_.size() > kSuggested) {
      std::pop_heap(common_.begin(), common_.end(), std::greater<>());
      common_.pop_back();
    }
  }
  std::string value;
  const bool whole = postings.size() <= kWholeListMost;
  if (whole) {
    value = ":";
    AppendList(value, postings, 0, postings.size(), 0, true);
  } else {
    std::uint64_t mask = 0;
    for (std::size_t from = 0; from < postings.size();) {
      const std::size_t block =
          BlockOf((postings[from] >> 2) / kFilesPerRecordPiece);
      std::size_t to = from;
      while (to < postings.size() &&
             BlockOf((postings[to] >> 2) / kFilesPerRecordPiece) == block) {
        ++to;
      }
      if (blocks_.size() <= block) blocks_.resize(block + 1);
      OpenBlock& open = blocks_[block];
      if (open.body.empty()) open.first = word;
      if (!open.body.empty()) open.body += ',';
      AppendJsWord(open.body, word);
      open.body += ",\"";
      AppendList(open.body, postings, from, to, BlockStart(block), true);
      open.body += '"';
      mask |= std::uint64_t{1} << block;
      if (EndsHere(open.body.size(), word, 16)) EndBlockPiece(block);
      from = to;
    }
    value = "~";
    AppendBase36(value, mask);
    value += ':';
    std::uint64_t before = 0;
    for (std::uint64_t posting : postings) {
      if ((posting & 3) != 2) continue;
      AppendPieceNumber(value, ((posting >> 2) - before) * 4);
      before = posting >> 2;
    }
  }
  if (word_body_.empty()) {
    word_first_ = word;
    word_before_.clear();
  }
  const std::size_t size_before = word_body_.size();
  AppendWordEntry(word_body_, word_before_, word, value);
  word_before_ = word;
  AddToPrefixes(word, value, postings, whole);
  for (OpenPrefix& open : prefixes_) {
    open.bytes += word_body_.size() - size_before;
  }
  if (EndsHere(word_body_.size(), word, 32)) EndWordPiece();
}

void SearchPieceWriter::AddToPrefixes(
    const std::string& word, const std::string& value,
    const std::vector<std::uint64_t>& postings, bool whole) {
  while (!prefixes_.empty() && !word.starts_with(prefixes_.back().prefix)) {
    EndPrefix();
  }
  while (prefixes_.size() < std::min(kPrefixLongest, word.size())) {
    prefixes_.push_back({word.substr(0, prefixes_.size() + 1), 0, {}, {}, {}});
  }
  for (OpenPrefix& open : prefixes_) {
    if (word == open.prefix) {
      open.exact = value;
    } else if (!whole) {
      open.long_words.emplace_back(word, value);
    } else {
      open.others.insert(open.others.end(), postings.begin(), postings.end());
    }
  }
}

// The longest open prefix ends; it gets a piece of its own when its words
// take more than a word piece and the piece is no larger than one.
void SearchPieceWriter::EndPrefix() {
  OpenPrefix open = std::move(prefixes_.back());
  prefixes_.pop_back();
  if (open.bytes < kPieceLeast) return;
  std::string body = "\"", before;
  if (!open.exact.empty()) {
    AppendWordEntry(body, before, open.prefix, open.exact);
    before = open.prefix;
  }
  if (!open.others.empty()) {
    AppendWordEntry(body, before, open.prefix + "*", MergedList(open.others));
    before = open.prefix + "*";
  }
  for (const auto& [word, value] : open.long_words) {
    AppendWordEntry(body, before, word, value);
    before = word;
  }
  // One larger than a word piece's most would be new with almost any
  // upload: its words are read from their word pieces instead.
  if (body.size() > kPieceMost) return;
  prefix_pieces_.emplace_back(open.prefix, Put(body + "\""));
}

void SearchPieceWriter::EndWordPiece() {
  if (word_body_.empty()) return;
  word_pieces_.emplace_back(word_first_, Put("\"" + word_body_ + "\""));
  word_body_.clear();
}

void SearchPieceWriter::EndBlockPiece(std::size_t block) {
  OpenBlock& open = blocks_[block];
  if (open.body.empty()) return;
  open.pieces.emplace_back(open.first, Put("[" + open.body + "]"));
  open.body.clear();
}

SearchPiecesMade SearchPieceWriter::Finish() {
  EndRecordPiece();
  Status merged = words_.Merge(
      [&](std::string_view word, const std::vector<std::uint64_t>& postings) {
        AddWord(std::string(word), postings);
      });
  if (made_.written.ok()) made_.written = merged;
  while (!prefixes_.empty()) EndPrefix();
  EndWordPiece();
  for (std::size_t block = 0; block < blocks_.size(); ++block) {
    EndBlockPiece(block);
  }
  std::vector<std::string> suggested;
  for (auto& [count, common] : common_) suggested.push_back(std::move(common));
  std::sort(suggested.begin(), suggested.end());
  std::string suggest = "[";
  for (std::size_t i = 0; i < suggested.size(); ++i) {
    if (i > 0) suggest += ',';
    AppendJsWord(suggest, suggested[i]);
  }
  const std::string suggest_name = Put(suggest + "]");
  std::sort(prefix_pieces_.begin(), prefix_pieces_.end());
  std::string directory =
      "{\"files\":" + std::to_string(made_.files) + ",\"ranges\":";
  AppendFirstAndHash(directory, word_pieces_);
  directory += ",\"prefixes\":";
  AppendFirstAndHash(directory, prefix_pieces_);
  directory += ",\"blocks\":[";
  for (std::size_t block = 0; block < blocks_.size(); ++block) {
    if (block > 0) directory += ',';
    AppendFirstAndHash(directory, blocks_[block].pieces);
  }
  directory += "],\"records\":[";
  for (std::size_t i = 0; i < record_names_.size(); ++i) {
    directory += (i > 0 ? ",\"" : "\"") + HashOf(record_names_[i]) + "\"";
  }
  directory += "],\"suggest\":\"" + HashOf(suggest_name) + "\"}";
  made_.directory = Put(directory);
  // The directory goes live last, once every piece it names is live.
  auto directory_at =
      std::find(made_.to_put.begin(), made_.to_put.end(), made_.directory);
  if (directory_at != made_.to_put.end()) {
    std::rotate(directory_at, directory_at + 1, made_.to_put.end());
  }
  return std::move(made_);
}

}  // namespace publisher
