// How the rows of an area are laid out on its pages, from the environment.
#include "pagegen/pagelayout.h"

#include "common/textfile.h"

namespace pagegen {

namespace {

std::string BadValueText(std::string_view variable, std::string_view value,
                         std::string_view takes) {
  // The value goes into the run log: a line end or other control character
  // in it would break or forge a log line, so each shows as "?".
  std::string shown(value);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  const std::string text = std::string(variable) + " is \"" + shown +
                           "\", it takes " + std::string(takes);
  return text.substr(0, textfile::kMaxLine);  // a console line
}

}  // namespace

std::optional<bool> RowIdsOf(const char* value) {
  if (value == nullptr) return false;
  const std::string_view text = value;
  if (text.empty() || text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::optional<std::uint32_t> RowsPerPageOf(const char* value) {
  if (value == nullptr) return 0;
  std::uint64_t rows = 0;
  for (const char c : std::string_view(value)) {
    if (c < '0' || c > '9') return std::nullopt;
    rows = rows * 10 + static_cast<std::uint64_t>(c - '0');
    if (rows > kMostRowsPerPage) return std::nullopt;
  }
  return static_cast<std::uint32_t>(rows);
}

std::string BadRowIdsText(std::string_view value) {
  return BadValueText(kRowIdsVariable, value, "0 or 1");
}

std::string BadRowsPerPageText(std::string_view value) {
  return BadValueText(kRowsPerPageVariable, value,
                      "a number of rows, 0 for one page");
}

}  // namespace pagegen
