// A sweep of bad input through the built programs: listings of random bytes,
// area description files and configuration files with missing, empty, huge
// and non-numeric lines, directory lists of odd sizes and random records.
// Every run must end with its defined outcome, never a crash. The random
// bytes come from a fixed seed, so every run of a test sees the same input.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "pagegen/pageframe.h"
#include "tests/support/area_file.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;
using textfile::Dialect;

const char kEarlierLog[] = "20010101 - earlier line\r\n";
constexpr std::size_t kHuge = 10 * 1024 * 1024;  // one line of 10 MB

// Random bytes from a fixed seed. Only the engine's own output is used (no
// distribution), so the bytes are the same with every standard library.
class RandomBytes {
 public:
  explicit RandomBytes(std::uint32_t seed) : engine_(seed) {}
  // `count` bytes, each drawn from `alphabet`.
  std::string From(std::string_view alphabet, std::size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes) c = alphabet[engine_() % alphabet.size()];
    return bytes;
  }
  std::size_t Below(std::size_t bound) { return engine_() % bound; }

 private:
  std::mt19937 engine_;
};

// Every byte value for which `keep` holds.
std::string Alphabet(bool (*keep)(unsigned char c)) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) {
    if (keep(static_cast<unsigned char>(c)))
      bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

using testsupport::CountOf;

// True when every CR of `text` is followed by an LF and every LF follows a
// CR: the programs end every line they write with CR LF, and a line end of
// the input never passes into the output.
bool OnlyCrLfLineEnds(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      return false;
    }
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

// ------------------------------------------------------------------ listings

// Area 1 with two header lines, SQL export on, a footer include of one line.
// Checks how a run ended: exit code 1 with the failure report whose console
// text is `report`, 217 with the input/output failure report naming
// `report`, or 0 with the banner alone. Gives the run log it must leave.
std::string ExpectOutcome(const testsupport::RunResult& result, Dialect dialect,
                          int exit_code, const std::string& report) {
  EXPECT_EQ(result.exit_code, exit_code) << result.out;
  const std::string banner = testsupport::Banner(dialect);
  std::string log = kEarlierLog;
  if (exit_code == 1) {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner + report + "\n");
    log += runlog::TodayDateParts().stamp + " - " + report + "\r\n";
  } else if (exit_code == 217) {
    EXPECT_TRUE(testsupport::IsIoReport(result.out, dialect, report));
    EXPECT_TRUE(
        testsupport::IsConsoleThenFailureLine(result.err, banner, dialect));
  } else {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner);
  }
  return log;
}

class ListingSweep : public testsupport::PageArea {
 protected:
  void SetUp() override {
    PageArea::SetUp();
    WriteAreaFile(2);
    WriteInclude("<p>foot</p>\r\n");
  }

  // Runs the page generator on `listing` and checks what any listing must
  // give: exit code 0, nothing but the banner, a complete page whose rows
  // are all closed, and one well-formed statement per row.
  void ExpectCompletePage(const std::string& listing) {
    WriteListingBytes(listing);
    fs::remove(dir_.File("pcboard.sql"));
    const testsupport::RunResult result = Run({"1.dat", "sql"});
    ASSERT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, testsupport::Banner(Dialect::kPageGen));

    const std::string page = Page();
    const std::string tail =
        "</table>\r\n</div>\r\n"
        "<br><p>Go back to <a href=\"index.htm\">Back</a></p>\r\n"
        "<p>foot</p>\r\n" +
        pagegen::CreatedByLine() + "\r\n</body>\r\n</html>\r\n";
    ASSERT_GE(page.size(), tail.size());
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    EXPECT_TRUE(OnlyCrLfLineEnds(page));
    const std::size_t rows = CountOf(page, "<tr><td>");
    EXPECT_EQ(CountOf(page, "</pre></td></tr>\r\n"), rows);
    EXPECT_EQ(CountOf(page, "\r\n<pre>"), rows);
    EXPECT_EQ(CountOf(page, "</pre>"), rows);

    const std::string sql = testsupport::ReadFile(dir_.File("pcboard.sql"));
    EXPECT_TRUE(OnlyCrLfLineEnds(sql));
    const std::vector<std::string> statements = testsupport::PageLines(sql);
    EXPECT_EQ(statements.size(), rows);
    for (const std::string& statement : statements) {
      ASSERT_EQ(statement.rfind("INSERT INTO `pcboard` VALUES ('1','", 0), 0u)
          << statement.substr(0, 80);
      ASSERT_GE(statement.size(), 3u);
      EXPECT_EQ(statement.substr(statement.size() - 3), "');");
    }
    last_rows_ = rows;
  }

  std::size_t last_rows_ = 0;
};

bool AnyButMark(unsigned char c) { return c != 26; }
bool NoLineEndNorMark(unsigned char c) {
  return c != '\r' && c != '\n' && c != 26;
}
bool AboveAscii(unsigned char c) { return c >= 128; }

TEST_F(ListingSweep, RandomBytesGiveACompletePage) {
  RandomBytes random(20240601);
  const std::string any = Alphabet(AnyButMark);
  const std::string no_line_end = Alphabet(NoLineEndNorMark);
  const std::string high = Alphabet(AboveAscii);

  // Lines of random length from `alphabet`, each ended by a random line end.
  const auto lines = [&random](std::string_view alphabet, int count,
                               std::size_t longest) {
    static constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r", "\n\r"};
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += random.From(alphabet, random.Below(longest + 1));
      text += kEnds[random.Below(4)];
    }
    return text;
  };
  // Entry lines (a name of random bytes behind a letter, so that it is no
  // continuation line) and every third line a continuation line, random
  // bytes from the description column on.
  std::string columns;
  for (int i = 0; i < 500; ++i) {
    std::string line = i % 3 == 0 ? std::string(31, ' ') + "| "
                                  : "F" + random.From(no_line_end, 11) + " ";
    line.resize(33, ' ');
    line += random.From(no_line_end, random.Below(300));
    columns += line + "\r\n";
  }

  // Lines of exactly 10,000 bytes; a random first byte makes some of them
  // continuation lines.
  std::string long_lines;
  for (int i = 0; i < 30; ++i) {
    long_lines += random.From(no_line_end, 10000) + "\r\n";
  }
  std::string lf_cr;
  for (int i = 0; i < 25000; ++i) lf_cr += "\n\r";

  constexpr int kSome = -1;  // any number of rows but none
  const std::string headers = "first header\r\nsecond header\r\n";
  const struct {
    const char* what;
    std::string listing;
    int rows;  // table rows the page must have
  } kCases[] = {
      {"every byte but the end-of-file mark", random.From(any, 256 * 1024),
       kSome},
      {"mostly NUL bytes", random.From("\0\0\0\0\0\0 A\r\n"sv, 64 * 1024),
       kSome},
      {"bytes above 127 in short lines", lines(high, 2000, 120), kSome},
      {"entry and continuation lines with random columns", headers + columns,
       334},
      {"lines of 10,000 characters", headers + long_lines, kSome},
      {"no line end at all", headers + random.From(no_line_end, 1024 * 1024),
       1},
      // Empty lines are continuation lines: one row of text before any
      // entry.
      {"only CRs", std::string(100000, '\r'), 1},
      {"only LF CR pairs", lf_cr, 1},
      {"HTML and SQL specials", lines("<>&\"'\\\0 aZ|:/"sv, 3000, 60), kSome},
      {"an empty listing", "", 0},
      {"header lines only", headers, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectCompletePage(c.listing);
    if (c.rows == kSome) {
      EXPECT_GT(last_rows_, 0u);
    } else {
      EXPECT_EQ(last_rows_, static_cast<std::size_t>(c.rows));
    }
  }
}

TEST_F(ListingSweep, EndOfFileMarkCutsTheListingAndThePageIsComplete) {
  RandomBytes random(7);
  const std::string any = Alphabet(AnyButMark);
  const std::string before = random.From(any, 40000);
  const struct {
    const char* what;
    std::string head;  // the listing in front of the mark
  } kCases[] = {
      {"inside the header lines", "header\r\nmore hea"},
      {"inside an entry line",
       testsupport::CrLfLines(
           {"h1", "h2",
            testsupport::Entry("A.ZIP", "1", "01-01-01", "alpha")}) +
           "B.ZIP       2  02-0"},
      {"after random bytes", before},
      {"at the very end", before + "\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Behind the mark: any byte at all, further marks included.
    const std::string behind =
        random.From(Alphabet([](unsigned char) { return true; }), 20000);
    ExpectCompletePage(c.head + "\x1a" + behind);
    const std::string page = Page();
    const std::string sql = testsupport::ReadFile(dir_.File("pcboard.sql"));
    // The same page and statements as from the bytes in front of the mark.
    ExpectCompletePage(c.head);
    EXPECT_EQ(Page(), page);
    EXPECT_EQ(testsupport::ReadFile(dir_.File("pcboard.sql")), sql);
  }
}

// ------------------------------------------------- area description files

std::string Dat(const std::vector<std::string_view>& lines) {
  return testsupport::CrLfLines(lines);
}

TEST(AreaFileSweep, BadLinesEndWithTheirDefinedOutcome) {
  const std::string huge_path(kHuge, 'p');
  const std::string huge_title(kHuge, 't');
  const std::string huge_digits(kHuge, '1');
  const std::string huge_blanks(kHuge, ' ');
  const std::string kept_path(textfile::kMaxLine, 'p');
  const struct {
    const char* what;
    std::string dat;
    int exit_code;
    std::string report;   // 1: the console text; 217: the report's message
    std::string in_page;  // 0: a text the page must hold
  } kCases[] = {
      {"an empty file: no file list named", "", 1,
       " stated in 1.dat doesnt exist", ""},
      {"nothing after line 5", "list.txt\r\nT\r\nNOBACK\r\n0\r\n1.htm", 0, "",
       "<title>T</title>"},
      // A missing line 5 leaves no page file name, and no file can be made
      // under an empty name.
      {"nothing after line 1", "list.txt", 217, "File not found", ""},
      {"empty line 4 before text",
       "list.txt\r\nT\r\nNOBACK\r\n\r\n1.htm\r\n/f/\r\nB\r\ni\r\n0\r\n", 217,
       "Invalid input", ""},
      {"non-numeric header-line count",
       Dat({"list.txt", "T", "NOBACK", "0", "1.htm", "/f/", "B", "i", "two"}),
       217, "Invalid input", ""},
      {"empty header-line count at the end",
       Dat({"list.txt", "T", "NOBACK", "0", "1.htm", "/f/", "B", "i", ""}), 0,
       "", "<a href=\"/f/a.zip\">"},
      {"10 MB line 1", Dat({huge_path, "T", "NOBACK", "0", "1.htm"}), 1,
       kept_path + " stated in 1.dat doesnt exist", ""},
      {"10 MB title",
       Dat({"list.txt", huge_title, "NOBACK", "0", "1.htm", "/f/", "B", "i",
            "0"}),
       0, "", "<title>" + std::string(textfile::kMaxLine, 't') + "</title>"},
      {"10 MB of digits as header-line count",
       Dat({"list.txt", "T", "NOBACK", "0", "1.htm", "/f/", "B", "i",
            huge_digits}),
       217, "Invalid input", ""},
      {"10 MB of blanks before the reserved number",
       Dat({"list.txt", "T", "NOBACK", huge_blanks + "7", "1.htm", "/f/", "B",
            "i", "0"}),
       0, "", "<a href=\"/f/a.zip\">"},
      // NUL ends a number as a blank does; the end-of-file mark ends the
      // data, so the lines behind it read as empty and 0.
      {"NUL after a number, end-of-file mark after line 5",
       "list.txt\r\nT\r\nNOBACK\r\n0\0\r\n1.htm\x1a\r\n/f/\r\n"s, 0, "",
       "<a href=\"a.zip\">"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("1.dat"), c.dat);
    testsupport::WriteFile(dir.File("list.txt"),
                           testsupport::CrLfLines({testsupport::Entry(
                               "A.ZIP", "1", "01-01-01", "alpha")}));
    testsupport::WriteFile(dir.File("quilldex.cfg"), "0\r\n<body>\r\n");
    testsupport::WriteFile(dir.File("include.cfg"), "");
    testsupport::WriteFile(dir.File("error.txt"), kEarlierLog);
    const testsupport::RunResult result =
        testsupport::RunProgram(QUILLDEX_BIN, {"1.dat"}, dir.path());
    const std::string log =
        ExpectOutcome(result, Dialect::kPageGen, c.exit_code, c.report);
    if (c.exit_code == 0) {
      const std::string page = testsupport::ReadFile(dir.File("1.htm"));
      EXPECT_NE(page.find(c.in_page), std::string::npos);
      EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("error.txt")), log);
    if (c.exit_code != 0) {
      EXPECT_FALSE(testsupport::FileExists(dir.File("1.htm")));
    }
  }
}

// ------------------------------------------------ configuration of CORVINE

using testsupport::DirListRecord;

std::string Config(const std::vector<std::string_view>& lines) {
  return testsupport::CrLfLines(lines);
}

TEST(ConfigSweep, BadLinesEndWithTheirDefinedOutcome) {
  const std::string huge(kHuge, 'x');
  const std::string huge_digits(kHuge, '9');
  // Blanks, tabs and line ends in front of a number are all skipped.
  std::string huge_blank_lines(kHuge, ' ');
  for (std::size_t i = 0; i < huge_blank_lines.size(); i += 1000) {
    huge_blank_lines[i] = i % 3000 == 0 ? '\t' : '\n';
  }
  const struct {
    const char* what;
    std::string config;
    int exit_code;
    std::string report;     // 1: the console text; 217: the report's message
    std::string dat_line3;  // 0: line 3 of 1.dat
    std::string dat_line4;  // 0: line 4 of 1.dat
  } kCases[] = {
      {"an empty file", "", 217, "Invalid input", "", ""},
      {"line 1 alone", "DIR.LST", 217, "Invalid input", "", ""},
      {"NUL glued to a number",
       "DIR.LST\r\nNOBACK\r\n1\0\r\n/f/\r\nB\r\ni\r\n0\r\n"s, 217,
       "Invalid input", "", ""},
      {"end-of-file mark glued to a number",
       Config({"DIR.LST", "NOBACK", "1\x1a", "/f/", "B", "i", "0"}), 217,
       "Invalid input", "", ""},
      {"non-numeric header-line count",
       Config({"DIR.LST", "NOBACK", "1", "/f/", "B", "i", "two"}), 217,
       "Invalid input", "", ""},
      {"10 MB line 1", Config({huge, "NOBACK", "1", "/f/", "B", "i", "0"}), 1,
       std::string(textfile::kMaxLine, 'x') + " doesnt exist, check board.cfg",
       "", ""},
      {"10 MB background", Config({"DIR.LST", huge, "1", "/f/", "B", "i", "0"}),
       0, "", std::string(textfile::kMaxLine, 'x'), "1"},
      {"10 MB of digits as reserved number",
       Config({"DIR.LST", "NOBACK", huge_digits, "/f/", "B", "i", "0"}), 217,
       "Invalid input", "", ""},
      {"10 MB of blanks and line ends before the reserved number",
       Config(
           {"DIR.LST", "NOBACK", huge_blank_lines + "5", "/f/", "B", "i", "0"}),
       0, "", "NOBACK", "5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("board.cfg"), c.config);
    testsupport::WriteFile(dir.File("DIR.LST"),
                           DirListRecord("DIR1", "Area 1"));
    testsupport::WriteFile(dir.File("error.txt"), kEarlierLog);
    const testsupport::RunResult result =
        testsupport::RunProgram(CORVINE_BIN, {"board.cfg"}, dir.path());
    const std::string log =
        ExpectOutcome(result, Dialect::kAreaGen, c.exit_code, c.report);
    if (c.exit_code == 0) {
      const std::vector<std::string> lines =
          testsupport::PageLines(testsupport::ReadFile(dir.File("1.dat")));
      ASSERT_EQ(lines.size(), 9u);
      EXPECT_EQ(lines[2], c.dat_line3);
      EXPECT_EQ(lines[3], c.dat_line4);
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("error.txt")), log);
    if (c.exit_code != 0) {
      EXPECT_FALSE(testsupport::FileExists(dir.File("1.dat")));
    }
  }
}

// ---------------------------------------------------------- directory lists

class DirListSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteFile(dir_.File("board.cfg"),
                           Config({"DIR.LST", "NOBACK", "7", "/files/", "Back",
                                   "index.htm", "2"}));
    testsupport::WriteFile(dir_.File("error.txt"), kEarlierLog);
  }
  testsupport::RunResult Run() {
    return testsupport::RunProgram(CORVINE_BIN, {"board.cfg"}, dir_.path());
  }
  std::size_t DatCount() {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().extension() == ".dat") ++n;
    }
    return n;
  }
  testsupport::TempDir dir_;
};

TEST_F(DirListSweep, OneByteIsNoRecord) {
  testsupport::WriteFile(dir_.File("DIR.LST"), "D");
  const testsupport::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, testsupport::Banner(Dialect::kAreaGen));
  EXPECT_EQ(DatCount(), 0u);
  EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), kEarlierLog);
}

bool IsTrailingJunk(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

TEST_F(DirListSweep, RandomRecordsGiveAreaFilesOfNineLines) {
  RandomBytes random(96300);
  const std::string list =
      random.From(Alphabet([](unsigned char) { return true; }), 96 * 300);
  testsupport::WriteFile(dir_.File("DIR.LST"), list);
  const testsupport::RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(result.err, testsupport::Banner(Dialect::kAreaGen));
  ASSERT_EQ(DatCount(), 300u);
  for (int n = 1; n <= 300; ++n) {
    SCOPED_TRACE(std::to_string(n) + ".dat");
    const std::string dat =
        testsupport::ReadFile(dir_.File(std::to_string(n) + ".dat"));
    // Nine lines, each ended by CR LF, and no other CR or LF anywhere: a
    // field may hold neither, or it would move every line after it.
    ASSERT_TRUE(OnlyCrLfLineEnds(dat));
    const std::vector<std::string> lines = testsupport::PageLines(dat);
    ASSERT_EQ(lines.size(), 9u);
    ASSERT_EQ(CountOf(dat, "\r\n"), 9u);
    const std::string_view record(list.data() + (n - 1) * 96, 96);
    const struct {
      const std::string& line;
      std::string_view field;
    } kFields[] = {{lines[0], record.substr(0, 30)},
                   {lines[1], record.substr(60, 35)}};
    for (const auto& f : kFields) {
      // What the field holds from its first byte on, without NUL, without
      // trailing junk.
      EXPECT_EQ(f.field.substr(0, f.line.size()), f.line);
      EXPECT_EQ(f.line.find('\0'), std::string::npos);
      if (!f.line.empty()) {
        EXPECT_FALSE(IsTrailingJunk(f.line.back()));
      }
    }
    EXPECT_EQ(lines[2], "NOBACK");
    EXPECT_EQ(lines[3], "7");
    EXPECT_EQ(lines[4], std::to_string(n) + ".htm");
    EXPECT_EQ(lines[5], "/files/");
    EXPECT_EQ(lines[6], "Back");
    EXPECT_EQ(lines[7], "index.htm");
    EXPECT_EQ(lines[8], "2");
  }
  EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), kEarlierLog);
}

TEST_F(DirListSweep, LineEndsInAFieldCannotRenameThePage) {
  // A path field that holds line ends: were they written into 1.dat as they
  // stand, the page generator would read "error.txt" as the page file name
  // and make its page over the run log.
  testsupport::WriteFile(
      dir_.File("DIR.LST"),
      DirListRecord("list.txt\rT\rN\r0\rerror.txt\r/", "Area 1") +
          DirListRecord("list2.txt\nT\nN\n0\nerror.txt\n/", "Area 2"));
  ASSERT_EQ(Run().exit_code, 0);
  for (const char* area : {"1.dat", "2.dat"}) {
    SCOPED_TRACE(area);
    textfile::TextFile file = textfile::TextFile::OpenForReading(
        dir_.File(area), textfile::Dialect::kPageGen);
    const areadesc::AreaDesc desc = areadesc::Read(file);
    file.Close();
    EXPECT_EQ(desc.page_file_name, std::string(area, 1) + ".htm");
    EXPECT_EQ(desc.background, "NOBACK");
  }
  testsupport::WriteFile(
      dir_.File("list.txt"),
      testsupport::CrLfLines(
          {"h1", "h2", testsupport::Entry("A.ZIP", "1", "01-01-01", "alpha")}));
  testsupport::WriteFile(dir_.File("quilldex.cfg"), "0\r\n<body>\r\n");
  testsupport::WriteFile(dir_.File("include.cfg"), "");
  const testsupport::RunResult page_run =
      testsupport::RunProgram(QUILLDEX_BIN, {"1.dat"}, dir_.path());
  EXPECT_EQ(page_run.exit_code, 0) << page_run.out;
  EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), kEarlierLog);
  EXPECT_NE(testsupport::ReadFile(dir_.File("1.htm")).find("<pre>alpha"),
            std::string::npos);
}

}  // namespace
