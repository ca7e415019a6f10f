// The file name, size and date of a table row in their HTML forms.
#include "pagegen/names.h"

#include "pagegen/bytemap.h"

namespace pagegen {

namespace {

enum class LetterCase { kKeep, kLower, kUpper };

constexpr char ChangeCase(char c, LetterCase letter_case) {
  if (letter_case == LetterCase::kLower && c >= 'A' && c <= 'Z') {
    return static_cast<char>(c - 'A' + 'a');
  }
  if (letter_case == LetterCase::kUpper && c >= 'a' && c <= 'z') {
    return static_cast<char>(c - 'a' + 'A');
  }
  return c;
}

// The case change comes first and the entities are set after it, so an
// entity is never changed: "&amp;" stays lower case in upper-case names.
constexpr bytemap::Table MakeTable(LetterCase letter_case) {
  bytemap::Table table{};
  for (int code = 0; code < 256; ++code) {
    const char changed = ChangeCase(static_cast<char>(code), letter_case);
    bytemap::Set(table, static_cast<unsigned char>(code),
                 std::string_view(&changed, 1));
  }
  bytemap::Set(table, '&', "&amp;");
  bytemap::Set(table, '<', "&lt;");
  bytemap::Set(table, '>', "&gt;");
  bytemap::Set(table, '"', "&quot;");
  return table;
}

// One table per letter case: classic, then code pages 437 and 850.
struct CaseTables {
  bytemap::Table classic, cp437, cp850;
};

constexpr CaseTables MakeTables(LetterCase letter_case) {
  const bytemap::Table classic = MakeTable(letter_case);
  return {classic, WithCodePage(classic, codepage_tables::kCp437),
          WithCodePage(classic, codepage_tables::kCp850)};
}

constexpr CaseTables kKeepTables = MakeTables(LetterCase::kKeep);
constexpr CaseTables kLowerTables = MakeTables(LetterCase::kLower);
constexpr CaseTables kUpperTables = MakeTables(LetterCase::kUpper);

template <std::uint64_t (*word_map)(std::uint64_t)>
void AppendWith(std::string& out, std::string_view text, CodePage code_page,
                const CaseTables& tables) {
  AppendInCodePage<word_map>(out, text, code_page, tables.classic, tables.cp437,
                             tables.cp850);
}

}  // namespace

void AppendEscapedHtml(std::string& out, std::string_view text,
                       CodePage code_page) {
  AppendWith<bytemap::SameLetters>(out, text, code_page, kKeepTables);
}

std::string EscapeHtml(std::string_view text, CodePage code_page) {
  std::string out;
  AppendEscapedHtml(out, text, code_page);
  return out;
}

void AppendLowerCaseName(std::string& out, std::string_view name,
                         CodePage code_page) {
  AppendWith<bytemap::LowerLetters>(out, name, code_page, kLowerTables);
}

std::string LowerCaseName(std::string_view name, CodePage code_page) {
  std::string out;
  AppendLowerCaseName(out, name, code_page);
  return out;
}

void AppendUpperCaseName(std::string& out, std::string_view name,
                         CodePage code_page) {
  AppendWith<bytemap::UpperLetters>(out, name, code_page, kUpperTables);
}

std::string UpperCaseName(std::string_view name, CodePage code_page) {
  std::string out;
  AppendUpperCaseName(out, name, code_page);
  return out;
}

}  // namespace pagegen
