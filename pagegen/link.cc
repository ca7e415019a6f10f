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

}  // namespace

void AppendWithFirstLink(std::string& out, std::string_view text) {
  const std::size_t start = FindScheme(text);
  if (start == std::string_view::npos) {
    out.append(text);
    return;
  }
  std::size_t end = text.find(' ', start + kScheme.size());
  if (end == std::string_view::npos) end = text.size();
  const std::string_view address = text.substr(start, end - start);
  out.append(text.substr(0, start));
  out.append("<a href=\"");
  out.append(address);
  out.append("\">");
  out.append(address);
  out.append("</a>");
  out.append(text.substr(end));
}

std::string InsertFirstLink(std::string_view text) {
  std::string out;
  AppendWithFirstLink(out, text);
  return out;
}

}  // namespace pagegen
