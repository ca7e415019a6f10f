// The area generator's usage text and version line, for --help and
// --version.
#pragma once

#include <string>

namespace areagen {

/// What the program does, its parameter, the environment and where to read
/// more; lines ended by "\n".
std::string UsageText();

/// "corvine (quilldex) 1.5" and a line end.
std::string VersionText();

}  // namespace areagen
