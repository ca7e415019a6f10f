// Command line of the page generator.
#include "pagegen/options.h"

#include "common/textfile.h"

namespace pagegen {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // 'S' is 83, and 83 - 65 + 97 gives 115, 's'. The range test leaves digits and accented bytes
    // alone.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

Options ParseOptions(const std::vector<std::string_view>& params) {
  const auto param = [&params](std::size_t i) {
    std::string_view text = i < params.size() ? params[i] : "";
    return std::string(text.substr(0, textfile::kMaxLine));
  };
  Options options;
  options.area_file = param(0);
  // Indexes 1 and 2 are parameters 2 and 3. Each is tested for both words, so their order is free.
  for (std::size_t i : {1u, 2u}) {
    const std::string word = LowerAscii(param(i));
    if (word == "sql") options.sql = true;
    if (word == "noforce") options.noforce = true;
  }
  return options;
}

}  // namespace pagegen
