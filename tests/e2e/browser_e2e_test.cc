// The example board's pages in a real browser: headless Chromium loads each
// published page from disk and serializes its DOM, which shows what a reader
// gets after the browser has parsed and repaired the markup: one table row
// per listing entry, download links that decode to the listing's names, and
// description links to the first address of their line. One page is also
// kept as a screenshot in the build folder for people to look at.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/chromium_run.h"
#include "tests/support/dom_scan.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tests/support/text_models.h"

namespace {

using testsupport::DomNode;

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 127) return false;
  }
  return true;
}

// A table row as the listing calls for it.
struct ExpectedRow {
  bool is_entry = false;               // else text in front of the first entry
  std::string name;                    // as the listing has it
  std::vector<std::string> addresses;  // first "http://" address per line
};

// The first "http://" address of a listing line's description (columns 34
// onwards), up to the first blank; empty when there is none.
std::string FirstAddress(std::string_view line) {
  if (line.size() <= 33) return {};
  const std::string_view description = line.substr(33);
  const std::size_t start = description.find("http://");
  if (start == std::string_view::npos) return {};
  const std::size_t end = description.find(' ', start);
  return std::string(description.substr(start, end - start));
}

// The rows that the listing's lines after the header lines call for: an
// entry line (first character not a blank) opens a row, every other line,
// the empty one included, goes into the open row.
std::vector<ExpectedRow> RowsOfListing(const std::string& listing,
                                       int header_lines) {
  std::vector<std::string> lines = testsupport::TextLines(listing);
  const std::size_t skipped = std::min<std::size_t>(header_lines, lines.size());
  lines.erase(lines.begin(),
              lines.begin() + static_cast<std::ptrdiff_t>(skipped));
  std::vector<ExpectedRow> rows;
  for (std::string line : lines) {
    line.resize(std::min<std::size_t>(line.size(), 255));
    const bool is_entry = !line.empty() && line[0] != ' ';
    if (is_entry || rows.empty()) {
      ExpectedRow row;
      row.is_entry = is_entry;
      if (is_entry) row.name = line.substr(0, line.find(' '));
      rows.push_back(row);
    }
    if (const std::string address = FirstAddress(line); !address.empty()) {
      rows.back().addresses.push_back(address);
    }
  }
  return rows;
}

// A table row of the browser's DOM.
struct DomRow {
  int cells = 0;
  bool has_download_link = false;
  std::string href, link_text;  // of the first cell's link
  std::vector<std::pair<std::string, std::string>> description_links;
};

// The rows of the DOM that hold data cells, in document order.
std::vector<DomRow> DataRowsOfDom(const std::vector<DomNode>& nodes) {
  std::vector<DomRow> rows;
  DomRow row;
  bool in_row = false, in_pre = false, in_link = false;
  std::string* link_text = nullptr;
  for (const DomNode& node : nodes) {
    if (node.kind == DomNode::kText) {
      if (in_link && link_text != nullptr) *link_text += node.text;
      continue;
    }
    const bool start = node.kind == DomNode::kStart;
    if (node.name == "tr") {
      if (start) {
        row = DomRow{};
      } else if (row.cells > 0) {
        rows.push_back(row);
      }
      in_row = start;
    } else if (node.name == "td" && start && in_row) {
      ++row.cells;
    } else if (node.name == "pre") {
      in_pre = start;
    } else if (node.name == "a") {
      in_link = start;
      link_text = nullptr;
      if (!start || !in_row) continue;
      const std::string* href = node.Attribute("href");
      const std::string target = href != nullptr ? *href : "";
      if (in_pre) {
        row.description_links.emplace_back(target, "");
        link_text = &row.description_links.back().second;
      } else if (row.cells == 1 && !row.has_download_link) {
        row.has_download_link = true;
        row.href = target;
        link_text = &row.link_text;
      }
    }
  }
  return rows;
}

// The link case flag of the board's page template: its first line.
bool UpperCaseLinks(const std::string& site) {
  const std::vector<std::string> lines =
      testsupport::TextLines(testsupport::ReadFile(site + "/quilldex.cfg"));
  if (lines.empty()) {
    ADD_FAILURE() << "empty page template";
    return false;
  }
  return std::stoi(lines[0]) % 256 != 0;
}

class ExampleBoardInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = dir_.File("site");
    testsupport::PublishExampleBoard(site_);
  }
  std::string Url(const std::string& page) const {
    return "file://" + site_ + "/" + page;
  }

  testsupport::TempDir dir_;
  std::string site_;
};

TEST_F(ExampleBoardInBrowser, EveryEntryIsOneRowWithItsLinks) {
  const std::vector<testsupport::BoardArea> areas =
      testsupport::BoardAreas(site_);
  ASSERT_EQ(areas.size(), testsupport::AreaCountInDirectoryList());
  const bool upper_case = UpperCaseLinks(site_);
  std::size_t entries = 0, description_links = 0;
  for (const testsupport::BoardArea& area : areas) {
    SCOPED_TRACE(area.page_file);
    const std::vector<ExpectedRow> expected = RowsOfListing(
        testsupport::ReadFile(area.listing_path), area.header_lines);
    const testsupport::BrowserOutcome dump = testsupport::RunBrowser(
        {"--dump-dom"}, Url(area.page_file), dir_.path(), true);
    ASSERT_TRUE(dump.ok);
    const std::vector<DomRow> rows =
        DataRowsOfDom(testsupport::ScanDom(dump.out));
    ASSERT_EQ(rows.size(), expected.size()) << dump.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const ExpectedRow& want = expected[i];
      const DomRow& got = rows[i];
      SCOPED_TRACE("row " + std::to_string(i + 1) + " " + want.name);
      EXPECT_EQ(got.cells, 4);
      EXPECT_EQ(got.has_download_link, want.is_entry);
      if (want.is_entry) {
        ++entries;
        ASSERT_TRUE(IsAscii(want.name)) << "the check expects ASCII names";
        EXPECT_EQ(
            got.href,
            area.download_prefix +
                (upper_case ? testsupport::ModelChangeCase(want.name, true)
                            : testsupport::ModelChangeCase(want.name, false)));
        EXPECT_EQ(got.link_text,
                  testsupport::ModelChangeCase(want.name, false));
      }
      std::vector<std::pair<std::string, std::string>> want_links;
      for (const std::string& address : want.addresses) {
        ASSERT_TRUE(IsAscii(address)) << "the check expects ASCII addresses";
        want_links.emplace_back(address, address);
      }
      EXPECT_EQ(got.description_links, want_links);
      description_links += want_links.size();
    }
  }
  // The board has a few dozen entries, names with "&" and addresses among
  // them: the loops above had something to check.
  EXPECT_GE(entries, 24u);
  EXPECT_GE(description_links, 5u);
}

// Width and height from the header chunk of a PNG file; {0, 0} when the
// bytes are no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(std::string_view png) {
  if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n" ||
      png.substr(12, 4) != "IHDR") {
    return {0, 0};
  }
  auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(png[at + i]);
    }
    return value;
  };
  return {word(16), word(20)};
}

TEST_F(ExampleBoardInBrowser, ScreenshotOfTheFirstPageInTheBuildFolder) {
  const std::string png = testsupport::BuildDir() + "/example-page.png";
  unlink(png.c_str());
  const testsupport::BrowserOutcome shot =
      testsupport::RunBrowser({"--screenshot=" + png, "--window-size=1200,900"},
                              Url("1.htm"), dir_.path(), false);
  ASSERT_TRUE(shot.ok);
  ASSERT_TRUE(testsupport::FileExists(png)) << shot.out << shot.err;
  EXPECT_EQ(PngSize(testsupport::ReadFile(png)),
            (std::pair<std::uint32_t, std::uint32_t>{1200, 900}));
}

}  // namespace
