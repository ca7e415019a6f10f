// Command line of the page generator: the area description file and the two
// option words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagegen {

struct Options {
  std::string area_file;  // parameter 1, as typed
  bool sql = false;       // "sql" in parameter 2 or 3
  bool noforce = false;   // "noforce" in parameter 2 or 3
};

/// Lower-cases A to Z only; every other byte stays.
std::string LowerAscii(std::string_view text);

/// Parameters 1 to 3 (absent ones empty, each cut to 255 characters); option
/// words count in any letter case and only as whole words; parameters after
/// the third are never looked at.
Options ParseOptions(const std::vector<std::string_view>& params);

}  // namespace pagegen
