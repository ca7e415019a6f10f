// The search page in headless Chromium, from a local http server (which
// can hold back the pieces, as a slow network does) and from file://: a
// page of the test opens the search in a frame, types, submits and clicks
// as a visitor does, and writes down what the search showed.
#include <unistd.h>

#include <string>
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

// A server of a folder on 127.0.0.1 that answers a request for a search
// piece a second late while the file SLOW is there; it prints its port,
// then serves. A path is taken as the bytes its percent-escapes stand for,
// as a web server takes them (a name's byte above 127 too).
constexpr char kServer[] =
    R"(import functools, http.server, os, sys, time, urllib.parse
class Handler(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        path = path.split('?', 1)[0].split('#', 1)[0]
        parts = [os.fsdecode(urllib.parse.unquote_to_bytes(part))
                 for part in path.split('/') if part not in ('', '.', '..')]
        return os.path.join(self.directory, *parts) + ('/' if path.endswith('/') else '')
    def do_GET(self):
        if '/search-' in self.path and os.path.exists(sys.argv[2]):
            time.sleep(1)
        return super().do_GET()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(
    ('127.0.0.1', 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The test's page: runs the steps of STEPS (a script given to it) one after
// another, each a function of `frame` and `next`, and writes what they
// noted into <pre id="out">.
constexpr char kHarness[] =
    R"(<html><head><meta charset="utf-8"></head><body><pre id="out"></pre><script>
var notes = [], frame = document.createElement('iframe');
document.body.appendChild(frame);
function note(text) {
  notes.push(text);
  document.getElementById('out').textContent = notes.join('\n');
}
function doc() { return frame.contentDocument; }
function status() {
  var s = doc() && doc().getElementById('status');
  return s ? s.textContent : '';
}
function rows() {
  var names = [], table = doc().getElementById('archives');
  var links = table ? table.getElementsByTagName('tr') : [];
  for (var i = 1; i < links.length; i++) {
    names.push(links[i].cells[0].textContent);
  }
  return names.join(',');
}
// Calls `then` once `test` holds, or after 8 s.
function until(test, then) {
  var started = Date.now();
  (function poll() {
    var held = false;
    try { held = test(); } catch (e) {}
    if (held || Date.now() - started > 8000) then(); else setTimeout(poll, 20);
  })();
}
function done() { return /^(\d[\d,]* files?|No file)/.test(status()); }
function open(address, then) {
  frame.onload = null;
  frame.src = address;
  until(function () { return doc() && doc().readyState === 'complete' &&
                             doc().URL.slice(-address.length) === address &&
                             doc().getElementsByName('q')[0]; }, then);
}
// As open, but on as soon as the box is there, before the page has loaded.
function openEarly(address, then) {
  frame.src = address;
  until(function () { return doc() &&
                             doc().URL.slice(-address.length) === address &&
                             doc().getElementById('q'); }, then);
}
var steps = STEPS;
var at = 0;
function next() {
  if (at === steps.length) return;
  steps[at++](next);
}
next();
</script></body></html>
)";

// What the page noted after the steps `steps` (JavaScript: an array of
// functions of `next`), from `url` (the harness's address).
std::string Notes(const std::string& folder, const std::string& address,
                  const std::string& steps, const std::string& scratch) {
  std::string page = kHarness;
  page.replace(page.find("STEPS"), 5, steps);
  // A name of its own each time: no browser takes an earlier one for it.
  static int pages = 0;
  const std::string name = "harness-" + std::to_string(++pages) + ".htm";
  testsupport::WriteFile(folder + "/" + name, page);
  const std::string dom =
      testsupport::DomAfterLoad(address + "/" + name, scratch, true);
  std::remove((folder + "/" + name).c_str());
  std::string out;
  bool inside = false;
  for (const testsupport::DomNode& node : testsupport::ScanDom(dom)) {
    if (node.kind == testsupport::DomNode::kStart) {
      const std::string* id = node.Attribute("id");
      inside = id != nullptr && *id == "out";
    } else if (inside && node.kind == testsupport::DomNode::kText) {
      out += node.text;
    }
  }
  return out;
}

// The steps of each case: what a visitor does, and what is noted.
const char kTypeWhileLoading[] = R"([
function (next) { openEarly('search.htm', function () {
  var q = doc().getElementById('q');
  q.value = 'rene';
  q.dispatchEvent(new Event('input'));
  setTimeout(function () {
    note('loading: ' + status() + ' [' + doc().getElementById('status').className + ']');
    until(done, function () {
      note('then: ' + status() + ' ' + rows() + ' box=' + q.value);
      next();
    });
  }, 100);
}); }])";

// The accented word typed into each page's form and sent by its button.
const char kAccentSubmitted[] = R"([
function (next) { submitFrom('search.htm', next); },
function (next) { submitFrom('index.htm', next); },
function (next) { submitFrom('new.htm', next); },
function (next) { open('search.htm?q=Ren%E9', function () { until(done, function () {
  note('latin-1: ' + doc().getElementById('q').value + ' ' + status() + ' ' + rows());
  next(); }); }); }];
function submitFrom(page, next) {
  open(page, function () {
    var box = doc().getElementsByName('q')[0];
    box.value = 'Ren\u00e9';
    var button = box.form.querySelector('input[type=submit]');
    button.click();
    until(function () { return doc().URL.indexOf('search.htm?q=') >= 0 &&
                               done(); }, function () {
      note(page + ': ' + doc().getElementById('q').value + ' ' + status() +
           ' ' + rows());
      next();
    });
  });
}
)";

// Two queries submitted, then Back: the earlier one is in the box and its
// files are listed.
const char kBack[] = R"([
function (next) { open('search.htm', function () { until(function () {
  return status().indexOf('Type') === 0; }, next); }); },
function (next) { submit('zmodem', next); },
function (next) { submit('qwkquill', next); },
function (next) {
  frame.contentWindow.history.back();
  setTimeout(function () { until(function () {
    return rows() === 'harbterm.zip'; }, function () {
    note('back: ' + doc().getElementById('q').value + ' ' + rows() + ' ' +
         frame.contentWindow.location.search);
    next(); }); }, 100);
}];
function submit(words, next) {
  var q = doc().getElementById('q');
  q.value = words;
  doc().getElementById('search-form').querySelector('input[type=submit]').click();
  setTimeout(function () { until(done, function () {
    note(words + ': ' + rows()); next(); }); }, 100);
}
)";

// The server of kServer started on `folder` (its script written into
// `scratch`), and its address.
testsupport::StartedProgram* Serve(const testsupport::TempDir& scratch,
                                   const std::string& folder,
                                   std::string& address) {
  const std::string script = scratch.File("server.py");
  testsupport::WriteFile(script, kServer);
  auto* server = new testsupport::StartedProgram(
      "/usr/bin/python3", {script, folder, scratch.File("slow")},
      scratch.path());
  std::string port;
  char c;
  while (read(server->out_fd(), &c, 1) == 1 && c != '\n') port += c;
  address = "http://localhost:" + port;
  return server;
}

class SearchInTheBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    site_ = dir_->File("site");
    testsupport::PublishExampleBoard(site_);
    server_ = Serve(*dir_, site_, http_);
  }
  static void TearDownTestSuite() {
    server_->Stop(15, 5);
    delete server_;
    delete dir_;
  }
  static std::string NotesOf(const std::string& address,
                             const std::string& steps) {
    return Notes(site_, address, steps, dir_->path());
  }

  static testsupport::TempDir* dir_;
  static testsupport::StartedProgram* server_;
  static std::string site_, http_;
};
testsupport::TempDir* SearchInTheBrowser::dir_ = nullptr;
testsupport::StartedProgram* SearchInTheBrowser::server_ = nullptr;
std::string SearchInTheBrowser::site_;
std::string SearchInTheBrowser::http_;

TEST_F(SearchInTheBrowser, WhatIsTypedWhileThePiecesLoadStaysAndRuns) {
  testsupport::WriteFile(dir_->File("slow"), "");
  const std::string notes = NotesOf(http_, kTypeWhileLoading);
  std::remove(dir_->File("slow").c_str());
  EXPECT_EQ(notes,
            "loading: Searching\xe2\x80\xa6 [center searching]\n"
            "then: 1 file qwkquill.zip box=rene");
}

TEST_F(SearchInTheBrowser, AnAccentedWordFindsItsFilesHoweverItIsSent) {
  const std::string found = " Ren\xc3\xa9 1 file qwkquill.zip";
  const std::string expected = "search.htm:" + found + "\nindex.htm:" + found +
                               "\nnew.htm:" + found + "\nlatin-1:" + found;
  EXPECT_EQ(NotesOf(http_, kAccentSubmitted), expected);
  EXPECT_EQ(NotesOf("file://" + site_, kAccentSubmitted), expected);
}

TEST_F(SearchInTheBrowser, BackBringsTheEarlierQueryBack) {
  EXPECT_EQ(NotesOf(http_, kBack),
            "zmodem: harbterm.zip\nqwkquill: qwkquill.zip\n"
            "back: zmodem harbterm.zip ?q=zmodem");
}

// One step per query: the search opened with it in its address, and what
// it found noted as "QUERY: STATUS | ROWS | MARKED | SUGGESTION".
std::string QuerySteps(const std::vector<std::string>& queries) {
  std::string steps = "[";
  for (const std::string& query : queries) {
    steps +=
        "function (next) { open('search.htm?q=' + encodeURIComponent('" +
        query +
        "'), function () { until(done, function () {\n"
        "  var marked = [], hits = doc().getElementsByTagName('b');\n"
        "  for (var i = 0; i < hits.length; i++) {\n"
        "    if (hits[i].className === 'hit') "
        "marked.push(hits[i].textContent);\n"
        "  }\n"
        "  var hint = doc().getElementById('suggestion');\n"
        "  note('" +
        query +
        ": ' + status() + ' | ' + rows() + ' | ' +\n"
        "       marked.join(',') + ' | ' + (hint ? hint.textContent : ''));\n"
        "  next(); }); }); },\n";
  }
  return steps + "];";
}

TEST_F(SearchInTheBrowser, EachWordBeginsAWordOfTheNameDescriptionOrTitle) {
  const struct {
    const char* query;
    const char* found;
  } kCases[] = {
      // The start of a word: "modem" is no part of "zmodem", but begins
      // "modemfaq" and "modems".
      {"modem", "1 file | modemfaq.txt | modem,Modem,modem | "},
      {"zmodem", "1 file | harbterm.zip | ZMODEM | "},
      // A continuation line, letter case and accents ignored.
      {"THREADS rené", "1 file | qwkquill.zip | threads,Ren\u00e9 | "},
      // The area's title: all of area 3's files.
      {"puzzles",
       "10 files | echecs.zip,kreuzwrt.zip,cafe.zip,noel.zip,fete.zip,"
       "ilemyst.zip,hotel.zip,aout.zip,ajedrez.zip,koenig.zip | "
       "Puzzles,Puzzles,Puzzles,Puzzles,Puzzles,Puzzles,Puzzles,Puzzles,"
       "Puzzles,Puzzles | "},
      // A file name, or its start.
      {"qwkquill.zip", "1 file | qwkquill.zip | qwkquill,zip | "},
      {"qwkq", "1 file | qwkquill.zip | qwkq | "},
      // Ranking: the name that begins with the word before the board's
      // order; the name that is the query first of all.
      {"sort", "2 files | sortx.zip,pktsort.zip | sort,Sort,SORT,Sort,Sort | "},
      {"ansi",
       "6 files | ansi2htm.zip,harbterm.zip,boxkit.zip,logos.zip,"
       "asciical.zip,drawit.zip | "},
      {"cafe", "1 file | cafe.zip | cafe,Caf\u00e9 | "},
      // Every word, in any order.
      {"kermit harbourterm", "1 file | harbterm.zip | HarbourTerm,Kermit | "},
      {"terminal nodelist", "No file holds every word. |  |  | "},
      // A word that finds nothing gets a word one edit away.
      {"zmodme", "No file holds every word. |  |  | Did you mean zmodem?"},
      {"kermit harbuorterm",
       "No file holds every word. |  |  | Did you mean kermit harbourterm?"},
  };
  std::vector<std::string> queries;
  std::string expected;
  for (const auto& c : kCases) {
    queries.push_back(c.query);
    if (!expected.empty()) expected += "\n";
    expected += std::string(c.query) + ": " + c.found;
  }
  for (const std::string& address : {http_, "file://" + site_}) {
    SCOPED_TRACE(address);
    const std::string notes = NotesOf(address, QuerySteps(queries));
    // The ranking case of "ansi" leaves its marks out: they are many.
    std::string compared;
    std::size_t at = 0;
    while (at < notes.size()) {
      std::size_t end = notes.find('\n', at);
      if (end == std::string::npos) end = notes.size();
      std::string line = notes.substr(at, end - at);
      if (line.starts_with("ansi: ")) {
        line = line.substr(0, line.find(" | ", line.find(" | ") + 3) + 3);
      }
      compared += (compared.empty() ? "" : "\n") + line;
      at = end + 1;
    }
    EXPECT_EQ(compared, expected);
  }
}

// Twenty rows at once with the total, then "More": a button the keyboard
// reaches, which adds the next twenty. The board: the example's five
// listings in turn in 60 areas.
TEST(SearchResults, TwentyAtOnceWithTheTotalThenMore) {
  testsupport::TempDir dir;
  testsupport::CopyExampleBoard(dir.path());
  std::string dir_list;
  for (int i = 0; i < 60; ++i) {
    std::string record = "dirs\\DIR" + std::to_string(i % 5 + 1);
    record.resize(30, ' ');
    std::string path = "C:\\PCB";
    path.resize(30, ' ');
    std::string title = "Area " + std::to_string(i + 1);
    title.resize(36, ' ');
    dir_list += record + path + title;
  }
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list);
  ASSERT_EQ(
      testsupport::PublishBoard({"-c", "-j", "4", "board.cfg"}, dir.path())
          .exit_code,
      0);
  const char kMore[] = R"([
function (next) { open('search.htm?q=zip', function () { until(done, function () {
  var names = rows().split(',');
  note(status() + ' ' + names.length + ' ' + names[0]);
  var more = doc().getElementById('more');
  more.focus();
  note('focused: ' + (doc().activeElement === more) + ' ' + more.nodeName);
  more.click();
  until(function () { return done() && rows().split(',').length > 20; }, function () {
    var all = rows().split(',');
    note(status() + ' ' + all.length + ' ' + all[20] + ' ' +
         (doc().getElementById('more') !== null));
    next();
  });
}); }); }];)";
  // "zip": 30 of the example's 31 files (all but MODEMFAQ.TXT: a name or
  // a description), in 12 copies; the 21st in the board's order is area
  // 3's sixth file, after area 1's seven and area 2's eight.
  EXPECT_EQ(Notes(dir.path(), "file://" + dir.path(), kMore, dir.path()),
            "360 files 20 harbterm.zip\nfocused: true BUTTON\n"
            "360 files 40 ilemyst.zip true");
}

// A listed file its download folder does not hold is marked "(not on the
// board)" and not linked; a file of a paged area links its own row on the
// page that holds it. The board: the example's, its folders but for
// ANSI2HTM.ZIP, three rows a page.
TEST(SearchResults, MarkAFileNotOnTheBoardAndLinkTheRowOfAPagedArea) {
  testsupport::TempDir dir;
  testsupport::CopyExampleBoard(dir.path());
  testsupport::MakeExampleDownloads(dir.path(), dir.File("c"));
  std::remove(dir.File("c/pcb/files/art/ANSI2HTM.ZIP").c_str());
  const testsupport::RunResult run = testsupport::PublishBoard(
      {"-c", "-u", "437", "-d", "C=" + dir.File("c"), "--files-url",
       "https://files.example.com/", "--rows-per-page", "3", "board.cfg"},
      dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const char kSteps[] = R"([
function (next) { open('search.htm?q=ansi2htm', function () { until(done, function () {
  var cell = doc().getElementById('archives').getElementsByTagName('tr')[1].cells[0];
  note(status() + ': ' + cell.textContent + ' links: ' + cell.getElementsByTagName('a').length);
  next(); }); }); },
function (next) { open('search.htm?q=koenig', function () { until(done, function () {
  var cells = doc().getElementById('archives').getElementsByTagName('tr')[1].cells;
  var link = cells[cells.length - 1].getElementsByTagName('a')[0].getAttribute('href');
  var id = link.slice(link.indexOf('#') + 1);
  note(status() + ': ' + cells[0].textContent + ' ' + link);
  frame.src = link;
  until(function () { return doc().URL.indexOf(link) >= 0 && doc().getElementById(id); },
        function () {
    var row = doc().getElementById(id);
    note('row: ' + (row ? row.nodeName + ' ' + /koenig\.zip/i.test(row.textContent) : 'none'));
    next();
  });
}); }); }];)";
  std::string http;
  testsupport::StartedProgram* server = Serve(dir, dir.path(), http);
  for (const std::string& address : {http, "file://" + dir.path()}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(Notes(dir.path(), address, kSteps, dir.path()),
              "1 file: ansi2htm.zip (not on the board) links: 0\n"
              "1 file: koenig.zip 3-4.htm#f-KOENIG.ZIP\nrow: TR true");
  }
  server->Stop(15, 5);
  delete server;
}

// With --file-pages a result links its file's page as new.htm does, by
// the bytes of the name the page was written under, and that page links
// the file's own row on the page of its area that holds it. The board: the
// example's, its folders, new files of odd names added to area 3: two a
// URL escapes (one a byte above 127 in code page 437), one listed in small
// letters and in capitals in its folder, one whose page is refused; three
// rows a page.
TEST(SearchResults, LinkTheFilePageWhichLinksTheRowOnItsAreaPage) {
  testsupport::TempDir dir;
  testsupport::CopyExampleBoard(dir.path());
  testsupport::MakeExampleDownloads(dir.path(), dir.File("c"));
  std::string listing = testsupport::ReadFile(dir.File("dirs/DIR3"));
  const struct {
    std::string listed, on_disk;
  } kOdd[] = {{"A#B.ZIP", "A#B.ZIP"},
              {"\x81"
               "E.ZIP",
               "\x81"
               "E.ZIP"},
              {"case.zip", "CASE.ZIP"},
              // A DOS device name: no page, so no link.
              {"AUX.ZIP", "AUX.ZIP"}};
  for (const auto& odd : kOdd) {
    testsupport::WriteFile(dir.File("c/pcb/files/games/" + odd.on_disk), "odd");
    listing += odd.listed + std::string(12 - odd.listed.size(), ' ') +
               "        3  12-31-99  An odd name\r\n";
  }
  testsupport::WriteFile(dir.File("dirs/DIR3"), listing);
  const testsupport::RunResult run = testsupport::PublishBoard(
      {"-c", "-u", "437", "-d", "C=" + dir.File("c"), "--files-url",
       "https://files.example.com/", "--rows-per-page", "3", "--file-pages",
       "--new-since", "newest", "--new-days", "1", "board.cfg"},
      dir.path());
  if (run.exit_code == 2 &&
      run.err.find("--file-pages: built without ") != std::string::npos) {
    GTEST_SKIP() << run.err;
  }
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // NOEL.ZIP, area 3's fourth file, is on its second page.
  EXPECT_NE(
      testsupport::ReadFile(dir.File("files/3/NOEL.ZIP.htm"))
          .find("<a href=\"../../3-2.htm#f-NOEL.ZIP\">the area's page</a>"),
      std::string::npos);
  EXPECT_NE(
      testsupport::ReadFile(dir.File("3-2.htm")).find("id=\"f-NOEL.ZIP\""),
      std::string::npos);
  // new.htm links the page by the name it was written under, as the
  // search does.
  EXPECT_NE(testsupport::ReadFile(dir.File("new.htm"))
                .find(" <a href=\"files/3/CASE.ZIP.htm\">(contents)</a>"),
            std::string::npos);
  // Each result's "(contents)" followed, then its page's link to the area.
  const char kSteps[] = R"([
function (next) { follow('koenig', next); },
function (next) { follow('odd', next); },
function (next) { follow('noel', next); }];
function follow(query, next) { open('search.htm?q=' + query, function () { until(done, function () {
  var table = doc().getElementById('archives'), found = [];
  var trs = table ? table.getElementsByTagName('tr') : [];
  for (var i = 1; i < trs.length; i++) {
    var links = trs[i].cells[0].getElementsByTagName('a');
    var last = links[links.length - 1];
    if (last && last.textContent === '(contents)') found.push(last);
    else note(trs[i].cells[0].textContent + ': no page linked');
  }
  (function each(at) {
    if (at === found.length) { next(); return; }
    var href = found[at].href;
    note(found[at].getAttribute('href'));
    frame.src = href;
    until(function () { return doc().URL === href && doc().readyState === 'complete' &&
                               doc().title; }, function () {
      var area = null, anchors = doc().getElementsByTagName('a');
      for (var a = 0; a < anchors.length; a++) {
        if (anchors[a].textContent === "the area's page") area = anchors[a];
      }
      note('  ' + doc().title + ' -> ' + (area ? area.getAttribute('href') : 'none'));
      if (!area) { each(at + 1); return; }
      var row = area.href, id = row.slice(row.indexOf('#') + 1);
      frame.src = row;
      until(function () { return doc().URL === row && doc().getElementById(id); },
            function () {
        var tr = doc().getElementById(id);
        note('  row: ' + (tr ? tr.nodeName + ' ' + tr.cells[0].textContent : 'none'));
        each(at + 1);
      });
    });
  })(0);
}); }); }
)";
  std::string http;
  testsupport::StartedProgram* server = Serve(dir, dir.path(), http);
  for (const std::string& address : {http, "file://" + dir.path()}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(Notes(dir.path(), address, kSteps, dir.path()),
              "files/3/KOENIG.ZIP.htm\n"
              "  KOENIG.ZIP -> ../../3-4.htm#f-KOENIG.ZIP\n"
              "  row: TR koenig.zip\n"
              "aux.zip: no page linked\n"
              "files/3/A%23B.ZIP.htm\n"
              "  A#B.ZIP -> ../../3-4.htm#f-A:23B.ZIP\n"
              "  row: TR a#b.zip\n"
              "files/3/%81E.ZIP.htm\n"
              "  \xc3\xbc"
              "E.ZIP -> ../../3-4.htm#f-:81E.ZIP\n"
              "  row: TR \xc3\xbc"
              "e.zip\n"
              "files/3/CASE.ZIP.htm\n"
              "  CASE.ZIP -> ../../3-5.htm#f-CASE.ZIP\n"
              "  row: TR case.zip\n"
              "files/3/NOEL.ZIP.htm\n"
              "  NOEL.ZIP -> ../../3-2.htm#f-NOEL.ZIP\n"
              "  row: TR noel.zip");
  }
  server->Stop(15, 5);
  delete server;
}

}  // namespace
