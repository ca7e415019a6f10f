// The page generator area of the end-to-end page tests.
#include "tests/support/page_area.h"

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"

namespace testsupport {

// Writes a small set of input files to a temporary directory, runs the built program there and
// reads back the page. SetUp writes the four inputs, and a test overwrites those it cares about
// before it calls Run, which makes that directory the working directory. Page and TableRows read
// 1.htm from disk on each call, so they depend on an earlier Run.
void PageArea::SetUp() {
  WriteAreaFile();
  WriteListing({});
  WriteTemplate("0\r\n<body>\r\n");
  WriteInclude("");
}

void PageArea::WriteAreaFile(int header_lines, std::string_view background) {
  WriteFile(dir_.File("1.dat"),
            AreaFile{.background = std::string(background),
                     .header_lines = std::to_string(header_lines)}
                .Bytes());
}

void PageArea::WriteListing(const std::vector<std::string>& lines) {
  WriteListingBytes(CrLfLines(lines));
}

void PageArea::WriteListingBytes(std::string_view bytes) {
  WriteFile(dir_.File("dir1"), bytes);
}

void PageArea::WriteTemplate(std::string_view bytes) {
  WriteFile(dir_.File("quilldex.cfg"), bytes);
}

void PageArea::WriteInclude(std::string_view bytes) {
  WriteFile(dir_.File("include.cfg"), bytes);
}

RunResult PageArea::Run(const std::vector<std::string>& args) {
  return RunProgram(QUILLDEX_BIN, args, dir_.path());
}

std::string PageArea::Page() { return ReadFile(dir_.File("1.htm")); }

std::string PageArea::TableRows() {
  const std::string page = Page();
  const std::string head =
      "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
      "</tr>\r\n\r\n";
  const std::size_t start = page.find(head);
  const std::size_t end = page.find("</table>\r\n");
  // Without the last test, a "</table>" before the end of the head would make the unsigned length
  // below wrap. A table with no rows has end equal to start + head.size() and gives an empty text
  // without a failure.
  if (start == std::string::npos || end == std::string::npos ||
      end < start + head.size()) {
    ADD_FAILURE() << "no table in the page:\n" << page;
    return {};
  }
  return page.substr(start + head.size(), end - start - head.size());
}

}  // namespace testsupport
