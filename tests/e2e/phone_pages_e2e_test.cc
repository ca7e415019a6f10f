// The board's own pages on a phone and for everyone, in headless Chromium:
// at a 390 px window no page is wider than the window, with the example's
// template and with a plain one; the search field has a label; the headings'
// sort buttons sort and say how in aria-sort; and axe-core (from npm) finds
// no serious or critical fault.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/chromium_run.h"
#include "tests/support/dom_scan.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Runs `script` in a page of `site` that opens each of `pages` in turn in
// a frame 390 px wide (`frame_width`) and hands `script` the frame's
// document as `doc`; what it returns is one line of the result.
std::string InFrames(const std::string& site, const std::string& scratch,
                     const std::vector<std::string>& pages,
                     const std::string& script, int frame_width = 390) {
  std::string list;
  for (const std::string& page : pages) {
    list += (list.empty() ? "'" : ",'") + page + "'";
  }
  const std::string harness = site + "/frame-harness.htm";
  testsupport::WriteFile(
      harness,
      "<html><body><pre id=\"out\"></pre><script>\n"
      "var pages = [" +
          list +
          "], out = [], at = 0;\n"
          "function check(doc, done) {\n" +
          script +
          "\n}\n"
          "function next() {\n"
          "  if (at === pages.length) {\n"
          "    document.getElementById('out').textContent = out.join('\\n');\n"
          "    return;\n"
          "  }\n"
          "  var frame = document.createElement('iframe');\n"
          "  frame.style.width = '" +
          std::to_string(frame_width) +
          "px';\n"
          "  frame.style.height = '800px';\n"
          "  frame.onload = function () {\n"
          "    check(frame.contentDocument, function (line) {\n"
          "      out.push(pages[at] + ' ' + line);\n"
          "      document.body.removeChild(frame);\n"
          "      at++;\n"
          "      next();\n"
          "    });\n"
          "  };\n"
          "  frame.src = pages[at];\n"
          "  document.body.appendChild(frame);\n"
          "}\n"
          "next();\n"
          "</script></body></html>\n");
  const std::string dom =
      testsupport::DomAfterLoad(testsupport::FileUrl(harness), scratch, true);
  fs::remove(harness);
  return testsupport::TextOfId(dom, "out");
}

class PhonePages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    example_ = dir_->File("example");
    testsupport::PublishExampleBoard(example_);
    // The same board with a template of no style and no viewport line,
    // every file new.
    plain_ = dir_->File("plain");
    testsupport::CopyExampleBoard(plain_);
    testsupport::WriteFile(plain_ + "/quilldex.cfg", "1\r\n<body>\r\n");
    const testsupport::RunResult run = testsupport::PublishBoard(
        {"-c", "--new-days", "36500", "board.cfg"}, plain_);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // The example board again in pages of two rows: area 1 is 1.htm,
    // 1-2.htm, ...
    paged_ = dir_->File("paged");
    testsupport::CopyExampleBoard(paged_);
    const testsupport::RunResult paged = testsupport::PublishBoard(
        {"-c", "-u", "437", "--rows-per-page", "2", "board.cfg"}, paged_);
    ASSERT_EQ(paged.exit_code, 0) << paged.out << paged.err;
    ASSERT_TRUE(fs::exists(paged_ + "/1-2.htm"));
  }
  static void TearDownTestSuite() { delete dir_; }

  static testsupport::TempDir* dir_;
  static std::string example_, plain_, paged_;
};
testsupport::TempDir* PhonePages::dir_ = nullptr;
std::string PhonePages::example_;
std::string PhonePages::plain_;
std::string PhonePages::paged_;

TEST_F(PhonePages, TheExamplesAreaPagesFitAndLinkTheBoardPages) {
  // The document's width beside what it would scroll to, and the links to
  // the index, the search and the new files that the example's template
  // writes on every area page.
  const std::string script =
      "function links(href) {\n"
      "  return doc.querySelectorAll('a[href=\"' + href + '\"]').length;\n"
      "}\n"
      "done(doc.documentElement.scrollWidth + ' ' +\n"
      "     doc.documentElement.clientWidth + ' ' + links('index.htm') +\n"
      "     ' ' + links('search.htm') + ' ' + links('new.htm'));";
  for (const auto& [site, pages] :
       {std::pair{example_, std::vector<std::string>{"1.htm", "2.htm", "3.htm",
                                                     "4.htm", "5.htm"}},
        {paged_, {"1.htm", "1-2.htm"}}}) {
    SCOPED_TRACE(site);
    std::istringstream lines(InFrames(site, dir_->path(), pages, script));
    std::string page;
    std::size_t count = 0;
    for (int scroll = 0, width = 0, index = 0, search = 0, fresh = 0;
         lines >> page >> scroll >> width >> index >> search >> fresh;
         ++count) {
      SCOPED_TRACE(page);
      EXPECT_GT(width, 300);
      EXPECT_LE(scroll, width);
      // The index is linked from the board's line too.
      EXPECT_GE(index, 1);
      EXPECT_EQ(search, 1);
      EXPECT_EQ(fresh, 1);
    }
    EXPECT_EQ(count, pages.size());
  }
}

TEST_F(PhonePages, NoPageIsWiderThanA390PixelWindowAndTheFieldHasALabel) {
  // The document's width beside what it would scroll to, and the labels of
  // the search field.
  const std::string script =
      "var field = doc.getElementById('q');\n"
      "done(doc.documentElement.scrollWidth + ' ' +\n"
      "     doc.documentElement.clientWidth + ' ' +\n"
      "     (field && field.labels ? field.labels.length : 0) + ' ' +\n"
      "     (doc.querySelector('meta[name=\"viewport\"]') ? 1 : 0));";
  for (const std::string& site : {example_, plain_}) {
    SCOPED_TRACE(site);
    const std::string out =
        InFrames(site, dir_->path(),
                 {"index.htm", "new.htm", "search.htm?q=zip"}, script);
    std::istringstream lines(out);
    std::string page;
    int count = 0;
    for (int scroll = 0, width = 0, labels = 0, viewport = 0;
         lines >> page >> scroll >> width >> labels >> viewport; ++count) {
      SCOPED_TRACE(page);
      EXPECT_GT(width, 300);
      EXPECT_LE(scroll, width);
      EXPECT_EQ(labels, 1);
      EXPECT_EQ(viewport, 1);
    }
    EXPECT_EQ(count, 3) << out;
  }
}

TEST_F(PhonePages, TheHeadingsButtonsSortAndSayHow) {
  // Presses the button of a heading twice, noting the order of the rows by
  // `by` after each and what the heading says.
  const std::string script =
      "var sorted = {'index.htm': ['Files', 'Area'],\n"
      "              'new.htm': ['Size', 'Size']}[pages[at]];\n"
      "function cellOf(text) {\n"
      "  var all = doc.getElementsByTagName('th');\n"
      "  for (var i = 0; i < all.length; i++) {\n"
      "    if (all[i].textContent === text) return all[i];\n"
      "  }\n"
      "}\n"
      "var heading = cellOf(sorted[0]), by = cellOf(sorted[1]).cellIndex;\n"
      "var button = heading.getElementsByTagName('button')[0];\n"
      "var table = heading.parentNode;\n"
      "while (table.nodeName !== 'TABLE') table = table.parentNode;\n"
      "function order() {\n"
      "  var rows = table.tBodies[0].rows, keys = [];\n"
      "  for (var i = 0; i < rows.length; i++) {\n"
      "    var cell = rows[i].cells[by];\n"
      "    if (cell.nodeName === 'TD') keys.push(cell.getAttribute('title') ? "
      "parseInt(cell.getAttribute('title'), 10) : cell.textContent);\n"
      "  }\n"
      "  return keys.join(',');\n"
      "}\n"
      "button.focus();\n"
      "var line = (doc.activeElement === button ? 'focused' : 'not-focused');\n"
      "button.click();\n"
      "line += ' ' + heading.getAttribute('aria-sort') + ' ' + order();\n"
      "button.click();\n"
      "line += ' ' + heading.getAttribute('aria-sort') + ' ' + order();\n"
      "done(line);";
  const std::string out =
      InFrames(plain_, dir_->path(), {"index.htm", "new.htm"}, script, 1000);
  // The index by its files (8, 8, 10, 0, 5): ties in area order. The new
  // files by their size in bytes (the cells' titles; the cells show "1.2 KB"
  // and "900 bytes"), as numbers.
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "index.htm focused ascending 4,5,1,2,3 descending 3,1,2,5,4");
  const std::string fresh = out.substr(out.find('\n') + 1);
  ASSERT_TRUE(fresh.starts_with("new.htm focused ascending ")) << fresh;
  std::istringstream words(fresh.substr(26));
  std::string up, state, down;
  words >> up >> state >> down;
  EXPECT_EQ(state, "descending");
  std::vector<long> up_sizes, down_sizes;
  for (auto [text, sizes] : {std::pair{up, &up_sizes}, {down, &down_sizes}}) {
    std::istringstream list(text);
    for (std::string size; std::getline(list, size, ',');) {
      sizes->push_back(std::stol(size));
    }
  }
  EXPECT_EQ(up_sizes.size(), 31u);
  EXPECT_TRUE(std::is_sorted(up_sizes.begin(), up_sizes.end()));
  EXPECT_TRUE(std::is_sorted(down_sizes.rbegin(), down_sizes.rend()));
  EXPECT_EQ(down_sizes.size(), 31u);
}

// axe.min.js of axe-core installed with npm (tests/run-all.sh installs it
// globally); empty when it is not there.
std::string AxeScript() {
  const std::string npm = testsupport::FindInPath("npm");
  if (npm.empty()) return {};
  const testsupport::RunResult root =
      testsupport::RunProgram(npm, {"root", "-g"}, fs::temp_directory_path());
  if (root.exit_code != 0) return {};
  std::string folder = root.out.substr(0, root.out.find('\n'));
  const std::string script = folder + "/axe-core/axe.min.js";
  return fs::exists(script) ? script : std::string();
}

TEST_F(PhonePages, AxeFindsNoSeriousOrCriticalFault) {
  const std::string axe = AxeScript();
  if (axe.empty()) {
    GTEST_SKIP() << "axe-core is not installed (npm install -g axe-core, "
                    "as tests/run-all.sh does)";
  }
  // Each page's serious and critical violations: rule, impact and the
  // first element it names.
  const std::string script =
      "var tag = doc.createElement('script');\n"
      "tag.src = 'axe.min.js';\n"
      "tag.onload = function () {\n"
      "  doc.defaultView.axe.run(doc, {resultTypes: ['violations']})\n"
      "    .then(function (results) {\n"
      "      var bad = [];\n"
      "      results.violations.forEach(function (v) {\n"
      "        if (v.impact === 'serious' || v.impact === 'critical') {\n"
      "          bad.push(v.id + '(' + v.impact + ': ' +\n"
      "                   v.nodes[0].target.join(' ') + ')');\n"
      "        }\n"
      "      });\n"
      "      done('checked ' + (bad.length ? bad.join(' ') : 'none'));\n"
      "    }, function (e) { done('failed ' + e); });\n"
      "};\n"
      "tag.onerror = function () { done('failed to load axe'); };\n"
      "doc.body.appendChild(tag);";
  // The board pages, and the example's area pages: one page and the first
  // two pages of an area in pages.
  const std::vector<std::string> board_pages = {"index.htm", "new.htm",
                                                "search.htm?q=zip"};
  for (const auto& [site, pages] :
       {std::pair{example_,
                  std::vector<std::string>{"index.htm", "new.htm",
                                           "search.htm?q=zip", "1.htm"}},
        {plain_, board_pages},
        {paged_, {"1.htm", "1-2.htm"}}}) {
    SCOPED_TRACE(site);
    fs::copy_file(axe, site + "/axe.min.js",
                  fs::copy_options::overwrite_existing);
    const std::string out = InFrames(site, dir_->path(), pages, script, 1000);
    std::string expected;
    for (const std::string& page : pages) {
      expected += (expected.empty() ? "" : "\n") + page + " checked none";
    }
    EXPECT_EQ(out, expected);
    fs::remove(site + "/axe.min.js");
  }
}

}  // namespace
