// Checks one line of page text written from listing data: the only markup in
// it is the table's own tags and links, every link opened is closed, and
// every "<", ">", "&" and double quote of the listing stands as an entity.
#pragma once

#include <array>
#include <string_view>

#include "fuzz/fuzz_check.h"

namespace fuzz {

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// Length of the entity reference at the start of `text`, 0 when there is
/// none of the ones the page writes.
inline std::size_t EntityLength(std::string_view text) {
  static constexpr std::array<std::string_view, 18> kEntities = {
      "&quot;",  "&amp;",    "&lt;",     "&gt;",    "&uuml;",   "&eacute;",
      "&auml;",  "&agrave;", "&ccedil;", "&ecirc;", "&euml;",   "&egrave;",
      "&icirc;", "&ocirc;",  "&ouml;",   "&ucirc;", "&aacute;", "&brvbar;"};
  for (const std::string_view entity : kEntities) {
    if (StartsWith(text, entity)) return entity.size();
  }
  return 0;
}

/// Checks `line` and returns the number of links in it. `tags` are the
/// element tags allowed besides links.
template <std::size_t N>
int CheckPageText(std::string_view line,
                  const std::array<std::string_view, N>& tags) {
  constexpr std::string_view kOpen = "<a href=\"";
  int links = 0;
  bool in_link = false;  // between "\">" and "</a>"
  std::size_t i = 0;
  while (i < line.size()) {
    const std::string_view rest = line.substr(i);
    const char c = line[i];
    if (c == '&') {
      const std::size_t length = EntityLength(rest);
      if (length == 0)
        Broken(__FILE__, __LINE__, "raw & in page text", line, "");
      i += length;
    } else if (c == '"' || c == '>') {
      Broken(__FILE__, __LINE__, "raw \" or > in page text", line, "");
    } else if (c != '<') {
      ++i;
    } else if (StartsWith(rest, kOpen)) {
      if (in_link) Broken(__FILE__, __LINE__, "nested link", line, "");
      // The target runs to the next double quote, which must close the tag;
      // inside it the same entity rules hold.
      const std::size_t target_end = line.find('"', i + kOpen.size());
      if (target_end == std::string_view::npos ||
          line.substr(target_end, 2) != "\">") {
        Broken(__FILE__, __LINE__, "link target not closed by \">", line, "");
      }
      const std::string_view target =
          line.substr(i + kOpen.size(), target_end - i - kOpen.size());
      for (std::size_t t = 0; t < target.size(); ++t) {
        if (target[t] == '<' || target[t] == '>') {
          Broken(__FILE__, __LINE__, "raw < or > in link target", line, "");
        }
        if (target[t] == '&' && EntityLength(target.substr(t)) == 0) {
          Broken(__FILE__, __LINE__, "raw & in link target", line, "");
        }
      }
      i = target_end + 2;
      in_link = true;
      ++links;
    } else if (StartsWith(rest, "</a>")) {
      if (!in_link) Broken(__FILE__, __LINE__, "</a> without link", line, "");
      in_link = false;
      i += 4;
    } else {
      std::size_t length = 0;
      for (const std::string_view tag : tags) {
        if (StartsWith(rest, tag)) length = tag.size();
      }
      if (length == 0)
        Broken(__FILE__, __LINE__, "raw < in page text", line, "");
      if (in_link) Broken(__FILE__, __LINE__, "tag inside link", line, "");
      i += length;
    }
  }
  if (in_link) Broken(__FILE__, __LINE__, "link not closed by </a>", line, "");
  return links;
}

}  // namespace fuzz
