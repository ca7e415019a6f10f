// Link detection: the first web address of a converted description becomes a
// link whose target and visible text are both that address.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pagegen {

/// Makes the first "http://" address of `text` a link. The address runs from
/// "http://" (exact bytes: "HTTP://" and "https://" are not addresses) up to,
/// not including, the next blank, or to the end of the text; everything in
/// between belongs to it, commas, tabs and entities included. It is written
/// as <a href="ADDRESS">ADDRESS</a>; later addresses stay plain text. A text
/// without "http://" comes back unchanged. The result is never cut.
std::string InsertFirstLink(std::string_view text);

/// The same, appended to `out`.
void AppendWithFirstLink(std::string& out, std::string_view text);

/// The same, in place.
void LinkFirstAddress(std::string& text);

/// Room that LinkFirstAddressIn may use for a text of `size` bytes, the
/// text itself included: the address twice and the tags, and a block of 16
/// bytes that the search may load at the text's end.
inline constexpr std::size_t LinkRoom(std::size_t size) {
  return 2 * size + 16;
}
/// The same, in place in a buffer: the text is [begin, end), and the buffer
/// has LinkRoom(end - begin) bytes from `begin`; gives the new end. A text
/// without an address is left as it is.
char* LinkFirstAddressIn(char* begin, char* end);

}  // namespace pagegen
