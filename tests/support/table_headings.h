// Reads a table's cells by their heading: the column of each heading of a
// table, from its row of th cells.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace testsupport {

/// The column of each heading of the first row of th cells in `dom` (a DOM
/// as Chromium serializes it): "Files" -> 2. Empty when there is no such
/// row.
std::map<std::string, std::size_t> HeadingColumns(std::string_view dom);

}  // namespace testsupport
