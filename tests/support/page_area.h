// A page generator area in a fresh directory, for end-to-end tests of pages:
// area description file, file list, page template and footer include, each
// replaceable by a test before it runs the built program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace pagetest {

/// Area 1: listing "dir1" with no header lines, background NOBACK, download
/// prefix "/f/", template with link case flag 0 and body line "<body>",
/// empty footer include.
class PageArea : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteAreaFile();
    WriteListing({});
    WriteTemplate("0\r\n<body>\r\n");
    WriteInclude("");
  }

  void WriteAreaFile(int header_lines = 0,
                     std::string_view background = "NOBACK") {
    e2e::WriteFile(
        dir_.File("1.dat"),
        areatest::AreaFile{.background = std::string(background),
                           .header_lines = std::to_string(header_lines)}
            .Bytes());
  }
  void WriteListing(const std::vector<std::string>& lines) {
    WriteListingBytes(e2e::CrLfLines(lines));
  }
  void WriteListingBytes(std::string_view bytes) {
    e2e::WriteFile(dir_.File("dir1"), bytes);
  }
  void WriteTemplate(std::string_view bytes) {
    e2e::WriteFile(dir_.File("quilldex.cfg"), bytes);
  }
  void WriteInclude(std::string_view bytes) {
    e2e::WriteFile(dir_.File("include.cfg"), bytes);
  }

  e2e::RunResult Run(const std::vector<std::string>& args = {"1.dat"}) {
    return e2e::RunProgram(QUILLDEX_BIN, args, dir_.path());
  }
  std::string Page() { return e2e::ReadFile(dir_.File("1.htm")); }

  /// The table rows of the page: the text between the empty line after the
  /// table head and "</table>".
  std::string TableRows() {
    const std::string page = Page();
    const std::string head =
        "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
        "</tr>\r\n\r\n";
    const std::size_t start = page.find(head);
    const std::size_t end = page.find("</table>\r\n");
    if (start == std::string::npos || end == std::string::npos ||
        end < start + head.size()) {
      ADD_FAILURE() << "no table in the page:\n" << page;
      return {};
    }
    return page.substr(start + head.size(), end - start - head.size());
  }

  e2e::TempDir dir_;
};

}  // namespace pagetest
