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

constexpr bytemap::Table kKeepTable = MakeTable(LetterCase::kKeep);
constexpr bytemap::Table kLowerTable = MakeTable(LetterCase::kLower);
constexpr bytemap::Table kUpperTable = MakeTable(LetterCase::kUpper);

}  // namespace

void AppendEscapedHtml(std::string& out, std::string_view text) {
  bytemap::AppendMapped<bytemap::SameLetters>(out, text, kKeepTable);
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  AppendEscapedHtml(out, text);
  return out;
}

void AppendLowerCaseName(std::string& out, std::string_view name) {
  bytemap::AppendMapped<bytemap::LowerLetters>(out, name, kLowerTable);
}

std::string LowerCaseName(std::string_view name) {
  std::string out;
  AppendLowerCaseName(out, name);
  return out;
}

void AppendUpperCaseName(std::string& out, std::string_view name) {
  bytemap::AppendMapped<bytemap::UpperLetters>(out, name, kUpperTable);
}

std::string UpperCaseName(std::string_view name) {
  std::string out;
  AppendUpperCaseName(out, name);
  return out;
}

}  // namespace pagegen
