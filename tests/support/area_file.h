// The area files of the tests: the one builder of the nine-line area
// description file (n.dat) that tests write or expect, directory list
// records, and area descriptions that test failures print line by line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "common/areadesc.h"

namespace areadesc {

/// Shows an area description as its nine lines when an expectation fails.
/// GoogleTest finds a printer in the namespace of the type alone.
void PrintTo(const AreaDesc& desc, std::ostream* os);

}  // namespace areadesc

namespace testsupport {

/// An area description file, line by line as the files hold them (numbers
/// as text, so that a test can write any line). The defaults are area 1 of
/// the page tests; set the lines a test needs by name:
///   AreaFile{.listing = "list.txt", .page = "3.htm"}.Bytes()
struct AreaFile {
  std::string listing = "dir1";
  std::string title = "Area One";
  std::string background = "NOBACK";
  std::string reserved = "0";
  std::string page = "1.htm";
  std::string download_prefix = "/f/";
  std::string back_link_text = "Back";
  std::string back_link_address = "index.htm";
  std::string header_lines = "0";

  /// The file's bytes: the nine lines, each ended by CR LF.
  std::string Bytes() const;
};

/// A 96-byte directory list record as PCBoard writes it: the file list path
/// in bytes 0-29 and the description in 60-94, both padded with blanks.
std::string DirListRecord(std::string_view path, std::string_view title);

}  // namespace testsupport
