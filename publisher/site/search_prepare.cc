// An area's files made ready for the search pieces.
#include "publisher/site/search_prepare.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "pagegen/pagenav.h"
#include "publisher/site/search_terms.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// Days up to 36^3 - 1 (the year 2097) fit the record's three digits.
constexpr std::uint64_t kDayEnd = 36 * 36 * 36;
// Between a file's name and its description and between the description's
// lines: one byte as it stands in the string, where "\n" takes two. No
// shown text holds it (SearchBytesOf shows it as the replacement mark).
constexpr char kLineMark = 0x7F;

// The id quilldex gives a row, when the script cannot tell it from the
// name ("f-" and the name in capitals); else empty.
std::string IdToWrite(const ListedFile& file) {
  if (file.row_id.empty()) return {};
  std::string plain = "f-";
  for (char c : file.name) {
    plain += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return file.row_id == plain ? std::string() : file.row_id;
}

// The mark of a file with its page (--file-pages): "p" when the page is
// named by the record's name, which the script then percent-encodes as
// FilePageLink does; else "p" and the page's name in hex, byte by byte, as
// the script cannot tell the bytes from the shown name (a byte above 127
// is shown as its character in the code page) or the name of the page
// differs from the listing's (in letter case).
std::string FilePageMark(const ListedFile& file, const SearchBytes& names) {
  if (file.file_page.empty()) return {};
  bool plain = file.file_page == file.name;
  for (char c : file.file_page) {
    const auto byte = static_cast<unsigned char>(c);
    plain = plain && byte < 0x80 && names.shown[byte] == byte;
  }
  if (plain) return ",p";
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string mark = ",p";
  for (char c : file.file_page) {
    const auto byte = static_cast<unsigned char>(c);
    mark += kHex[byte >> 4];
    mark += kHex[byte & 0xF];
  }
  return mark;
}

// File `file`'s record string, without its quotes:
//   DAY SIZE [",-"] [",#" ID] [",p" [HEX]] " " NAME [DEL DESCRIPTION].
void AppendRecord(std::string& record, const ListedFile& file,
                  const SearchBytes& names, const SearchBytes& texts) {
  // The day in three digits, so that no mark ends it; a day past the last
  // counts as none.
  const std::uint64_t day = static_cast<std::uint64_t>(std::max(file.days, 0L));
  std::string day_digits;
  AppendBase36(day_digits, day < kDayEnd ? day : 0);
  record += std::string(3 - day_digits.size(), '0') + day_digits;
  AppendBase36(record, file.size);
  if (!file.on_board) record += ",-";
  if (const std::string id = IdToWrite(file); !id.empty()) {
    record += ",#" + id;
  }
  record += FilePageMark(file, names);
  record += ' ';
  for (char c : file.name) {
    AppendPieceChar(record, names.shown[static_cast<unsigned char>(c)]);
  }
  if (!file.description.empty()) record += kLineMark;
  for (char c : file.description) {
    const char32_t shown = texts.shown[static_cast<unsigned char>(c)];
    if (shown == '\n') {
      record += kLineMark;
    } else {
      AppendPieceChar(record, shown);
    }
  }
}

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const {
    return std::hash<std::string_view>{}(key);
  }
};

// The words of an area as they come, file by file: each word's files a
// chain through `postings`, each file once with the highest mark the word
// has there (2 the first word of the name, 1 another word of the name, 0
// elsewhere).
struct AreaWords {
  struct Chain {
    std::uint32_t first = 0, last = 0;
  };
  struct Posting {
    std::uint32_t place_mark = 0, next = 0;  // next 0: the chain ends
  };
  std::unordered_map<std::string, Chain, KeyHash, std::equal_to<>> chains;
  std::vector<Posting> postings = std::vector<Posting>(1);

  void Add(std::string_view word, std::uint32_t place, std::uint32_t mark) {
    auto found = chains.find(word);
    if (found == chains.end()) found = chains.emplace(word, Chain{}).first;
    Chain& chain = found->second;
    if (chain.first != 0) {
      Posting& last = postings[chain.last];
      if (last.place_mark / 4 == place) {
        last.place_mark = std::max(last.place_mark, place * 4 + mark);
        return;
      }
    }
    const auto index = static_cast<std::uint32_t>(postings.size());
    postings.push_back({place * 4 + mark, 0});
    (chain.first == 0 ? chain.first : postings[chain.last].next) = index;
    chain.last = index;
  }
};

}  // namespace

std::string_view PreparedSearchArea::Record(std::size_t i) const {
  const std::size_t from = i == 0 ? 0 : record_ends[i - 1];
  return std::string_view(records).substr(from, record_ends[i] - from);
}

std::string_view PreparedSearchArea::Word(std::size_t w) const {
  const std::size_t from = w == 0 ? 0 : word_ends[w - 1];
  return std::string_view(words).substr(from, word_ends[w] - from);
}

PreparedSearchArea PrepareSearchArea(const SearchArea& area,
                                     pagegen::CodePage code_page) {
  PreparedSearchArea prepared;
  std::vector<std::string> title_words;
  const std::u32string title = ShownPageText(area.title_html);
  AppendSearchWords(title, title_words);
  std::string& head = prepared.head;
  head += '[';
  AppendJsString(head, ShownPageText(area.page));
  head += ',';
  AppendJsString(head, title);
  head += ',';
  AppendJsString(head, ShownPageText(area.download_prefix));
  head += area.upper_case_links ? ",1" : ",0";
  prepared.page = area.page;
  if (area.files == nullptr) return prepared;
  prepared.listed = true;

  const SearchBytes& names = SearchBytesOf(BoardTextKind::kName, code_page);
  const SearchBytes& texts =
      SearchBytesOf(BoardTextKind::kDescription, code_page);
  AreaWords area_words;
  std::vector<std::string> found;
  for (std::size_t index = 0; index < area.files->size(); ++index) {
    const ListedFile& file = (*area.files)[index];
    AppendRecord(prepared.records, file, names, texts);
    if (!file.file_page.empty() && prepared.pages_area.empty()) {
      prepared.pages_area = std::to_string(area.number);
    }
    prepared.record_ends.push_back(prepared.records.size());
    std::string page = pagegen::PagePartName(area.page, file.page);
    auto& runs = prepared.page_runs;
    if (runs.empty() || runs.back().first != page) {
      runs.emplace_back(std::move(page), 0);
    }
    ++runs.back().second;

    const auto place = static_cast<std::uint32_t>(index);
    found.clear();
    AppendSearchWords(file.name, names, found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      area_words.Add(found[i], place, i == 0 ? 2 : 1);
    }
    found.clear();
    AppendSearchWords(file.description, texts, found);
    for (const std::string& word : found) area_words.Add(word, place, 0);
    for (const std::string& word : title_words) area_words.Add(word, place, 0);
  }
  std::vector<const std::pair<const std::string, AreaWords::Chain>*> order;
  order.reserve(area_words.chains.size());
  for (const auto& entry : area_words.chains) order.push_back(&entry);
  std::sort(order.begin(), order.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  for (const auto* entry : order) {
    prepared.words += entry->first;
    prepared.word_ends.push_back(prepared.words.size());
    for (std::uint32_t i = entry->second.first; i != 0;
         i = area_words.postings[i].next) {
      prepared.postings.push_back(area_words.postings[i].place_mark);
    }
    prepared.posting_ends.push_back(prepared.postings.size());
  }
  return prepared;
}

}  // namespace publisher
