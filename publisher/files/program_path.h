// Programs found in the folders of PATH, for the publisher's own programs
// and for the readers of archives that libarchive cannot decode.
#pragma once

#include <string>

namespace publisher {

/// The absolute path of the first regular file `file` (a program's file
/// name, with ".exe" on Windows) that can be run in a folder of PATH; empty
/// when there is none. An empty folder in PATH is the current one.
std::string ProgramInPath(const std::string& file);

}  // namespace publisher
