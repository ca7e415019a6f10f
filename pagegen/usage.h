// The page generator's usage text and version line, for --help and
// --version.
#pragma once

#include <string>

namespace pagegen {

/// What the program does, its parameters and option words, its environment
/// variable and where to read more; lines ended by "\n".
std::string UsageText();

/// "quilldex 1.5" and a line end.
std::string VersionText();

}  // namespace pagegen
