// Files of a test written and read byte for byte, as the programs see them.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

/// Writes `bytes` to `path` exactly, replacing what the file held; a test
/// failure when it cannot.
void WriteFile(const std::string& path, std::string_view bytes);

/// The bytes of the file at `path`; empty (and a test failure) when it cannot
/// be read.
std::string ReadFile(const std::string& path);

/// True when an entry of any kind has this path.
bool FileExists(const std::string& path);

}  // namespace testsupport
