// Link detection: one search for the scheme, one for the blank that ends the
// address.
#include "pagegen/link.h"

namespace pagegen {

namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::size_t kColonOffset = 4;  // "http" in front of "://"

// Position of the first "http://", or npos. Every occurrence holds exactly
// one colon, so looking at the colons in order finds the first one; a colon
// is far rarer in descriptions than the letter h.
std::size_t FindScheme(std::string_view text) {
  for (std::size_t colon = text.find(':', kColonOffset);
       colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
    const std::size_t start = colon - kColonOffset;
    if (text.compare(start, kScheme.size(), kScheme) == 0) return start;
  }
  return std::string_view::npos;
}

// Links the first address in text[from...].
void LinkFirstAddressFrom(std::string& text, std::size_t from) {
  std::size_t start = FindScheme(std::string_view(text).substr(from));
  if (start == std::string::npos) return;
  start += from;
  std::size_t end = text.find(' ', start + kScheme.size());
  if (end == std::string::npos) end = text.size();
  // In place, so that a reused text never allocates: the end tag behind the
  // address, then in front of it the tag's end, a copy of the address taken
  // from behind that, and the tag's start.
  const std::size_t length = end - start;
  constexpr std::string_view kTagEnd = "\">";
  text.insert(end, "</a>");
  text.insert(start, kTagEnd);
  text.insert(start, text, start + kTagEnd.size(), length);
  text.insert(start, "<a href=\"");
}

}  // namespace

void LinkFirstAddress(std::string& text) { LinkFirstAddressFrom(text, 0); }

void AppendWithFirstLink(std::string& out, std::string_view text) {
  const std::size_t from = out.size();
  out.append(text);
  LinkFirstAddressFrom(out, from);
}

std::string InsertFirstLink(std::string_view text) {
  std::string out(text);
  LinkFirstAddress(out);
  return out;
}

}  // namespace pagegen
