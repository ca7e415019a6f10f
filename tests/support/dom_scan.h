// Reads the DOM that a browser serialized (Chromium's --dump-dom) back into
// start tags, end tags and text. The serializer writes every attribute
// quoted with double quotes, every end tag of a non-void element, and
// escapes only a few characters, so a small scanner is enough; it is not an
// HTML parser for pages written by hand.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct DomNode {
  enum Kind { kStart, kEnd, kText } kind;
  std::string name;  // element name in lower case; empty for text
  std::vector<std::pair<std::string, std::string>> attributes;  // decoded
  std::string text;                                             // decoded

  /// The value of the attribute `key`, or nullptr when the tag has none.
  const std::string* Attribute(std::string_view key) const;
};

/// Undoes the serializer's escapes: "&amp;", "&lt;", "&gt;", "&quot;" and
/// "&nbsp;" (as UTF-8). Anything else stays as it is.
std::string DecodeDomText(std::string_view text);

/// The nodes of a serialized DOM in document order. Comments and the
/// doctype are left out; the text of style and script elements is kept raw.
std::vector<DomNode> ScanDom(std::string_view html);

/// The text right inside the element whose id is `id` (up to its first
/// child element); empty when there is none.
std::string TextOfId(std::string_view dom, std::string_view id);

}  // namespace testsupport
