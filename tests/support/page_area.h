// A page generator area in a fresh directory, for end-to-end tests of pages:
// area description file, file list, page template and footer include, each
// replaceable by a test before it runs the built program.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "e2e_util.h"
#include "gtest/gtest.h"

namespace pagetest {

/// One file-list entry line in PCBoard's columns: name in 1-12, size
/// right-aligned ending in 21, date in 24-31, description from 34.
inline std::string Entry(std::string_view name, std::string_view size,
                         std::string_view date, std::string_view description) {
  std::string line(name);
  if (line.size() < 13) line.resize(13, ' ');
  if (size.size() < 8) line.append(8 - size.size(), ' ');
  line.append(size);
  line.append("  ");
  line.append(date);
  line.append("  ");
  line.append(description);
  return line;
}

/// One continuation line: 31 blanks, "|", a blank, text from column 34.
inline std::string Continuation(std::string_view text) {
  return std::string(31, ' ') + "| " + std::string(text);
}

/// Lines joined with CR LF after each, as the page generator writes them.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

/// The page's lines, split at CR LF; a text not ending in CR LF gives its
/// last piece as a line too.
inline std::vector<std::string> PageLines(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = page.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(page.substr(start));
      break;
    }
    lines.push_back(page.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

/// Sets a file's modification time, so that a test can see whether a run
/// stamped it.
inline void SetMtime(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline std::time_t Mtime(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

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
        e2e::CrLfLines({"dir1", "Area One", background, "0", "1.htm", "/f/",
                        "Back", "index.htm", std::to_string(header_lines)}));
  }
  void WriteListing(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteListingBytes(text);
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
