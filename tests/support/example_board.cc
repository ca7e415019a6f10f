// The example board, published and read back.
#include "tests/support/example_board.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace testsupport {

// Publishes the example board by running its shell script, then parses the results into areas and
// listing entries that tests can compare with. Files are read whole and cut by TextLines, on which
// both EntriesOf and BoardAreas build. A board has to be published before its areas are read or
// its listings are turned into download files. No state is kept between calls, so each one reads
// the disk again.
std::vector<ListingEntry> EntriesOf(const std::string& listing) {
  std::vector<ListingEntry> entries;
  const std::vector<std::string> lines =
      testsupport::TextLines(ReadFile(listing));
  for (std::size_t i = 4; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 31 || line[0] == ' ' || line[0] == '=') continue;
    std::string name = line.substr(0, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    entries.push_back({name, std::stoul(line.substr(13, 8))});
  }
  return entries;
}

std::string ExamplesDir() {
  return std::filesystem::path(TESTS_DIR).parent_path() / "examples";
}

std::string BuildDir() {
  return std::filesystem::path(QUILLDEX_BIN).parent_path();
}

std::vector<std::string> TextLines(std::string_view text) {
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
    // CR LF counts as one break: "a\r\nb" gives "a" and "b", while "a\n\nb" keeps the empty line
    // between them.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

void PublishExampleBoard(const std::string& site) {
  const RunResult run = RunProgram(
      "/bin/sh",
      {ExamplesDir() + "/publish-example.sh", "-b", BuildDir(), site}, "/");
  // A failed script is recorded without ending the test, so the caller goes on with whatever was
  // published.
  EXPECT_EQ(run.exit_code, 0) << "publishing the example board failed:\n"
                              << run.out << run.err;
}

std::vector<BoardArea> BoardAreas(const std::string& site) {
  std::vector<BoardArea> areas;
  for (int number = 1;; ++number) {
    const std::string dat = std::to_string(number) + ".dat";
    if (!FileExists(site + "/" + dat)) break;
    const std::vector<std::string> lines =
        TextLines(ReadFile(site + "/" + dat));
    // Index 8 is the highest one read below, so a shorter file ends the scan; areas gathered
    // before it are still returned.
    if (lines.size() < 9) {
      ADD_FAILURE() << dat << " has " << lines.size() << " lines, not 9";
      break;
    }
    BoardArea area;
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

std::size_t AreaCountInDirectoryList() {
  // Whole-number division drops an incomplete last record: 480 bytes give 5, and so do 500.
  return ReadFile(ExamplesDir() + "/DIR.LST").size() / 96;
}

void MakeExampleDownloads(const std::string& board, const std::string& c) {
  const char* folders[] = {"comm", "util", "games", "new", "art"};
  // The number picks both folder and listing: area 3 fills "games" from dirs/DIR3.
  for (int area = 1; area <= 5; ++area) {
    const std::filesystem::path folder =
        std::filesystem::path(c) / "pcb" / "files" / folders[area - 1];
    std::filesystem::create_directories(folder);
    for (const ListingEntry& entry :
         EntriesOf(board + "/dirs/DIR" + std::to_string(area))) {
      // Only name and size matter here, so the content is filler.
      WriteFile((folder / entry.name).string(), std::string(entry.size, 'x'));
    }
  }
}

}  // namespace testsupport
