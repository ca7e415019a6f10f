// Reads the DOM that a browser serialized (Chromium's --dump-dom) back into
// start tags, end tags and text. The serializer writes every attribute
// quoted with double quotes, every end tag of a non-void element, and
// escapes only a few characters, so a small scanner is enough; it is not an
// HTML parser for pages written by hand.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace domscan {

struct Node {
  enum Kind { kStart, kEnd, kText } kind;
  std::string name;  // element name in lower case; empty for text
  std::vector<std::pair<std::string, std::string>> attributes;  // decoded
  std::string text;                                             // decoded

  /// The value of the attribute `key`, or nullptr when the tag has none.
  const std::string* Attribute(std::string_view key) const {
    for (const auto& [name, value] : attributes) {
      if (name == key) return &value;
    }
    return nullptr;
  }
};

/// Undoes the serializer's escapes: "&amp;", "&lt;", "&gt;", "&quot;" and
/// "&nbsp;" (as UTF-8). Anything else stays as it is.
inline std::string Decode(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
      {"&amp;", "&"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&nbsp;", "\xc2\xa0"}};
  std::string decoded;
  std::size_t at = 0;
  while (at < text.size()) {
    bool matched = false;
    if (text[at] == '&') {
      for (const auto& [escape, character] : kEscapes) {
        if (text.substr(at).starts_with(escape)) {
          decoded += character;
          at += escape.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) decoded += text[at++];
  }
  return decoded;
}

inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

/// The nodes of a serialized DOM in document order. Comments and the
/// doctype are left out; the text of style and script elements is kept raw.
inline std::vector<Node> Scan(std::string_view html) {
  std::vector<Node> nodes;
  std::size_t at = 0;
  while (at < html.size()) {
    if (html[at] != '<') {
      const std::size_t end = std::min(html.find('<', at), html.size());
      nodes.push_back({Node::kText, {}, {}, Decode(html.substr(at, end - at))});
      at = end;
      continue;
    }
    if (html.substr(at).starts_with("<!--")) {
      const std::size_t end = html.find("-->", at);
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (html.substr(at).starts_with("<!")) {
      const std::size_t end = html.find('>', at);
      at = end == std::string_view::npos ? html.size() : end + 1;
      continue;
    }
    Node tag{Node::kStart, {}, {}, {}};
    ++at;
    if (at < html.size() && html[at] == '/') {
      tag.kind = Node::kEnd;
      ++at;
    }
    while (at < html.size() && !IsSpace(html[at]) && html[at] != '>' &&
           html[at] != '/') {
      tag.name += html[at++];
    }
    while (at < html.size() && html[at] != '>') {
      if (IsSpace(html[at]) || html[at] == '/') {
        ++at;
        continue;
      }
      std::string key;
      while (at < html.size() && !IsSpace(html[at]) && html[at] != '=' &&
             html[at] != '>') {
        key += html[at++];
      }
      std::string value;
      if (at < html.size() && html[at] == '=') {
        ++at;
        if (at < html.size() && html[at] == '"') {
          const std::size_t close = html.find('"', at + 1);
          const std::size_t end =
              close == std::string_view::npos ? html.size() : close;
          value = Decode(html.substr(at + 1, end - at - 1));
          at = std::min(end + 1, html.size());
        }
      }
      tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    if (at < html.size()) ++at;  // '>'
    const bool raw_text = tag.kind == Node::kStart &&
                          (tag.name == "style" || tag.name == "script");
    const std::string name = tag.name;
    nodes.push_back(std::move(tag));
    if (raw_text) {
      const std::size_t end = std::min(html.find("</" + name, at), html.size());
      nodes.push_back(
          {Node::kText, {}, {}, std::string(html.substr(at, end - at))});
      at = end;
    }
  }
  return nodes;
}

}  // namespace domscan
