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
// F00001.ZIP, ..., dated from 1995 (the last ten on 12-31-99, after every file
// of the example); DUP.ZIP stands as entries 10 and 20 (both on the first page)
// and 1200 (the second), so that a page holds an id twice; entries 20 and 1200
// are dated 12-31-99 too, so that new files stand on every page.
std::string Listing(int files) {
  std::string text =
      "Lantern Cove BBS\r\n\r\nFilename         Size  Date      "
      "Description\r\n------------\r\n";
  for (int i = 0; i < files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.ZIP", i);
    const bool dup = i == 10 || i == 20 || i == 1200;
    const bool late = i >= files - 10 || i == 20 || i == 1200;
    char line[128];
    std::snprintf(line, sizeof line, "%-12s %8d  %s  File number %d\r\n",
                  dup ? "DUP.ZIP" : name, 1000 + i,
                  late ? "12-31-99" : " 1-02-95", i);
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

// Area 1's page named as area 2's second page: refused (and found by
// --check) while area 2's listing makes that page, published once it no
// longer does, and then kept when area 2's shorter listing removes its
// pages left over (one area at a time, area 1 first).
TEST_F(PublisherPages,
       AnAreaNamedAsAnotherAreasLaterPageFailsAloneWhileItIsOne) {
  const auto publish = [&](int files, const char* first) {
    testsupport::WriteFile(board_ + "/dirs/DIR2", Listing(files));
    return testsupport::PublishBoard({first, "-j", "1", "board.cfg"}, board_);
  };
  ASSERT_EQ(publish(2500, "-c").exit_code, 0);
  const std::string dat = board_ + "/1.dat";
  std::string area = testsupport::ReadFile(dat);
  const std::size_t at = area.find("\r\n1.htm\r\n");
  ASSERT_NE(at, std::string::npos) << area;
  area.replace(at, 9, "\r\n2-2.htm\r\n");
  testsupport::WriteFile(dat, area);
  const std::string why =
      "page name \"2-2.htm\" is also page 2 of area 2, whose listing makes 3 "
      "pages at --rows-per-page 1000";
  const testsupport::RunResult run = publish(2500, "-k");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("1.dat: FAILED (" + why + ")\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("5 areas: 4 made, 0 without update, 1 failed"),
            std::string::npos)
      << run.out;
  EXPECT_NE(testsupport::ReadFile(board_ + "/2-2.htm")
                .find("<p class=\"pages\">Page 2 of 3</p>"),
            std::string::npos);
  const testsupport::RunResult check = publish(2500, "--check");
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_NE(check.out.find("area 1: " + why + "\n"), std::string::npos)
      << check.out;

  // One page: no clash, and area 2's pages left over go, but not area 1's.
  const testsupport::RunResult shorter = publish(500, "-k");
  EXPECT_EQ(shorter.exit_code, 0) << shorter.out << shorter.err;
  const std::string second = testsupport::ReadFile(board_ + "/2-2.htm");
  EXPECT_EQ(second.find("class=\"pages\""), std::string::npos);
  EXPECT_NE(second.find("harbterm.zip"), std::string::npos);
  EXPECT_FALSE(testsupport::FileExists(board_ + "/2-3.htm"));
  testsupport::ExpectNoTemporaryFiles(board_);
}

// The row of `page` whose id is `id`, from its <tr> to its </tr>; empty
// when there is none.
std::string RowWithId(const std::string& page, const std::string& id) {
  const std::size_t start = page.find("<tr id=\"" + id + "\">");
  if (start == std::string::npos) return {};
  return page.substr(start, page.find("</tr>", start) - start);
}

// The description number ("File number 1200") a text holds first.
std::string FileNumberIn(const std::string& text) {
  static const std::regex kNumber("File number \\d+");
  std::smatch found;
  return std::regex_search(text, found, kNumber) ? found.str() : "";
}

TEST_F(PublisherPages, NewFilesAndTheFeedLinkToTheRowOnItsPage) {
  Publish(2500,
          {"--new-since", "newest", "--site-url", "http://bbs.example.org/"});
  // new.htm: every row's area link leads to the row of the same file.
  const std::string new_page = testsupport::ReadFile(board_ + "/new.htm");
  static const std::regex kAreaLink("href=\"(1(?:-\\d+)?\\.htm)#([^\"]+)\"");
  std::set<std::string> pages_linked;
  std::size_t links = 0;
  std::size_t at = new_page.find("<tr>");
  while (at != std::string::npos) {
    const std::size_t next = new_page.find("<tr>", at + 1);
    const std::string row = new_page.substr(at, next - at);
    at = next;
    std::smatch link;
    if (!std::regex_search(row, link, kAreaLink)) continue;
    ++links;
    SCOPED_TRACE(link.str());
    pages_linked.insert(link[1]);
    const std::string target =
        RowWithId(testsupport::ReadFile(board_ + "/" + link[1].str()), link[2]);
    ASSERT_FALSE(target.empty());
    EXPECT_EQ(FileNumberIn(target), FileNumberIn(row));
  }
  EXPECT_EQ(links, 12u);
  EXPECT_EQ(pages_linked,
            (std::set<std::string>{"1.htm", "1-2.htm", "1-3.htm"}));
  EXPECT_NE(new_page.find("href=\"1.htm#f-DUP.ZIP:N2\""), std::string::npos);
  EXPECT_NE(new_page.find("href=\"1-2.htm#f-DUP.ZIP\""), std::string::npos);

  // new.xml: each entry's related link, its id as before.
  const std::string feed = testsupport::ReadFile(board_ + "/new.xml");
  static const std::regex kRelated(
      "<id>([^<]*)</id>\n<title[^>]*>[^<]*</title>\n<link "
      "rel=\"alternate\"[^>]*>\n"
      "<link rel=\"related\" type=\"text/html\" "
      "href=\"http://bbs.example.org/([^\"#]+)#([^\"]+)\"/>\n<updated>[^<]*</"
      "updated>\n"
      "<content type=\"text\">([^<]*)</content>");
  std::size_t entries = 0;
  for (auto it = std::sregex_iterator(feed.begin(), feed.end(), kRelated);
       it != std::sregex_iterator(); ++it) {
    ++entries;
    const std::smatch& entry = *it;
    SCOPED_TRACE(entry[1].str());
    EXPECT_TRUE(entry[1].str().starts_with("http://bbs.example.org/1.htm#"));
    const std::string target = RowWithId(
        testsupport::ReadFile(board_ + "/" + entry[2].str()), entry[3]);
    ASSERT_FALSE(target.empty());
    EXPECT_EQ(FileNumberIn(target), FileNumberIn(entry[4]));
  }
  EXPECT_EQ(entries, 12u);

  // The sitemap names every page of the area.
  const std::string sitemap = testsupport::ReadFile(board_ + "/sitemap.xml");
  for (const char* page : {"1.htm", "1-2.htm", "1-3.htm"}) {
    EXPECT_NE(sitemap.find("<loc>http://bbs.example.org/" + std::string(page) +
                           "</loc><lastmod>"),
              std::string::npos)
        << page;
  }
}

TEST(PublisherIndexPages, AnIndexOfManyAreasInPagesAndBackToOne) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  testsupport::MakeBigBoard(board, 7);
  const auto publish = [&](const std::string& areas_per_page) {
    const testsupport::RunResult run = testsupport::PublishBoard(
        {"--areas-per-page", areas_per_page, "--site-url",
         "http://bbs.example.org/", "board.cfg"},
        board);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return run.out;
  };
  const auto index_pages = [&] {
    std::vector<std::string> pages;
    for (const std::string& name : testsupport::NamesIn(board)) {
      if (name.starts_with("index")) pages.push_back(name);
    }
    return pages;
  };
  EXPECT_NE(publish("3").find("index.htm made: 3 pages\n"), std::string::npos);
  ASSERT_EQ(index_pages(), (std::vector<std::string>{
                               "index-2.htm", "index-3.htm", "index.htm"}));
  const std::string sitemap = testsupport::ReadFile(board + "/sitemap.xml");
  for (int k = 1; k <= 3; ++k) {
    const std::string name =
        k == 1 ? "index.htm" : "index-" + std::to_string(k) + ".htm";
    SCOPED_TRACE(name);
    testsupport::ExpectValidPage(board + "/" + name);
    const std::string page = testsupport::ReadFile(board + "/" + name);
    EXPECT_NE(page.find("Page " + std::to_string(k) + " of 3"),
              std::string::npos);
    // Areas 3k-2 to 3k, and the totals of all seven on the first.
    EXPECT_NE(page.find("<td class=\"area right\">" +
                        std::to_string(3 * k - 2) + "</td>"),
              std::string::npos);
    EXPECT_EQ(page.find("All 7 areas") != std::string::npos, k == 1);
    EXPECT_NE(sitemap.find("<loc>http://bbs.example.org/" + name + "</loc>"),
              std::string::npos);
  }
  publish("0");
  EXPECT_EQ(index_pages(), std::vector<std::string>{"index.htm"});
  EXPECT_EQ(testsupport::ReadFile(board + "/index.htm").find("class=\"pages\""),
            std::string::npos);
}

TEST(PublisherNewFilesPages, ManyNewFilesInPagesAndBackToOne) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  testsupport::CopyExampleBoard(board);
  const auto publish = [&](const std::string& per_page) {
    const testsupport::RunResult run = testsupport::PublishBoard(
        {"--new-since", "newest", "--new-days", "36500", "--new-files-per-page",
         per_page, "--site-url", "http://bbs.example.org/", "board.cfg"},
        board);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return run.out;
  };
  const auto new_pages = [&] {
    std::vector<std::string> pages;
    for (const std::string& name : testsupport::NamesIn(board)) {
      if (name.starts_with("new") && name.ends_with(".htm")) {
        pages.push_back(name);
      }
    }
    return pages;
  };
  // The whole list first, to know what the pages must hold between them.
  const std::string all = publish("0");
  const std::size_t made = all.find("new.htm made: ");
  ASSERT_NE(made, std::string::npos) << all;
  const int count = std::stoi(all.substr(made + 14));
  ASSERT_GE(count, 3) << all;
  const std::string whole = testsupport::ReadFile(board + "/new.htm");
  const int pages = (count + 1) / 2;
  EXPECT_NE(
      publish("2").find("new.htm made: " + std::to_string(count) +
                        " new files, " + std::to_string(pages) + " pages\n"),
      std::string::npos);
  ASSERT_EQ(new_pages().size(), static_cast<std::size_t>(pages));
  const std::string sitemap = testsupport::ReadFile(board + "/sitemap.xml");
  std::string rows;
  for (int k = 1; k <= pages; ++k) {
    const std::string name =
        k == 1 ? "new.htm" : "new-" + std::to_string(k) + ".htm";
    SCOPED_TRACE(name);
    testsupport::ExpectValidPage(board + "/" + name);
    const std::string page = testsupport::ReadFile(board + "/" + name);
    EXPECT_NE(
        page.find("Page " + std::to_string(k) + " of " + std::to_string(pages)),
        std::string::npos);
    // Each page says how many are new in all.
    EXPECT_NE(page.find(std::to_string(count) + " files dated"),
              std::string::npos);
    for (std::size_t at = page.find("<tr><td"); at != std::string::npos;
         at = page.find("<tr><td", at + 1)) {
      rows += page.substr(at, page.find("</tr>", at) - at);
    }
    EXPECT_NE(sitemap.find("<loc>http://bbs.example.org/" + name + "</loc>"),
              std::string::npos);
  }
  // The pages hold the rows of the whole list, in its order.
  std::string whole_rows;
  for (std::size_t at = whole.find("<tr><td"); at != std::string::npos;
       at = whole.find("<tr><td", at + 1)) {
    whole_rows += whole.substr(at, whole.find("</tr>", at) - at);
  }
  EXPECT_EQ(rows, whole_rows);
  publish("0");
  EXPECT_EQ(new_pages(), std::vector<std::string>{"new.htm"});
  EXPECT_EQ(testsupport::ReadFile(board + "/new.htm"), whole);
}

}  // namespace
