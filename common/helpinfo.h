// What both programs show instead of running when asked: their usage text
// and their version. Neither touches any file.
#pragma once

#include <string_view>

namespace helpinfo {

/// What the first parameter asks for.
enum class Request { kRun, kUsage, kVersion };

/// "--help" and "-h" ask for the usage text, "--version" for the version,
/// each exactly as written and only as the first parameter. Every other
/// first parameter (none at all, "-H", "--HELP") is a run, the parameter a
/// file name as always.
Request RequestOf(std::string_view first_parameter);

/// The version of the package, as the build gives it ("1.5").
std::string_view PackageVersion();

/// Writes `text` to standard output as it stands, on every host (the process
/// set up as at start-up: platform::PrepareRun). Gives the exit code: 0, or 1
/// when standard output did not take it.
int Show(std::string_view text);

}  // namespace helpinfo
