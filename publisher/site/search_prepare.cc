// An area's files made ready for the search pieces.
#include "publisher/site/search_prepare.h"

#include <algorithm>
#include <utility>

#include "publisher/site/search_terms.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// The words of one file, each once with the highest mark it has there: 2
// the first word of the name, 1 another word of the name, 0 elsewhere.
void FileWords(const ListedFile& file, const SearchBytes& names,
               const SearchBytes& texts,
               const std::vector<std::string>& title_words,
               std::vector<std::pair<std::string, unsigned>>& words) {
  words.clear();
  std::vector<std::string> found;
  AppendSearchWords(file.name, names, found);
  for (std::size_t i = 0; i < found.size(); ++i) {
    words.emplace_back(std::move(found[i]), i == 0 ? 2u : 1u);
  }
  found.clear();
  AppendSearchWords(file.description, texts, found);
  for (std::string& word : found) words.emplace_back(std::move(word), 0u);
  for (const std::string& word : title_words) words.emplace_back(word, 0u);
  std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  words.erase(std::unique(words.begin(), words.end(),
                          [](const auto& a, const auto& b) {
                            return a.first == b.first;
                          }),
              words.end());
}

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
  // (word, place * 4 + mark) for every file, sorted below into the area's
  // lists.
  std::vector<std::pair<std::string, std::uint32_t>> pairs;
  std::vector<std::pair<std::string, unsigned>> words;
  std::u32string name, description;
  for (std::size_t place = 0; place < area.files->size(); ++place) {
    const ListedFile& file = (*area.files)[place];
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

    FileWords(file, names, texts, title_words, words);
    for (auto& [word, mark] : words) {
      pairs.emplace_back(std::move(word),
                         static_cast<std::uint32_t>(place * 4 + mark));
    }
  }
  std::sort(pairs.begin(), pairs.end());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i == 0 || pairs[i].first != pairs[i - 1].first) {
      if (i > 0) prepared.posting_ends.push_back(prepared.postings.size());
      prepared.words += pairs[i].first;
      prepared.word_ends.push_back(prepared.words.size());
    }
    prepared.postings.push_back(pairs[i].second);
  }
  if (!pairs.empty()) prepared.posting_ends.push_back(prepared.postings.size());
  return prepared;
}

}  // namespace publisher
