// The scanner of a serialized DOM.
#include "tests/support/dom_scan.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

// Turns serialized HTML into a flat list of start tags, end tags and text, and looks up the text
// of one element in it. ScanDom moves a single index forward through the input and keeps no tree,
// so nesting shows only in the order of the nodes. Text and attribute values pass through
// DecodeDomText, except the content of style and script. Input that stops in the middle of a
// construct ends the scan at the end of the string.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

// The pointer leads into this node's own attributes, so it must not be used after the node is gone
// or its attributes change.
const std::string* DomNode::Attribute(std::string_view key) const {
  for (const auto& [name, value] : attributes) {
    if (name == key) return &value;
  }
  return nullptr;
}

// A single pass that never reads its own output again: "&amp;lt;" becomes "&lt;", not "<".
std::string DecodeDomText(std::string_view text) {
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

std::vector<DomNode> ScanDom(std::string_view html) {
  std::vector<DomNode> nodes;
  std::size_t at = 0;
  while (at < html.size()) {
    if (html[at] != '<') {
      // Without another '<', find gives npos, and min cuts that back to the end of the input.
      const std::size_t end = std::min(html.find('<', at), html.size());
      nodes.push_back(
          {DomNode::kText, {}, {}, DecodeDomText(html.substr(at, end - at))});
      at = end;
      continue;
    }
    // This must come before the "<!" case, which would end a comment at the first '>' inside it.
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
    DomNode tag{DomNode::kStart, {}, {}, {}};
    ++at;
    if (at < html.size() && html[at] == '/') {
      tag.kind = DomNode::kEnd;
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
      // Each pass consumes at least one character, part of the key or the '=', so the loop cannot
      // stall.
      std::string key;
      while (at < html.size() && !IsSpace(html[at]) && html[at] != '=' &&
             html[at] != '>') {
        key += html[at++];
      }
      std::string value;
      if (at < html.size() && html[at] == '=') {
        ++at;
        if (at < html.size() && html[at] == '"') {
          // Searching for the closing quote keeps a '>' inside a value from ending the tag.
          const std::size_t close = html.find('"', at + 1);
          const std::size_t end =
              close == std::string_view::npos ? html.size() : close;
          value = DecodeDomText(html.substr(at + 1, end - at - 1));
          at = std::min(end + 1, html.size());
        }
      }
      tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    if (at < html.size()) ++at;  // '>'
    const bool raw_text = tag.kind == DomNode::kStart &&
                          (tag.name == "style" || tag.name == "script");
    // Copied because the move in the next line takes the name out of the tag.
    const std::string name = tag.name;
    nodes.push_back(std::move(tag));
    if (raw_text) {
      // Scripts may contain '<', so only "</script" or "</style" ends the raw text; the main loop
      // then reads that end tag. An empty element still gets an empty text node.
      const std::size_t end = std::min(html.find("</" + name, at), html.size());
      nodes.push_back(
          {DomNode::kText, {}, {}, std::string(html.substr(at, end - at))});
      at = end;
    }
  }
  return nodes;
}

std::string TextOfId(std::string_view dom, std::string_view id) {
  std::string text;
  bool inside = false;
  for (const DomNode& node : ScanDom(dom)) {
    if (!inside) {
      const std::string* node_id =
          node.kind == DomNode::kStart ? node.Attribute("id") : nullptr;
      inside = node_id != nullptr && *node_id == id;
      continue;
    }
    // In <p id="a">x<b>y</b>z</p>, id "a" gives "x": the first tag ends the text, be it a child or
    // the element's own end.
    if (node.kind != DomNode::kText) break;
    text += node.text;
  }
  return text;
}

}  // namespace testsupport
