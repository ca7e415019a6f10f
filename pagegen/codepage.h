// The board's DOS code page: with QUILLDEX_CODEPAGE set, every byte of the
// board's text is written as the character the board's screen showed for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "pagegen/bytemap.h"
#include "pagegen/codepage_tables.h"

namespace pagegen {

/// How the board's text reaches the page. kClassic: the variable is not set,
/// the text is converted as it always was (a few codes as entities, every
/// other byte as it stands); k437 and k850: every byte as its character in
/// that code page.
enum class CodePage { kClassic, k437, k850 };

inline constexpr std::string_view kCodePageVariable = "QUILLDEX_CODEPAGE";

/// The code page a value of QUILLDEX_CODEPAGE names: no value (the variable
/// not set) is kClassic, "437" and "850" name theirs. Any other value, the
/// empty one included, names none.
std::optional<CodePage> CodePageOf(const char* value);

/// The console text of the failure report for a value that names no code
/// page: QUILLDEX_CODEPAGE is "1252", it takes 437 or 850. Control
/// characters of the value show as "?"; the text is cut at 255 characters.
std::string BadCodePageText(std::string_view value);

/// The 256 characters (Unicode code points) of a code page; nullptr for
/// kClassic.
const char32_t* CodePoints(CodePage code_page);

namespace codepage_detail {

constexpr void SetCharacterReference(bytemap::Table& table, unsigned char byte,
                                     char32_t point) {
  char digits[8] = {};
  std::size_t count = 0;
  for (char32_t rest = point; rest != 0 || count == 0; rest /= 10) {
    digits[count++] = static_cast<char>('0' + rest % 10);
  }
  char text[bytemap::kLongestOutput] = {'&', '#'};
  std::size_t length = 2;
  while (count > 0) text[length++] = digits[--count];
  text[length++] = ';';
  bytemap::Set(table, byte, std::string_view(text, length));
}

}  // namespace codepage_detail

/// `table` with every byte that is no printable ASCII character and no tab
/// replaced by its character in the code page `points`: a character of ASCII
/// (the blank that NUL shows) as it stands, every other one as its numeric
/// character reference ("&#229;"). The printable ASCII bytes keep what
/// `table` makes of them (entities, case changes).
constexpr bytemap::Table WithCodePage(bytemap::Table table,
                                      const char32_t (&points)[256]) {
  for (int code = 0; code < 256; ++code) {
    if ((code >= 32 && code < 127) || code == '\t') continue;
    const char32_t point = points[code];
    const auto byte = static_cast<unsigned char>(code);
    if (point >= 32 && point < 127) {
      const char c = static_cast<char>(point);
      bytemap::Set(table, byte, std::string_view(&c, 1));
    } else {
      // "&#" and ";" around at most five digits fit an entry.
      if (point >= 100000) throw "code point too large for a table entry";
      codepage_detail::SetCharacterReference(table, byte, point);
    }
  }
  return table;
}

/// The three tables of one conversion: classic, code page 437, code page 850.
struct CodePageTables {
  bytemap::Table classic, cp437, cp850;
};

/// Writes `text` through one of the three tables (bytemap::WriteMapped):
/// the classic one keeps the control bytes and maps ordinary blocks; in a
/// code page the control bytes and DEL go through the table as well. With
/// `colon` given, `*colon` is set when the text holds a colon.
template <bytemap::Letters letters, textfile::Bounds bounds>
[[gnu::always_inline]] inline char* WriteInCodePage(
    char* out, std::string_view text, CodePage code_page,
    const CodePageTables& tables, bool* colon = nullptr) {
  using bytemap::Specials;
  switch (code_page) {
    case CodePage::kClassic:
      break;
    case CodePage::k437:
      return bytemap::WriteMapped<letters, bounds, Specials::kNotPlainAscii>(
          out, text, tables.cp437, colon);
    case CodePage::k850:
      return bytemap::WriteMapped<letters, bounds, Specials::kNotPlainAscii>(
          out, text, tables.cp850, colon);
  }
  return bytemap::WriteMapped<letters, bounds>(out, text, tables.classic,
                                               colon);
}

/// The same, appended to a string.
template <bytemap::Letters letters>
void AppendInCodePage(std::string& out, std::string_view text,
                      CodePage code_page, const CodePageTables& tables) {
  using bytemap::Specials;
  switch (code_page) {
    case CodePage::kClassic:
      bytemap::AppendMapped<letters>(out, text, tables.classic);
      return;
    case CodePage::k437:
      bytemap::AppendMapped<letters, Specials::kNotPlainAscii>(out, text,
                                                               tables.cp437);
      return;
    case CodePage::k850:
      bytemap::AppendMapped<letters, Specials::kNotPlainAscii>(out, text,
                                                               tables.cp850);
      return;
  }
}

/// True when the three tables agree with the block paths of `letters`.
constexpr bool AgreesWithBlocks(const CodePageTables& tables,
                                bytemap::Letters letters) {
  using bytemap::Specials;
  return bytemap::AgreesWithBlocks(tables.classic, letters) &&
         bytemap::AgreesWithBlocks(tables.cp437, letters,
                                   Specials::kNotPlainAscii) &&
         bytemap::AgreesWithBlocks(tables.cp850, letters,
                                   Specials::kNotPlainAscii);
}

}  // namespace pagegen
