// Link detection: one search for the scheme, one for the blank that ends the
// address.
#include "pagegen/link.h"

#include <bit>
#include <cstring>

#include "common/byteblock.h"

namespace pagegen {

namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::size_t kColonOffset = 4;  // "http" in front of "://"
constexpr std::string_view kTagStart = "<a href=\"";
constexpr std::string_view kTagEnd = "\">";
constexpr std::string_view kEndTag = "</a>";
static_assert(kTagStart.size() + kTagEnd.size() + kEndTag.size() <= 16,
              "LinkRoom has room for the tags");

// The first colon in [from, end), or nullptr. The buffer goes on behind
// `end` (LinkRoom), so whole blocks may be loaded.
char* FindColon(char* from, char* end) {
  if constexpr (byteblock::kNative) {
    const byteblock::Block colon = byteblock::Repeat(':');
    for (; from < end; from += 16) {
      auto bits =
          byteblock::HighBits(byteblock::Equal(byteblock::Load(from), colon));
      const auto left = static_cast<std::size_t>(end - from);
      if (left < 16) bits &= (1u << left) - 1;
      if (bits != 0) return from + std::countr_zero(bits);
    }
    return nullptr;
  } else {
    return static_cast<char*>(std::memchr(from, ':', end - from));
  }
}

// Position of the first "http://" in [begin, end), or nullptr. Every
// occurrence holds exactly one colon, so looking at the colons in order
// finds the first one; a colon is far rarer in descriptions than the letter
// h.
char* FindScheme(char* begin, char* end) {
  if (end - begin < static_cast<std::ptrdiff_t>(kScheme.size())) return nullptr;
  for (char* colon = FindColon(begin + kColonOffset, end); colon != nullptr;
       colon = FindColon(colon + 1, end)) {
    char* const start = colon - kColonOffset;
    if (end - start >= static_cast<std::ptrdiff_t>(kScheme.size()) &&
        std::memcmp(start, kScheme.data(), kScheme.size()) == 0) {
      return start;
    }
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
