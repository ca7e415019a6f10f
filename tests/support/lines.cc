// Line and listing builders.
#include "tests/support/lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Builds file-list lines at fixed columns and takes texts apart for comparison; the functions
// share no state.
std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

std::string Entry(std::string_view name, std::string_view size,
                  std::string_view date, std::string_view description) {
  std::string line(name);
  if (line.size() < 13) line.resize(13, ' ');
  // Name field and size field end at column 13 + 8 = 21. Two blanks put the date at 24, and an
  // eight-character date puts the description at 34. Longer names or sizes are not cut but push
  // the rest right.
  if (size.size() < 8) line.append(8 - size.size(), ' ');
  line.append(size);
  line.append("  ");
  line.append(date);
  line.append("  ");
  line.append(description);
  return line;
}

std::string Continuation(std::string_view text) {
  return std::string(31, ' ') + "| " + std::string(text);
}

std::vector<std::string> PageLines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = page.find("\r\n", start);
    // A lone CR or LF does not split and stays inside its line.
    if (end == std::string::npos) {
      lines.push_back(page.substr(start));
      break;
    }
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace testsupport
