// Reads a table's cells by their heading.
#include "tests/support/table_headings.h"

#include <vector>

#include "tests/support/dom_scan.h"

namespace testsupport {

std::map<std::string, std::size_t> HeadingColumns(std::string_view dom) {
  std::vector<std::string> headings;
  bool in_heading = false;
  for (const DomNode& node : ScanDom(dom)) {
    if (node.kind == DomNode::kStart && node.name == "th") {
      headings.emplace_back();
      in_heading = true;
    } else if (node.kind == DomNode::kEnd && node.name == "th") {
      in_heading = false;
    } else if (node.kind == DomNode::kText && in_heading) {
      // A heading with markup inside it arrives as several text nodes, which are joined untrimmed.
      headings.back() += node.text;
    } else if (node.kind == DomNode::kEnd && node.name == "tr" &&
               !headings.empty()) {
      // Rows that end before any th was seen are passed over; the first with one ends the scan, so
      // later tables add nothing.
      break;
    }
  }
  std::map<std::string, std::size_t> columns;
  // Of two equal headings, the later column wins.
  for (std::size_t i = 0; i < headings.size(); ++i) columns[headings[i]] = i;
  return columns;
}

}  // namespace testsupport
