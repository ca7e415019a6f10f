// The board's site end to end: the example board published and read back
// in headless Chromium (the search with its query in the address, the
// index sorting by a click), the new files counted from each kind of day,
// the feed read by a real feed parser (Debian's python3-feedparser), and a
// publish stopped half way, which leaves the live search as it was.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/chromium_run.h"
#include "tests/support/dom_scan.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/publish_state.h"
#include "tests/support/publisher_board.h"
#include "tests/support/table_headings.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

testsupport::RunResult Publish(const std::vector<std::string>& args,
                               const std::string& cwd) {
  return testsupport::PublishBoard(args, cwd);
}

using testsupport::CopyExampleBoard;

// A table row as the browser has it: each cell's text, its title and the
// target of its first link.
struct Cell {
  std::string text, title, href;
};
using Row = std::vector<Cell>;

// The data rows (rows of td cells) of the DOM inside the element whose id
// is `id` (the whole DOM when empty).
std::vector<Row> DataRows(const std::string& dom, const std::string& id = "") {
  std::vector<Row> rows;
  Row row;
  bool in_cell = false, inside = id.empty(), header = false;
  int depth = 0;
  for (const testsupport::DomNode& node : testsupport::ScanDom(dom)) {
    const bool start = node.kind == testsupport::DomNode::kStart;
    const bool end = node.kind == testsupport::DomNode::kEnd;
    if (!inside) {
      const std::string* node_id = start ? node.Attribute("id") : nullptr;
      if (node_id != nullptr && *node_id == id) {
        inside = true;
        depth = 0;
      }
      continue;
    }
    if (!id.empty() && start && node.name == "div") ++depth;
    if (!id.empty() && end && node.name == "div" && depth-- == 0) break;
    if (start && node.name == "tr") {
      row.clear();
      header = false;
    } else if (start && (node.name == "td" || node.name == "th")) {
      row.emplace_back();
      if (const std::string* title = node.Attribute("title")) {
        row.back().title = *title;
      }
      header |= node.name == "th";
      in_cell = true;
    } else if (end && (node.name == "td" || node.name == "th")) {
      in_cell = false;
    } else if (start && node.name == "a" && in_cell &&
               row.back().href.empty()) {
      if (const std::string* href = node.Attribute("href")) {
        row.back().href = *href;
      }
    } else if (node.kind == testsupport::DomNode::kText && in_cell) {
      row.back().text += node.text;
    } else if (end && node.name == "tr" && !header) {
      rows.push_back(row);
    }
  }
  return rows;
}

class ExampleSite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    site_ = dir_->File("site");
    testsupport::PublishExampleBoard(site_);
    // Each name's link as the area pages have it.
    std::vector<std::string> urls;
    for (const testsupport::BoardArea& area : testsupport::BoardAreas(site_)) {
      urls.push_back(testsupport::FileUrl(site_ + "/" + area.page_file));
    }
    for (const std::string& dom :
         testsupport::DomsAfterLoad(urls, dir_->File("areas"))) {
      for (const Row& row : DataRows(dom)) {
        if (!row.empty() && !row[0].href.empty()) {
          area_links_[row[0].text] = row[0].href;
        }
      }
    }
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::vector<Row> Search(const std::string& words) {
    return DataRows(Dom(words), "archives");
  }
  static std::string Dom(const std::string& words) {
    return testsupport::DomAfterLoad(
        testsupport::FileUrl(site_ + "/search.htm", words), dir_->path());
  }
  // The search page after each of `queries`, the browsers run at once.
  static std::map<std::string, std::string> Doms(
      const std::vector<std::string>& queries) {
    static int calls = 0;
    std::vector<std::string> urls;
    for (const std::string& words : queries) {
      urls.push_back(testsupport::FileUrl(site_ + "/search.htm", words));
    }
    const std::vector<std::string> doms = testsupport::DomsAfterLoad(
        urls, dir_->File("queries-" + std::to_string(++calls)));
    std::map<std::string, std::string> by_query;
    for (std::size_t i = 0; i < queries.size(); ++i) {
      by_query[queries[i]] = doms[i];
    }
    return by_query;
  }

  static testsupport::TempDir* dir_;
  static std::string site_;
  static std::map<std::string, std::string> area_links_;
};
testsupport::TempDir* ExampleSite::dir_ = nullptr;
std::string ExampleSite::site_;
std::map<std::string, std::string> ExampleSite::area_links_;

TEST_F(ExampleSite, SearchFromItsAddressFindsFilesHoldingEveryWord) {
  ASSERT_GE(area_links_.size(), 24u);
  const struct {
    const char* words;
    std::vector<std::string> names;
    const char* status;
  } kCases[] = {
      // An accented letter matches its plain letter, either way round, in
      // any letter case.
      {"rene", {"qwkquill.zip"}, "1 file"},
      {"RENÉ lefèvre", {"qwkquill.zip"}, "1 file"},
      // Several words: each in the name or the description.
      {"terminal zmodem", {"harbterm.zip"}, "1 file"},
      {"harbterm kermit", {"harbterm.zip"}, "1 file"},
      {"terminal nodelist", {}, "No file holds every word."},
      {"zzqx", {}, "No file holds every word."},
      {"",
       {},
       "Type words: the files with a word beginning with each of them in "
       "the name, the description or the area's title are listed."},
  };
  std::vector<std::string> queries = {"rene", "http", "webgrab"};
  for (const auto& c : kCases) queries.emplace_back(c.words);
  std::map<std::string, std::string> doms = Doms(queries);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.words);
    const std::string& dom = doms[c.words];
    EXPECT_EQ(testsupport::TextOfId(dom, "status"), c.status);
    std::vector<std::string> names;
    for (const Row& row : DataRows(dom, "archives"))
      names.push_back(row[0].text);
    EXPECT_EQ(names, c.names);
  }

  // A row as the area pages and the index show the file.
  const std::vector<Row> found = DataRows(doms["rene"], "archives");
  ASSERT_EQ(found.size(), 1u);
  const Row& row = found[0];
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row[0].href, area_links_["qwkquill.zip"]);
  EXPECT_EQ(row[0].href, "http://bbs.example.org/files/QWKQUILL.ZIP");
  EXPECT_EQ(row[1].text, "199 KB");
  EXPECT_EQ(row[1].title, "203488 bytes");
  EXPECT_EQ(row[2].text, "1994-08-21");
  EXPECT_EQ(row[3].text,
            "QWK offline reader \"Quill\" - reads, replies\nand threads. Fast "
            "search in 10,000 messages.\nUploaded by: Ren\xc3\xa9 "
            "Lef\xc3\xa8vre");
  EXPECT_EQ(row[4].text, "Communications and Internet");
  EXPECT_EQ(row[4].href, "1.htm#f-QWKQUILL.ZIP");

  // Every row's link is its area page's link, the first address of a
  // description line is linked as there.
  const std::vector<Row> addresses = DataRows(doms["http"], "archives");
  ASSERT_GE(addresses.size(), 4u);
  for (const Row& hit : addresses) {
    EXPECT_EQ(hit[0].href, area_links_[hit[0].text]) << hit[0].text;
  }
  const std::string& dom = doms["webgrab"];
  EXPECT_NE(dom.find("<a href=\"http://www.example.org/get?name=webgrab&amp;v=2"
                     "\">http://www.example.org/get?name=webgrab&amp;v=2</a>"),
            std::string::npos);
}

TEST_F(ExampleSite, ThePagesAreValidAndWorkWithoutAScript) {
  for (const char* page : {"search.htm", "index.htm", "new.htm"}) {
    SCOPED_TRACE(page);
    testsupport::ExpectValidPage(site_ + "/" + page);
  }
  const std::string page = testsupport::ReadFile(site_ + "/search.htm");
  EXPECT_NE(page.find("<noscript><p class=\"center\">The search runs in the "
                      "browser and needs JavaScript, which is off here: find "
                      "the files through <a href=\"index.htm\">the index of "
                      "the areas</a>.</p></noscript>"),
            std::string::npos);
  // The index and the new-files page send their box to search.htm.
  for (const char* from : {"index.htm", "new.htm"}) {
    EXPECT_NE(testsupport::ReadFile(site_ + "/" + from)
                  .find("<form action=\"search.htm\" method=\"get\" "
                        "accept-charset=\"UTF-8\">"),
              std::string::npos)
        << from;
  }
}

TEST_F(ExampleSite, IndexSortsByAClickAndKeepsItsTotalsLast) {
  // A page that opens the index and an area page in a frame, clicks column
  // headings and writes down the order of the rows.
  const std::string harness = site_ + "/sort-harness.htm";
  testsupport::WriteFile(harness, R"(<html><body><pre id="out"></pre><script>
var out = [], pages = ['index.htm', '1.htm'], at = 0;
var named = [['Area', 'Files'], ['Name', 'Size']];
// A table's heading cell and its column, by the heading's text.
function heading(table, text) {
  var all = table.getElementsByTagName('th');
  for (var i = 0; i < all.length; i++) {
    if (all[i].textContent === text) return all[i];
  }
  return null;
}
function order(doc, table) {
  var rows = table.tBodies[0].rows, names = [];
  var column = heading(table, named[at][0]).cellIndex;
  for (var i = 0; i < rows.length; i++) {
    if (rows[i].cells[column].nodeName === 'TD') names.push(rows[i].cells[column].textContent);
  }
  return names.join(',');
}
function next() {
  if (at === pages.length) {
    document.getElementById('out').textContent = out.join('\n');
    return;
  }
  var frame = document.createElement('iframe');
  frame.onload = function () {
    var doc = frame.contentDocument;
    var table = doc.getElementsByTagName('table')[0];
    var sorted = heading(table, named[at][1]);
    out.push(order(doc, table));
    sorted.click();
    out.push(order(doc, table));
    sorted.click();
    out.push(order(doc, table));
    if (table.tFoot) {
      out.push(table.tFoot.rows[0].cells[heading(table, 'Title').cellIndex].textContent);
    }
    at++;
    next();
  };
  frame.src = pages[at];
  document.body.appendChild(frame);
}
next();
</script></body></html>
)");
  const std::string dom = testsupport::DomAfterLoad(
      testsupport::FileUrl(harness), dir_->path(), true);
  fs::remove(harness);
  const std::string out = testsupport::TextOfId(dom, "out");
  // The index by its files (8, 8, 10, 0, 5): up, then down, ties in area
  // order; the totals row stays in the table's foot. Area 1 by size.
  EXPECT_EQ(out,
            "1,2,3,4,5\n4,5,1,2,3\n3,1,2,5,4\nAll 5 areas\n"
            "harbterm.zip,pktsort.zip,netmail2.zip,webgrab.zip,slipdial.zip,"
            "qwkquill.zip,modemfaq.txt,fidolist.zip\n"
            "pktsort.zip,modemfaq.txt,slipdial.zip,netmail2.zip,webgrab.zip,"
            "qwkquill.zip,fidolist.zip,harbterm.zip\n"
            "harbterm.zip,fidolist.zip,qwkquill.zip,webgrab.zip,netmail2.zip,"
            "slipdial.zip,modemfaq.txt,pktsort.zip");
}

// A board of `areas` areas whose listings are the example's five in turn.
void MakeBigBoard(const std::string& folder, int areas) {
  CopyExampleBoard(folder);
  std::string dir_list;
  for (int i = 0; i < areas; ++i) {
    std::string record = "dirs\\DIR" + std::to_string(i % 5 + 1);
    record.resize(30, ' ');
    std::string path = "C:\\PCB";
    path.resize(30, ' ');
    std::string title = "Area " + std::to_string(i + 1);
    title.resize(36, ' ');
    dir_list += record + path + title;
  }
  testsupport::WriteFile(folder + "/DIR.LST", dir_list);
}

std::vector<std::string> SearchDataFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("search-") && name.ends_with(".js")) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SiteSearch, TheSamePiecesOnAnyNumberOfThreads) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 60);
  for (const char* jobs : {"1", "8"}) {
    ASSERT_EQ(Publish({"-c", "-j", jobs, "-w", std::string("web") + jobs,
                       "board.cfg"},
                      dir.path())
                  .exit_code,
              0);
  }
  // Each piece is named by its bytes' hash: the same names, the same bytes.
  const std::vector<std::string> one = SearchDataFiles(dir.File("web1"));
  EXPECT_GT(one.size(), 2u);
  EXPECT_EQ(SearchDataFiles(dir.File("web8")), one);
  for (const std::string& name : one) {
    EXPECT_EQ(testsupport::ReadFile(dir.File("web1/" + name)),
              testsupport::ReadFile(dir.File("web8/" + name)))
        << name;
  }
}

TEST(SiteSearch, HostileTextOfTheDataRunsNoScriptAndShowsAsText) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // A download prefix, a file name and a description that would each run
  // a script if the search wrote them as HTML, and an area title whose
  // references the pages decode.
  const std::string prefix = "http://x/\"><img src=x onerror=body.id=5><a x=\"";
  std::string config = testsupport::ReadFile(dir.File("board.cfg"));
  config.replace(config.find("http://bbs.example.org/files/"),
                 std::string("http://bbs.example.org/files/").size(), prefix);
  testsupport::WriteFile(dir.File("board.cfg"), config);
  std::string dir_list = testsupport::ReadFile(dir.File("DIR.LST"));
  // The same length, in the record's fixed columns.
  const std::string title = "Communications and Internet     ";
  dir_list.replace(dir_list.find(title), title.size(),
                   "&lt;b&gt;Comms &amp; caf&eacute;");
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list);
  const std::string description =
      "<script>document.body.id=6</script><img src=y "
      "onerror=\"document.body.id=7\"> & more";
  testsupport::WriteFile(
      dir.File("dirs/DIR1"),
      testsupport::ReadFile(dir.File("dirs/DIR1")) +
          testsupport::Entry("<B>\"X&.ZIP", "1", "01-02-95", description) +
          "\r\n");
  ASSERT_EQ(Publish({"-c", "board.cfg"}, dir.path()).exit_code, 0);

  for (const char* words : {"onerror", "x&"}) {
    SCOPED_TRACE(words);
    const std::string dom = testsupport::DomAfterLoad(
        testsupport::FileUrl(dir.File("search.htm"), words), dir.path());
    const std::vector<Row> rows = DataRows(dom, "archives");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 5u);
    EXPECT_EQ(rows[0][0].text, "<b>\"x&.zip");
    EXPECT_EQ(rows[0][0].href, prefix + "<B>\"X&.ZIP");
    EXPECT_EQ(rows[0][3].text, description);
    EXPECT_EQ(rows[0][4].text, "<b>Comms & caf\xc3\xa9");
    EXPECT_EQ(rows[0][4].href, "1.htm#f-:3CB:3E:22X:26.ZIP");
    // No element came of the data, and no handler ran.
    for (const testsupport::DomNode& node : testsupport::ScanDom(dom)) {
      if (node.kind != testsupport::DomNode::kStart) continue;
      EXPECT_NE(node.name, "img");
      EXPECT_EQ(node.name == "body" ? node.Attribute("id") : nullptr, nullptr);
    }
  }
  // Every other row still links as its area page does.
  const std::vector<Row> rows = DataRows(
      testsupport::DomAfterLoad(
          testsupport::FileUrl(dir.File("search.htm"), "qwkquill"), dir.path()),
      "archives");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].href, prefix + "QWKQUILL.ZIP");
}

// Runs a publisher that is sent SIGTERM once it has said its first line.
int PublishStoppedAfterFirstLine(const std::vector<std::string>& args,
                                 const std::string& cwd) {
  std::vector<std::string> all = {"-b", testsupport::BuildDir()};
  all.insert(all.end(), args.begin(), args.end());
  testsupport::StartedProgram publisher(PUBLISHER_BIN, all, cwd);
  char c;
  while (read(publisher.out_fd(), &c, 1) == 1 && c != '\n') {
  }
  kill(publisher.pid(), SIGTERM);
  return publisher.Finish().exit_code;
}

std::string DataNamedBy(const std::string& page) {
  return testsupport::SearchDataNamedBy(testsupport::ReadFile(page));
}

// The pieces the live search of `web` loads: its directory and every piece
// that names (a quoted run of 16 hex digits), in name order.
std::vector<std::string> LivePieces(const std::string& web) {
  const std::string directory = DataNamedBy(web + "/search.htm");
  std::set<std::string> named = {directory};
  const std::string text = testsupport::ReadFile(web + "/" + directory);
  for (std::size_t at = text.find('"'); at != std::string::npos;
       at = text.find('"', at + 1)) {
    if (at + 17 < text.size() && text[at + 17] == '"' &&
        text.find_first_not_of("0123456789abcdef", at + 1) == at + 17) {
      named.insert("search-" + text.substr(at + 1, 16) + ".js");
      at += 17;
    }
  }
  return {named.begin(), named.end()};
}

std::vector<std::string> Joined(std::vector<std::string> a,
                                const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  a.erase(std::unique(a.begin(), a.end()), a.end());
  return a;
}

TEST(SiteSearch, DataOfAPublishStoppedHalfWayIsNeverLive) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeBigBoard(board, 60);
  ASSERT_EQ(Publish({"-c", "-w", "web", "board.cfg"}, board).exit_code, 0);
  const std::string web = board + "/web";
  const std::vector<std::string> first = LivePieces(web);
  ASSERT_GE(first.size(), 3u);
  ASSERT_EQ(SearchDataFiles(web), first);
  const std::string first_page = testsupport::ReadFile(web + "/search.htm");

  // A listing changes, and the next publish is stopped while its areas
  // run: its board pages are never made, the live search is the one before
  // with every piece it loads.
  testsupport::WriteFile(
      board + "/dirs/DIR4",
      testsupport::ReadFile(board + "/dirs/DIR4") +
          "NEWFILE.ZIP     1234  06-30-96  Uploaded last\r\n");
  EXPECT_EQ(PublishStoppedAfterFirstLine(
                {"-c", "-j", "2", "-w", "web", "board.cfg"}, board),
            128 + SIGTERM);
  EXPECT_EQ(testsupport::ReadFile(web + "/search.htm"), first_page);
  EXPECT_EQ(SearchDataFiles(web), first);
  EXPECT_TRUE(DataRows(testsupport::DomAfterLoad(
                           testsupport::FileUrl(web + "/search.htm", "newfile"),
                           dir.path()),
                       "archives")
                  .empty());

  // Pieces left by a publish that ended between its pieces and its page
  // are named by no page; the next whole publish removes them, and keeps
  // the pieces of the page before it, which a visitor may still be
  // loading.
  testsupport::WriteFile(web + "/search-00000000deadbeef.js",
                         "quilldexPiece([]);\n");
  ASSERT_EQ(Publish({"-c", "-w", "web", "board.cfg"}, board).exit_code, 0);
  const std::vector<std::string> second = LivePieces(web);
  EXPECT_NE(second, first);
  EXPECT_EQ(SearchDataFiles(web), Joined(first, second));
  // The search finds the new file on every page of the board: 12 areas
  // have its listing, so it is in all 12.
  const std::string dom = testsupport::DomAfterLoad(
      testsupport::FileUrl(web + "/search.htm", "newfile"), dir.path());
  EXPECT_EQ(DataRows(dom, "archives").size(), 12u);
  EXPECT_EQ(testsupport::TextOfId(dom, "status"), "12 files");
  // One more: the first publish's pieces that the second does not load
  // are gone.
  ASSERT_EQ(Publish({"-w", "web", "board.cfg"}, board).exit_code, 0);
  EXPECT_EQ(LivePieces(web), second);
  EXPECT_EQ(SearchDataFiles(web), second);
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(SiteSearch, DataOfAnUnchangedBoardStaysUnlessItIsNotWhatItShouldHold) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeBigBoard(board, 6);
  ASSERT_EQ(Publish({"-c", "-w", "web", "board.cfg"}, board).exit_code, 0);
  const std::string web = board + "/web";
  const std::string data = web + "/" + DataNamedBy(web + "/search.htm");
  const std::string bytes = testsupport::ReadFile(data);
  const ino_t written = InodeOf(data);

  // Nothing changed: the live data is the data, and is not written again.
  ASSERT_EQ(Publish({"-c", "-w", "web", "board.cfg"}, board).exit_code, 0);
  EXPECT_EQ(web + "/" + DataNamedBy(web + "/search.htm"), data);
  EXPECT_EQ(InodeOf(data), written);

  // Live data of the right size but other bytes, and a link to the right
  // bytes elsewhere, are each put right by the next publish.
  std::string damaged = bytes;
  damaged[damaged.size() / 2] ^= 1;
  testsupport::WriteFile(data, damaged);
  ASSERT_EQ(Publish({"-c", "-w", "web", "board.cfg"}, board).exit_code, 0);
  EXPECT_TRUE(testsupport::ReadFile(data) == bytes);

  // A Windows program under Wine sees a link to a file as the file itself.
  if (testsupport::ProgramsAreWindows()) return;
  testsupport::WriteFile(dir.File("elsewhere.js"), bytes);
  fs::remove(data);
  fs::create_symlink(dir.File("elsewhere.js"), data);
  ASSERT_EQ(Publish({"-c", "-w", "web", "board.cfg"}, board).exit_code, 0);
  EXPECT_FALSE(fs::is_symlink(data));
  EXPECT_TRUE(testsupport::ReadFile(data) == bytes);
}

// Each area's prepared search files are kept from one publish to the next:
// after an upload, a file gone from its download folder, another number
// of rows per page and file pages, the pieces of a publish that takes what
// it kept are those of a publish that prepares every area afresh.
TEST(SiteSearch, KeptPreparationsMakeWhatAFreshPublishMakes) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  testsupport::MakeExampleDownloads(board, dir.File("c"));
  bool no_file_pages = false;  // a build without the libraries refuses them
  const auto publish = [&](const char* web, const char* rows, bool file_pages) {
    std::vector<std::string> args = {"-c",
                                     "-j",
                                     "4",
                                     "-u",
                                     "437",
                                     "-w",
                                     web,
                                     "-d",
                                     "C=" + dir.File("c"),
                                     "--files-url",
                                     "https://files.example.com/",
                                     "--rows-per-page",
                                     rows,
                                     "board.cfg"};
    if (file_pages) args.insert(args.begin(), "--file-pages");
    const testsupport::RunResult run = Publish(args, board);
    if (file_pages && run.exit_code == 2 &&
        run.err.find("--file-pages: built without ") != std::string::npos) {
      no_file_pages = true;
      return std::string();
    }
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return DataNamedBy(board + "/" + web + "/search.htm");
  };
  const auto upload = [&] {
    std::string listing = testsupport::ReadFile(board + "/dirs/DIR2");
    listing += "NEWTOOL.ZIP       1234  03-01-95  A new upload, a new word\r\n";
    testsupport::WriteFile(board + "/dirs/DIR2", listing);
    testsupport::WriteFile(dir.File("c/pcb/files/util/NEWTOOL.ZIP"), "x");
  };
  const auto gone = [&] {
    fs::remove(dir.File("c/pcb/files/art/ANSI2HTM.ZIP"));
  };
  const struct {
    const char* what;
    std::function<void()> change;
    const char* rows;
    bool file_pages;
  } kSteps[] = {
      {"nothing changed", [] {}, "3", false},
      {"an upload", upload, "3", false},
      {"a file gone from its folder", gone, "3", false},
      {"two rows per page", [] {}, "2", false},
      // The files' pages marked in their records.
      {"file pages", [] {}, "2", true},
  };
  std::string before = publish("web", "3", false);
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::string kept = publish("web", step.rows, step.file_pages);
    if (no_file_pages) GTEST_SKIP() << "built without file pages";
    fs::remove_all(board + "/.quilldex-publish/search");
    fs::remove_all(board + "/fresh");
    const std::string fresh = publish("fresh", step.rows, step.file_pages);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept, fresh);
    // What changed what the pieces hold gives them another directory.
    EXPECT_EQ(kept == before, std::string(step.what) == "nothing changed");
    before = kept;
  }
}

// A listing date "MM-DD-YY" (the month may be blank-padded) as YYYY-MM-DD.
std::string ExampleDate(std::string text) {
  if (!text.empty() && text[0] == ' ') text[0] = '0';
  if (text.size() != 8) return text;
  const int year = std::stoi(text.substr(6, 2));
  return std::to_string(year >= 80 ? 1900 + year : 2000 + year) + "-" +
         text.substr(0, 2) + "-" + text.substr(3, 2);
}

// The example board's dated entries: name and listing date as YYYY-MM-DD,
// newest first, then in board order.
std::vector<std::pair<std::string, std::string>> ExampleFilesNewestFirst() {
  std::vector<std::pair<std::string, std::string>> files;
  const std::string site_dirs = testsupport::ExamplesDir() + "/dirs/DIR";
  for (int n = 1; n <= 5; ++n) {
    for (const std::string& line : testsupport::TextLines(
             testsupport::ReadFile(site_dirs + std::to_string(n)))) {
      if (line.size() < 31 || line[0] == ' ' || line[25] != '-' ||
          line[28] != '-') {
        continue;
      }
      const std::string date = ExampleDate(line.substr(23, 8));
      std::string name = line.substr(0, line.find(' '));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
      files.emplace_back(name, date);
    }
  }
  std::stable_sort(
      files.begin(), files.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  return files;
}

TEST(SiteNewFiles, CountFromTodayTheNewestDateOrAGivenDate) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const auto all = ExampleFilesNewestFirst();
  ASSERT_GE(all.size(), 24u);
  const struct {
    std::vector<std::string> args;
    std::string first_day;  // the oldest date that counts as new
    std::string text;
  } kCases[] = {
      // The example board was archived decades ago: nothing is new today.
      {{}, "9999-99-99", " dated "},
      {{"--new-since", "today"}, "9999-99-99", " dated "},
      {{"--new-since", "newest", "--new-days", "60"},
       "1996-01-03",
       " dated 1996-01-03 or later (60 days up to 1996-03-03, the newest "
       "file's date)"},
      {{"--new-since", "1995-06-30", "--new-days", "90"},
       "1995-04-01",
       " dated 1995-04-01 or later (90 days up to 1995-06-30)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> args = c.args;
    args.push_back("board.cfg");
    const testsupport::RunResult run = Publish(args, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> want;
    for (const auto& [name, date] : all) {
      if (date >= c.first_day) want.push_back(name + " " + date);
    }
    std::vector<std::string> got;
    const std::string dom = testsupport::DomAfterLoad(
        testsupport::FileUrl(dir.File("new.htm")), dir.path());
    const auto column = testsupport::HeadingColumns(dom);
    for (const Row& row : DataRows(dom)) {
      got.push_back(row.at(column.at("Name")).text + " " +
                    ExampleDate(row.at(column.at("Date")).text));
    }
    EXPECT_EQ(got, want);
    EXPECT_NE(run.out.find("new.htm made: " + std::to_string(want.size()) +
                           " new files\n"),
              std::string::npos)
        << run.out;
    const std::string count =
        std::to_string(want.size()) + (want.size() == 1 ? " file" : " files");
    const std::string page = testsupport::ReadFile(dir.File("new.htm"));
    EXPECT_NE(page.find("<p class=\"center\">" + count + c.text),
              std::string::npos)
        << page.substr(page.find("<h1>"), 400);
    EXPECT_NE(testsupport::ReadFile(dir.File("index.htm")).find(count + c.text),
              std::string::npos);
  }
  const testsupport::RunResult wrong =
      Publish({"--new-since", "1995-02-30", "board.cfg"}, dir.path());
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_EQ(wrong.err.substr(0, wrong.err.find('\n')),
            "quilldex-publish: --new-since wants today, newest or a date "
            "YYYY-MM-DD, not \"1995-02-30\"");
}

// Runs Debian's feed parser on the feed and gives one line per entry:
// id, link, updated and title, tab-separated; first a line with the feed's
// id, updated time and whether the parser found the feed malformed.
std::string ParsedFeed(const std::string& feed, const std::string& scratch) {
  const std::string script = scratch + "/read-feed.py";
  testsupport::WriteFile(script, R"(import sys
import feedparser
feed = feedparser.parse(sys.argv[1])
print("\t".join([feed.feed.get("id", ""), feed.feed.get("updated", ""),
                 "bozo" if feed.bozo else "well-formed", feed.version]))
for entry in feed.entries:
    print("\t".join([entry.id, entry.link, entry.updated, entry.title]))
)");
  const testsupport::RunResult run =
      testsupport::RunProgram("/usr/bin/python3", {script, feed}, "/");
  EXPECT_EQ(run.exit_code, 0)
      << run.err
      << "\n(the feed test needs: apt-get install python3-feedparser)";
  return run.out;
}

TEST(SiteFeed, AFeedParserReadsTheNewFilesWithStableIds) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::vector<std::string> args = {
      "--site-url",  "http://bbs.example.org/board",
      "--new-since", "newest",
      "--new-days",  "60",
      "-w",          "web",
      "board.cfg"};
  const testsupport::RunResult run = Publish(args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("new.xml made\nsitemap.xml made\n"), std::string::npos)
      << run.out;
  const std::string web = dir.File("web");
  // The files of new.htm, newest first.
  std::string want =
      "http://bbs.example.org/board/new.xml\t1996-03-03T00:00:00Z\t"
      "well-formed\tatom10\n";
  const std::map<std::string, std::string> area_of = {{"dirs/DIR3", "3.htm"},
                                                      {"dirs/DIR5", "5.htm"}};
  std::size_t entries = 0;
  for (const auto& [name, date] : ExampleFilesNewestFirst()) {
    if (date < "1996-01-03") continue;
    ++entries;
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    const std::string page =
        testsupport::ReadFile(web + "/3.htm").find(name) != std::string::npos
            ? "3.htm"
            : "5.htm";
    want += "http://bbs.example.org/board/" + page + "#" + upper + "@" + date +
            "\thttp://bbs.example.org/files/" + upper + "\t" + date +
            "T00:00:00Z\t" + name + "\n";
  }
  ASSERT_GE(entries, 2u);
  const std::string parsed = ParsedFeed(web + "/new.xml", dir.path());
  EXPECT_EQ(parsed, want);

  // A second publish gives every file the same id.
  ASSERT_EQ(Publish(args, dir.path()).exit_code, 0);
  EXPECT_EQ(ParsedFeed(web + "/new.xml", dir.path()), parsed);

  // The pages name the feed; the sitemap lists every page.
  for (const char* page : {"index.htm", "new.htm"}) {
    EXPECT_NE(testsupport::ReadFile(web + "/" + page)
                  .find("<link rel=\"alternate\" type=\"application/atom+xml\" "
                        "title=\"New files\" href=\"new.xml\">"),
              std::string::npos)
        << page;
    testsupport::ExpectValidPage(web + "/" + page);
  }
  // Each dated the day its page was last made (its file's day), never the
  // day the new files count back from.
  const std::string sitemap = testsupport::ReadFile(web + "/sitemap.xml");
  for (const char* page : {"index.htm", "new.htm", "search.htm", "1.htm",
                           "2.htm", "3.htm", "4.htm", "5.htm"}) {
    struct stat info {};
    ASSERT_EQ(stat((web + "/" + page).c_str(), &info), 0) << page;
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", std::localtime(&info.st_mtime));
    EXPECT_NE(
        sitemap.find(std::string("<url><loc>http://bbs.example.org/board/") +
                     page + "</loc><lastmod>" + day + "</lastmod>"),
        std::string::npos)
        << page << "\n"
        << sitemap;
  }
  // Without a site address neither is written.
  const std::string plain = dir.File("plain");
  CopyExampleBoard(plain);
  ASSERT_EQ(Publish({"board.cfg"}, plain).exit_code, 0);
  EXPECT_FALSE(testsupport::FileExists(plain + "/new.xml"));
  EXPECT_FALSE(testsupport::FileExists(plain + "/sitemap.xml"));
  EXPECT_EQ(testsupport::ReadFile(plain + "/index.htm").find("new.xml"),
            std::string::npos);
}

// A download prefix that would close its link and start markup: the board
// pages keep it inside the link, so nothing of it runs, and the search data
// holds it as a string. The area pages write it as they always have.
TEST(SitePrefix, AHostilePrefixRunsNoMarkupOnTheBoardPages) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::string prefix = "http://x/\"><img src=x onerror=body.id=5><a x=\"";
  const std::string config = testsupport::ReadFile(dir.File("board.cfg"));
  std::vector<std::string> lines = testsupport::TextLines(config);
  ASSERT_GE(lines.size(), 4u);
  lines[3] = prefix;
  std::string written;
  for (const std::string& line : lines) written += line + "\n";
  testsupport::WriteFile(dir.File("board.cfg"), written);
  const testsupport::RunResult run = Publish(
      {"-w", "web", "--new-since", "newest", "--new-days", "60", "board.cfg"},
      dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string web = dir.File("web");
  ASSERT_NE(testsupport::ReadFile(web + "/3.htm").find("href=\"" + prefix),
            std::string::npos);
  for (const char* page : {"new.htm", "index.htm"}) {
    SCOPED_TRACE(page);
    const std::string dom = testsupport::DomAfterLoad(
        testsupport::FileUrl(web + "/" + page), dir.path());
    ASSERT_FALSE(dom.empty());
    std::size_t links = 0;
    for (const testsupport::DomNode& node : testsupport::ScanDom(dom)) {
      if (node.kind != testsupport::DomNode::kStart) continue;
      EXPECT_NE(node.name, "img") << dom;
      if (node.name == "body") {
        EXPECT_EQ(node.Attribute("id"), nullptr);
      }
      const std::string* href = node.Attribute("href");
      if (node.name == "a" && href != nullptr && href->starts_with(prefix)) {
        ++links;
      }
    }
    // new.htm links its files by the whole prefix, as written.
    if (std::string(page) == "new.htm") {
      EXPECT_GE(links, 2u) << dom;
    }
  }
  // The search pieces hold the prefix as a string of their script, its
  // quotes escaped.
  std::string data;
  for (const std::string& name : testsupport::NamesIn(web)) {
    if (name.starts_with("search-")) {
      data += testsupport::ReadFile(web + "/" + name);
    }
  }
  EXPECT_NE(data.find("\"http://x/\\\"><img src=x onerror=body.id=5><a "
                      "x=\\\"\""),
            std::string::npos)
      << data.substr(0, 400);
}

// Neither index.htm nor new.htm links a search page.
void ExpectNoSearchLink(const testsupport::TempDir& dir) {
  for (const char* page : {"index.htm", "new.htm"}) {
    EXPECT_EQ(testsupport::ReadFile(dir.File(page)).find("search.htm"),
              std::string::npos)
        << page;
  }
}

TEST(SiteSearch, NoSearchMakesNoneAndLinksNone) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // The example's footer links the search itself, as a sysop's template
  // may; the publisher must add no link of its own.
  testsupport::WriteFile(dir.File("include.cfg"), "<hr>\r\n");
  const testsupport::RunResult run =
      Publish({"--no-search", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.find("search.htm"), std::string::npos) << run.out;
  EXPECT_FALSE(testsupport::FileExists(dir.File("search.htm")));
  EXPECT_TRUE(SearchDataFiles(dir.path()).empty());
  ExpectNoSearchLink(dir);
}

TEST(SiteSearch, NoSearchTakesDownTheSearchItMadeBeforeButNoneOfTheOperators) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  testsupport::WriteFile(dir.File("include.cfg"), "<hr>\r\n");
  ASSERT_EQ(Publish({"board.cfg"}, dir.path()).exit_code, 0);
  ASSERT_TRUE(testsupport::FileExists(dir.File("search.htm")));
  ASSERT_FALSE(SearchDataFiles(dir.path()).empty());
  const testsupport::RunResult run =
      Publish({"--no-search", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("search.htm removed: no search (--no-search)\n"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(testsupport::FileExists(dir.File("search.htm")));
  EXPECT_TRUE(SearchDataFiles(dir.path()).empty());
  ExpectNoSearchLink(dir);
  // A search page the operator wrote, even one that loads a script of the
  // publisher's name, is not the publisher's to remove.
  const std::string own =
      "<html><script type=\"text/javascript\" "
      "src=\"search-0123456789abcdef.js\"></script></html>\r\n";
  testsupport::WriteFile(dir.File("search.htm"), own);
  const testsupport::RunResult again =
      Publish({"--no-search", "board.cfg"}, dir.path());
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.out.find("search.htm"), std::string::npos) << again.out;
  EXPECT_EQ(testsupport::ReadFile(dir.File("search.htm")), own);
}

}  // namespace
