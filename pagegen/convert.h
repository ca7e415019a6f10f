// Description conversion: the HTML form of a file description written in the
// board's DOS code page (437 or 850, which agree on every converted code).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "pagegen/bytemap.h"
#include "pagegen/codepage.h"

namespace pagegen {

/// Converts a description byte by byte. In the classic conversion the four
/// HTML-special characters become entity references, thirteen accented
/// lower-case letters become named entities, and box-drawing lines become
/// "&brvbar;" or "-"; every other byte (control characters, tabs, the
/// apostrophe, other accented letters, the joining box-drawing pieces) is
/// copied unchanged. In a code page the four HTML-special characters become
/// the same entity references, the tab and printable ASCII stay, and every
/// other byte becomes its character in the code page: "&#229;" for 0x86 in
/// 437, the screen glyphs for the control codes ("&#9786;" for 1), a blank
/// for NUL. The result is never cut: 222 input bytes give at most 1776
/// output bytes.
std::string ConvertDescription(std::string_view description,
                               CodePage code_page = CodePage::kClassic);

/// The same, appended to `out`; runs of unchanged bytes are copied whole.
void AppendConverted(std::string& out, std::string_view description,
                     CodePage code_page = CodePage::kClassic);

/// Room that WriteConverted may use for a description of `size` bytes.
inline constexpr std::size_t ConvertedRoom(std::size_t size) {
  return bytemap::Room(size);
}
/// The same, written to `out`, which has ConvertedRoom(description.size())
/// bytes; gives the end of the converted text. The bytes behind the
/// description are read with textfile::Bounds::kPadded. `holds_colon` tells
/// whether the description holds a colon: no replacement text holds one, so
/// only then can the converted text hold a web address.
char* WriteConverted(char* out, std::string_view description,
                     CodePage code_page, textfile::Bounds bounds,
                     bool& holds_colon);

}  // namespace pagegen
