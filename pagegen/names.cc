// The file name, size and date of a table row in their HTML forms.
#include "pagegen/names.h"

namespace pagegen {

namespace {

enum class LetterCase { kKeep, kLower, kUpper };

// The entity of an HTML-special byte, empty for any other byte.
std::string_view EntityOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

char ChangeCase(char c, LetterCase letter_case) {
  if (letter_case == LetterCase::kLower && c >= 'A' && c <= 'Z') {
    return static_cast<char>(c - 'A' + 'a');
  }
  if (letter_case == LetterCase::kUpper && c >= 'a' && c <= 'z') {
    return static_cast<char>(c - 'a' + 'A');
  }
  return c;
}

// The case change comes first, so an entity added here is never changed.
void AppendInCase(std::string& out, std::string_view text,
                  LetterCase letter_case) {
  for (char c : text) {
    const std::string_view entity = EntityOf(c);
    if (entity.empty()) {
      out.push_back(ChangeCase(c, letter_case));
    } else {
      out.append(entity);
    }
  }
}

std::string InCase(std::string_view text, LetterCase letter_case) {
  std::string out;
  AppendInCase(out, text, letter_case);
  return out;
}

}  // namespace

void AppendEscapedHtml(std::string& out, std::string_view text) {
  AppendInCase(out, text, LetterCase::kKeep);
}

std::string EscapeHtml(std::string_view text) {
  return InCase(text, LetterCase::kKeep);
}

void AppendLowerCaseName(std::string& out, std::string_view name) {
  AppendInCase(out, name, LetterCase::kLower);
}

std::string LowerCaseName(std::string_view name) {
  return InCase(name, LetterCase::kLower);
}

void AppendUpperCaseName(std::string& out, std::string_view name) {
  AppendInCase(out, name, LetterCase::kUpper);
}

std::string UpperCaseName(std::string_view name) {
  return InCase(name, LetterCase::kUpper);
}

}  // namespace pagegen
