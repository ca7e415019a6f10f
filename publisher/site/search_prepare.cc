// An area's files made ready for the search pieces.
#include "publisher/site/search_prepare.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "publisher/site/search_terms.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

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
  std::string& line = prepared.line;
  line = "[";
  AppendJsString(line, ShownPageText(area.page));
  line += ',';
  AppendJsString(line, title);
  line += ',';
  AppendJsString(line, ShownPageText(area.download_prefix));
  line += area.upper_case_links ? ",1]" : ",0]";
  if (area.files == nullptr) return prepared;
  prepared.listed = true;

  const SearchBytes& names = SearchBytesOf(BoardTextKind::kName, code_page);
  const SearchBytes& texts =
      SearchBytesOf(BoardTextKind::kDescription, code_page);
  AreaWords area_words;
  std::vector<std::string> found;
  std::u32string name, description;
  for (std::size_t index = 0; index < area.files->size(); ++index) {
    const ListedFile& file = (*area.files)[index];
    name.clear();
    description.clear();
    for (char c : file.name) name += names.shown[static_cast<unsigned char>(c)];
    for (char c : file.description) {
      description += texts.shown[static_cast<unsigned char>(c)];
    }
    std::string& record = prepared.records;
    AppendJsString(record, name);
    record += "," + std::to_string(file.size) + "," +
              std::to_string(file.days > 0 ? file.days : 0) + ",";
    AppendJsString(record, description);
    record += ',';
    prepared.record_ends.push_back(record.size());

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
