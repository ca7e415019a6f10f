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
  const std::string text = std::string(kCodePageVariable) + " is \"" +
                           std::string(value) + "\", it takes 437 or 850";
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
