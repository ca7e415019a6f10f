// The search's words and numbers as text.
#include "publisher/site/search_terms.h"

namespace publisher {

namespace {

constexpr std::size_t kLongestWord = 48;
// Thirty-two characters each, with none in both: a character of this set ends a number and one of
// kMoreDigits says more follow, so numbers can stand back to back without a separator.
constexpr std::string_view kLastDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr std::string_view kMoreDigits = "WXYZabcdefghijklmnopqrstuvwxyz-_";

SearchBytes MakeSearchBytes(BoardTextKind kind, pagegen::CodePage code_page) {
  SearchBytes table;
  for (int code = 0; code < 256; ++code) {
    char32_t shown =
        BoardCharacter(static_cast<unsigned char>(code), kind, code_page);
    // A description's lines are joined by "\n"; any other control
    // character shows as the replacement mark, as the pages show it.
    if (code == '\n' && kind == BoardTextKind::kDescription) {
      // Kept as itself, it folds to 0, so words on two lines of a description never join.
      shown = '\n';
    } else if (shown != '\t' &&
               (shown < 0x20 || (shown >= 0x7F && shown < 0xA0))) {
      shown = 0xFFFD;
    }
    table.shown[code] = shown;
    table.letter[code] = FoldForSearch(shown);
  }
  return table;
}

template <typename Letters>
void AppendWordsOf(std::size_t size, const Letters& letter_at,
                   std::vector<std::string>& words) {
  std::string word;
  // Runs one step past the end, where the letter counts as 0, so a word that reaches the end of
  // the text is added too.
  for (std::size_t i = 0; i <= size; ++i) {
    const unsigned char letter = i < size ? letter_at(i) : 0;
    if (letter != 0) {
      // Letters past the limit are dropped but the word goes on to its separator, so its tail does
      // not become a second word.
      if (word.size() < kLongestWord) word += static_cast<char>(letter);
      continue;
    }
    if (!word.empty()) words.push_back(std::move(word));
    // A moved-from string has no promised content, so it is emptied before the next word.
    word.clear();
  }
}

}  // namespace

const SearchBytes& SearchBytesOf(BoardTextKind kind,
                                 pagegen::CodePage code_page) {
  static const std::array<SearchBytes, 6> kTables = [] {
    std::array<SearchBytes, 6> tables{};
    int index = 0;
    for (pagegen::CodePage page :
         {pagegen::CodePage::kClassic, pagegen::CodePage::k437,
          pagegen::CodePage::k850}) {
      for (BoardTextKind text_kind :
           {BoardTextKind::kName, BoardTextKind::kDescription}) {
        // The order filled here is the one the return below computes: page * 2, plus 1 for
        // descriptions, so k850's descriptions are table 5.
        tables[index++] = MakeSearchBytes(text_kind, page);
      }
    }
    return tables;
  }();
  const int page = code_page == pagegen::CodePage::kClassic ? 0
                   : code_page == pagegen::CodePage::k437   ? 1
                                                            : 2;
  return kTables[page * 2 + (kind == BoardTextKind::kName ? 0 : 1)];
}

unsigned char FoldForSearch(char32_t shown) {
  char32_t c = shown;
  if (const char letter = FoldedLetter(shown); letter != 0) {
    c = static_cast<unsigned char>(letter);
  }
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  // U+00D7, the multiplication sign, lies among the capitals but is no letter; adding 0x20 would
  // make it the division sign U+00F7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;
  const bool ascii = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  const bool latin = c >= 0xDF && c <= 0xFF && c != 0xF7;
  return ascii || latin ? static_cast<unsigned char>(c) : 0;
}

void AppendSearchWords(std::string_view bytes, const SearchBytes& table,
                       std::vector<std::string>& words) {
  AppendWordsOf(
      bytes.size(),
      [&](std::size_t i) {
        // Through unsigned char, as a byte from 0x80 up may be a negative char and would index
        // outside the table.
        return table.letter[static_cast<unsigned char>(bytes[i])];
      },
      words);
}

void AppendSearchWords(std::u32string_view shown,
                       std::vector<std::string>& words) {
  AppendWordsOf(
      shown.size(), [&](std::size_t i) { return FoldForSearch(shown[i]); },
      words);
}

void AppendPieceNumber(std::string& out, std::uint64_t value) {
  // Enough for 64 bits, which take at most 13 digits of five bits.
  char digits[16];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>(value & 31);
    value >>= 5;
  } while (value != 0);
  // The digits were taken lowest first, so they are written backwards: 1000 is 31 * 32 + 8 and
  // gives "_8", while 0 gives "0".
  while (count > 1)
    out += kMoreDigits[static_cast<std::size_t>(digits[--count])];
  out += kLastDigits[static_cast<std::size_t>(digits[0])];
}

void AppendBase36(std::string& out, std::uint64_t value) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  char digits[16];
  std::size_t count = 0;
  // Runs at least once, so that 0 is written as "0"; 1000 is 27 * 36 + 28 and gives "rs".
  do {
    digits[count++] = kDigits[value % 36];
    value /= 36;
  } while (value != 0);
  while (count > 0) out += digits[--count];
}

void AppendJsString(std::string& out, std::u32string_view text) {
  out += '"';
  for (char32_t c : text) {
    if (c == '\n') {
      out += "\\n";  // the lines of a description: shorter than \u000a
    } else {
      AppendJsChar(out, c);
    }
  }
  out += '"';
}

void AppendPieceChar(std::string& out, char32_t c) {
  if (c < 0x80 || c > 0xFF) {
    AppendJsChar(out, c);
    return;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\x";
  // The value is 0x80 to 0xFF here, so two digits always do: U+00E9 gives \xe9.
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

void AppendJsWord(std::string& out, std::string_view word) {
  out += '"';
  // Without the cast a negative char would become a huge char32_t and miss the Latin-1 form.
  for (char c : word) AppendPieceChar(out, static_cast<unsigned char>(c));
  out += '"';
}

}  // namespace publisher
