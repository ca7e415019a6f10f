// Link detection: one search for the scheme, one for the blank that ends the
// address.
#include "pagegen/link.h"

#include <cstring>

namespace pagegen {

namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::size_t kColonOffset = 4;  // "http" in front of "://"
constexpr std::string_view kTagStart = "<a href=\"";
constexpr std::string_view kTagEnd = "\">";
constexpr std::string_view kEndTag = "</a>";

// Position of the first "http://" in [begin, end), or nullptr. Every
// occurrence holds exactly one colon, so looking at the colons in order
// finds the first one; a colon is far rarer in descriptions than the letter
// h.
char* FindScheme(char* begin, char* end) {
  if (end - begin < static_cast<std::ptrdiff_t>(kScheme.size())) return nullptr;
  char* colon = begin + kColonOffset;
  while ((colon = static_cast<char*>(std::memchr(colon, ':', end - colon)))) {
    char* const start = colon - kColonOffset;
    if (end - start >= static_cast<std::ptrdiff_t>(kScheme.size()) &&
        std::memcmp(start, kScheme.data(), kScheme.size()) == 0) {
      return start;
    }
    ++colon;
  }
  return nullptr;
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Links the first address in text[from...] of a string.
void LinkFirstAddressFrom(std::string& text, std::size_t from) {
  const std::size_t size = text.size();
  text.resize(from + LinkRoom(size - from));
  char* const end = LinkFirstAddressIn(text.data() + from, text.data() + size);
  text.resize(static_cast<std::size_t>(end - text.data()));
}

}  // namespace

std::size_t LinkRoom(std::size_t size) {
  return 2 * size + kTagStart.size() + kTagEnd.size() + kEndTag.size();
}

char* LinkFirstAddressIn(char* begin, char* end) {
  char* const start = FindScheme(begin, end);
  if (start == nullptr) return end;
  char* address_end = static_cast<char*>(
      std::memchr(start + kScheme.size(), ' ', end - start - kScheme.size()));
  if (address_end == nullptr) address_end = end;
  // From the back, so that nothing is overwritten before it moved: the rest
  // of the text, the shown address, then the tags and the target in front.
  const std::size_t length = static_cast<std::size_t>(address_end - start);
  const std::size_t rest = static_cast<std::size_t>(end - address_end);
  char* const shown = start + kTagStart.size() + length + kTagEnd.size();
  char* const rest_start = shown + length + kEndTag.size();
  std::memmove(rest_start, address_end, rest);
  std::memmove(shown, start, length);
  Put(shown + length, kEndTag);
  std::memcpy(start + kTagStart.size(), shown, length);
  Put(start, kTagStart);
  Put(start + kTagStart.size() + length, kTagEnd);
  return rest_start + rest;
}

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
