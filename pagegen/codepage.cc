// The board's DOS code page: the variable's values and the tables.
#include "pagegen/codepage.h"

#include "common/textfile.h"

namespace pagegen {

std::optional<CodePage> CodePageOf(const char* value) {
  if (value == nullptr) return CodePage::kClassic;
  const std::string_view text = value;
  if (text == "437") return CodePage::k437;
  if (text == "850") return CodePage::k850;
  return std::nullopt;
}

std::string BadCodePageText(std::string_view value) {
  // The value goes into the run log: a line end or other control character
  // in it would break or forge a log line, so each shows as "?".
  std::string shown(value);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  const std::string text = std::string(kCodePageVariable) + " is \"" + shown +
                           "\", it takes 437 or 850";
  return text.substr(0, textfile::kMaxLine);  // a console line
}

const char32_t* CodePoints(CodePage code_page) {
  switch (code_page) {
    case CodePage::k437:
      return codepage_tables::kCp437;
    case CodePage::k850:
      return codepage_tables::kCp850;
    case CodePage::kClassic:
      break;
  }
  return nullptr;
}

}  // namespace pagegen
