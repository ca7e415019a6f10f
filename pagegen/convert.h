// Description conversion: the HTML form of a file description written in the
// board's DOS code page (437 or 850, which agree on every converted code).
#pragma once

#include <string>
#include <string_view>

namespace pagegen {

/// Converts a description byte by byte: the four HTML-special characters
/// become entity references, thirteen accented lower-case letters become named
/// entities, and box-drawing lines become "&brvbar;" or "-". Every other byte
/// (control characters, tabs, the apostrophe, other accented letters, the
/// joining box-drawing pieces) is copied unchanged. The result is never cut:
/// 222 input bytes give at most 1776 output bytes.
std::string ConvertDescription(std::string_view description);

/// The same, appended to `out`; runs of unchanged bytes are copied whole.
void AppendConverted(std::string& out, std::string_view description);

}  // namespace pagegen
