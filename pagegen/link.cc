// Link detection: one search for the scheme, one for the blank that ends the
// address.
#include "pagegen/link.h"

namespace pagegen {

namespace {

constexpr std::string_view kScheme = "http://";

}  // namespace

void AppendWithFirstLink(std::string& out, std::string_view text) {
  const std::size_t start = text.find(kScheme);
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
