// A page generator area in a fresh directory, for end-to-end tests of pages:
// area description file, file list, page template and footer include, each
// replaceable by a test before it runs the built program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace testsupport {

/// Area 1: listing "dir1" with no header lines, background NOBACK, download
/// prefix "/f/", template with link case flag 0 and body line "<body>",
/// empty footer include.
class PageArea : public ::testing::Test {
 protected:
  void SetUp() override;

  void WriteAreaFile(int header_lines = 0,
                     std::string_view background = "NOBACK");
  /// The listing "dir1": the lines, each ended by CR LF.
  void WriteListing(const std::vector<std::string>& lines);
  void WriteListingBytes(std::string_view bytes);
  /// The page template quilldex.cfg.
  void WriteTemplate(std::string_view bytes);
  /// The footer include include.cfg.
  void WriteInclude(std::string_view bytes);

  /// Runs the built quilldex in the area's folder.
  RunResult Run(const std::vector<std::string>& args = {"1.dat"});
  /// The page 1.htm.
  std::string Page();

  /// The table rows of the page: the text between the empty line after the
  /// table head and "</table>".
  std::string TableRows();

  TempDir dir_;
};

}  // namespace testsupport
