// A big area published in pages (--rows-per-page): its pages live with an id
// on every row, valid HTML 4.01, and a shorter listing later leaves no page
// of the longer one behind.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A listing of the example's header lines and `files` entries, F00000.ZIP,
// F00001.ZIP, ..., dated from 1995 (the last ten on 06-18-95); DUP.ZIP
// stands as entries 10 and 20 (both on the first page) and 1200 (the
// second), so that a page holds an id twice.
std::string Listing(int files) {
  std::string text =
      "Lantern Cove BBS\r\n\r\nFilename         Size  Date      "
      "Description\r\n------------\r\n";
  for (int i = 0; i < files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.ZIP", i);
    const bool dup = i == 10 || i == 20 || i == 1200;
    const bool late = i >= files - 10;
    char line[128];
    std::snprintf(line, sizeof line, "%-12s %8d  %s  File number %d\r\n",
                  dup ? "DUP.ZIP" : name, 1000 + i,
                  late ? " 6-18-95" : " 1-02-95", i);
    text += line;
    if (i % 7 == 0) text += "                               | more words\r\n";
  }
  return text;
}

std::vector<std::string> Ids(const std::string& page) {
  static const std::regex kId("<tr id=\"([^\"]+)\">");
  std::vector<std::string> ids;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kId);
       it != std::sregex_iterator(); ++it) {
    ids.push_back((*it)[1]);
  }
  return ids;
}

class PublisherPages : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = dir_.File("board");
    testsupport::CopyExampleBoard(board_);
  }

  void Publish(int files, const std::vector<std::string>& options) {
    testsupport::WriteFile(board_ + "/dirs/DIR1", Listing(files));
    std::vector<std::string> args = options;
    args.emplace_back("board.cfg");
    const testsupport::RunResult run = testsupport::PublishBoard(args, board_);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }

  // The names of area 1's pages live in the board.
  std::vector<std::string> AreaPages() const {
    std::vector<std::string> pages;
    for (const std::string& name : testsupport::NamesIn(board_)) {
      if (name == "1.htm" || name.starts_with("1-")) pages.push_back(name);
    }
    return pages;
  }

  testsupport::TempDir dir_;
  std::string board_;
};

TEST_F(PublisherPages, ABigAreaGoesLiveInPagesWithAnIdOnEveryRow) {
  Publish(2500, {});
  ASSERT_EQ(AreaPages(),
            (std::vector<std::string>{"1-2.htm", "1-3.htm", "1.htm"}));
  const char* const kPages[] = {"1.htm", "1-2.htm", "1-3.htm"};
  const std::size_t kRows[] = {1000, 1000, 500};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(kPages[k]);
    const std::string path = board_ + "/" + kPages[k];
    const std::string page = testsupport::ReadFile(path);
    const std::vector<std::string> ids = Ids(page);
    EXPECT_EQ(ids.size(), kRows[k]);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_NE(page.find("<p class=\"pages\">Page " + std::to_string(k + 1) +
                        " of 3</p>"),
              std::string::npos);
    testsupport::ExpectValidPage(path);
  }
  const std::vector<std::string> first =
      Ids(testsupport::ReadFile(board_ + "/1.htm"));
  EXPECT_EQ(first[10], "f-DUP.ZIP");
  EXPECT_EQ(first[20], "f-DUP.ZIP:N2");
  EXPECT_EQ(Ids(testsupport::ReadFile(board_ + "/1-2.htm"))[200], "f-DUP.ZIP");

  // The listing shrinks: its third page goes; with 0, every page but the
  // first.
  Publish(1500, {});
  EXPECT_EQ(AreaPages(), (std::vector<std::string>{"1-2.htm", "1.htm"}));
  EXPECT_EQ(Ids(testsupport::ReadFile(board_ + "/1-2.htm")).size(), 500u);
  Publish(1500, {"--rows-per-page", "0"});
  EXPECT_EQ(AreaPages(), std::vector<std::string>{"1.htm"});
  EXPECT_EQ(Ids(testsupport::ReadFile(board_ + "/1.htm")).size(), 1500u);
  testsupport::ExpectNoTemporaryFiles(board_);
}

}  // namespace
