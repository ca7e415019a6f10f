// The example board of examples/, published into a test's own directory
// with examples/publish-example.sh and the programs of this build, and read
// back: its areas as the area description files name them, and the lines of
// their listings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace exampleboard {

/// The examples/ folder of the source tree.
inline std::string ExamplesDir() {
  return std::filesystem::path(TESTS_DIR).parent_path() / "examples";
}

/// The build folder: where the programs of this build are.
inline std::string BuildDir() {
  return std::filesystem::path(QUILLDEX_BIN).parent_path();
}

/// Text lines split at CR LF, LF or CR, up to an end-of-file mark (byte 26),
/// as the programs read them.
inline std::vector<std::string> TextLines(std::string_view text) {
  if (const std::size_t mark = text.find('\x1a');
      mark != std::string_view::npos) {
    text = text.substr(0, mark);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

/// One file area of the published board, from its area description file.
struct Area {
  std::string dat_file;      // "1.dat"
  std::string listing_path;  // file list, a path in the site folder
  std::string page_file;     // "1.htm"
  std::string download_prefix;
  int header_lines = 0;
};

/// Publishes the example board into `site` (made if needed) with the
/// programs of this build. Records a failure when the script fails.
inline void Publish(const std::string& site) {
  const e2e::RunResult run = e2e::RunProgram(
      "/bin/sh",
      {ExamplesDir() + "/publish-example.sh", "-b", BuildDir(), site}, "/");
  EXPECT_EQ(run.exit_code, 0) << "publishing the example board failed:\n"
                              << run.out << run.err;
}

/// The areas of the board published in `site`: 1.dat, 2.dat, ... as long as
/// they are there. The file list paths are the board's DOS paths with "/"
/// for "\".
inline std::vector<Area> Areas(const std::string& site) {
  std::vector<Area> areas;
  for (int number = 1;; ++number) {
    const std::string dat = std::to_string(number) + ".dat";
    if (!e2e::FileExists(site + "/" + dat)) break;
    const std::vector<std::string> lines =
        TextLines(e2e::ReadFile(site + "/" + dat));
    if (lines.size() < 9) {
      ADD_FAILURE() << dat << " has " << lines.size() << " lines, not 9";
      break;
    }
    Area area;
    area.dat_file = dat;
    area.listing_path = lines[0];
    for (char& c : area.listing_path) {
      if (c == '\\') c = '/';
    }
    area.listing_path = site + "/" + area.listing_path;
    area.page_file = lines[4];
    area.download_prefix = lines[5];
    area.header_lines = std::stoi(lines[8]);
    areas.push_back(area);
  }
  return areas;
}

/// The number of areas that the board's directory list holds: one per
/// 96-byte record.
inline std::size_t AreaCountInDirectoryList() {
  return e2e::ReadFile(ExamplesDir() + "/DIR.LST").size() / 96;
}

}  // namespace exampleboard
