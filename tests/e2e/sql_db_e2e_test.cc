// pcboard.sql as made by quilldex, loaded into real databases: a MariaDB
// server of the test's own (the dialect the file is written for) must give
// back every value byte for byte; SQLite must parse every statement and read
// backslashes as plain characters. Both tests fail when the database
// programs are missing: the build machine installs them.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

// The database `board` with its table `pcboard`, in a single-byte character
// set so that bytes 128 to 255 of the board's code page are stored as they
// are; binary collation compares bytes.
testsupport::RunResult CreateTable(const testsupport::MariaDbServer& server) {
  return server.Client(
      {"-e",
       "CREATE DATABASE board; CREATE TABLE board.pcboard ("
       "area TEXT, name TEXT, size TEXT, date TEXT, description MEDIUMTEXT)"
       " CHARACTER SET latin1 COLLATE latin1_bin"});
}

using namespace std::string_literals;

struct Row {
  std::string area, name, size, date, description;
};

using testsupport::Continuation;
using testsupport::Entry;

// The long description: four continuation lines that take the value far
// beyond 255 characters, each with a backslash and a quote in it.
const std::vector<std::string> kLongLines = {
    "Part one of a long text: C:\\PCB\\FILES is where it lives, it's fine.",
    "Part two: a backslash at the end of a line stays one backslash \\",
    "Part three: '' two quotes, \\\\ two backslashes, and \\n is no newline",
    "Part four, the last: 0123456789 0123456789 0123456789 0123456789 end",
};

std::string Listing() {
  std::vector<std::string> lines = {
      "Test area files, uploaded by the sysop",
      "=======================================",
      // Text in front of the first entry gets a statement of its own.
      Continuation("Read this first & enjoy"),
      Entry("O'BRIEN.ZIP", "12345", "01-02-03",
            "It's a \"test\" <demo>: C:\\DOS\\ and \\' ok"),
      Continuation("see http://bbs.example/get?a=1&b=2, then more"),
      std::string(31, ' ') + "|",
      Continuation("ctl \x01 esc \x1b del \x7f tab\tend \\'); DROP "
                   "TABLE pcboard; --"),
      Entry("\x80\xA5\xE1\xFF.AR\\", "999", "12-31-9\\",
            "\x82t\x82 \x80\x90\xA4\xE1\xFF \xB3\xBA\xC4\xCD\xC5\xC3 "
            "\x81\x84\x85\x87\x88\x89\x8A\x8C\x93\x94\x96\xA0"),
  };
  for (const std::string& text : kLongLines) {
    lines.push_back(Continuation(text));
  }
  lines.push_back(Entry("EMPTY.TXT", "0", "02-29-00", ""));
  lines.push_back(Entry("NUL.BIN", "1", "03-04-05", "a\0b"s));
  std::string listing;
  for (const std::string& line : lines) listing += line + "\r\n";
  return listing;
}

// What the listing holds, as the page shows it: the description converted
// (entities, the link) with "<br>" after every line.
std::vector<Row> ExpectedRows() {
  std::string long_description =
      "&eacute;t&eacute; \x80\x90\xA4\xE1\xFF &brvbar;&brvbar;--\xC5\xC3 "
      "&uuml;&auml;&agrave;&ccedil;&ecirc;&euml;&egrave;&icirc;&ocirc;&ouml;"
      "&ucirc;&aacute;<br>";
  for (const std::string& text : kLongLines) {
    long_description += text + "<br>";
  }
  return {
      {"7", "", "", "", "Read this first &amp; enjoy<br>"},
      {"7", "O'BRIEN.ZIP", "12345", "01-02-03",
       "It's a &quot;test&quot; &lt;demo&gt;: C:\\DOS\\ and \\' ok<br>"
       "see <a href=\"http://bbs.example/get?a=1&amp;b=2,\">"
       "http://bbs.example/get?a=1&amp;b=2,</a> then more<br>"
       "<br><br>"
       "ctl \x01 esc \x1b del \x7f tab\tend \\'); DROP TABLE pcboard; --<br>"},
      {"7", "\x80\xA5\xE1\xFF.AR\\", "999", "12-31-9\\", long_description},
      {"7", "EMPTY.TXT", "0", "02-29-00", "<br>"},
      {"7", "NUL.BIN", "1", "03-04-05", "a\0b<br>"s},
  };
}

// Runs quilldex with "sql" on the test area in `dir`; gives pcboard.sql.
std::string MakeSqlFile(const testsupport::TempDir& dir) {
  testsupport::WriteFile(
      dir.File("7.dat"),
      testsupport::AreaFile{.listing = "files.lst",
                            .title = "Test area",
                            .page = "7.htm",
                            .download_prefix = "http://bbs.example/files/",
                            .header_lines = "2"}
          .Bytes());
  testsupport::WriteFile(dir.File("quilldex.cfg"),
                         testsupport::CrLfLines({"0", "<body>"}));
  testsupport::WriteFile(dir.File("include.cfg"), "");
  testsupport::WriteFile(dir.File("files.lst"), Listing());
  const testsupport::RunResult run =
      testsupport::RunProgram(QUILLDEX_BIN, {"7.dat", "sql"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // The listing holds control characters and code page bytes that are
  // copied on purpose and are no SGML characters: the page is checked for
  // its structure instead.
  testsupport::ExpectValidApartFromCopiedBytes(dir.File("7.htm"));
  return testsupport::ReadFile(dir.File("pcboard.sql"));
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(
        std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Rows of a query that selects the five columns in hex, one row per line and
// the columns separated by `separator`.
std::vector<Row> RowsFromHex(std::string_view output, char separator) {
  std::vector<Row> rows;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::size_t field_start = 0;
    while (true) {
      const std::size_t field_end = line.find(separator, field_start);
      fields.push_back(
          FromHex(line.substr(field_start, field_end - field_start)));
      if (field_end == std::string_view::npos) break;
      field_start = field_end + 1;
    }
    if (fields.size() != 5) {
      ADD_FAILURE() << "not five columns: " << line;
      continue;
    }
    rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
  }
  return rows;
}

void ExpectSameRows(const std::vector<Row>& read,
                    const std::vector<Row>& expected) {
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(read[i].area, expected[i].area);
    EXPECT_EQ(read[i].name, expected[i].name);
    EXPECT_EQ(read[i].size, expected[i].size);
    EXPECT_EQ(read[i].date, expected[i].date);
    EXPECT_EQ(read[i].description, expected[i].description);
  }
}

std::size_t LineCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

constexpr std::string_view kSelectHex =
    "SELECT HEX(area), HEX(name), HEX(size), HEX(date), HEX(description) "
    "FROM pcboard";

TEST(SqlDatabase, FixtureHoldsWhatTheDatabasesMustCarry) {
  const std::vector<Row> rows = ExpectedRows();
  EXPECT_GT(rows[2].description.size(), 255u);
  testsupport::TempDir dir;
  const std::string sql = MakeSqlFile(dir);
  EXPECT_EQ(LineCount(sql), rows.size());
  // The file itself holds no raw NUL: the byte travels as "\0".
  EXPECT_EQ(sql.find('\0'), std::string::npos);
  EXPECT_NE(sql.find("'a\\0b<br>');"), std::string::npos);
}

TEST(SqlDatabase, MariaDbReadsBackEveryValueByteForByte) {
  testsupport::TempDir dir;
  const std::string sql = MakeSqlFile(dir);
  ASSERT_FALSE(sql.empty());

  testsupport::MariaDbServer server;
  const std::string problem = server.Start(dir.path());
  ASSERT_EQ(problem, "");

  const testsupport::RunResult created = CreateTable(server);
  ASSERT_EQ(created.exit_code, 0) << created.err;

  const testsupport::RunResult loaded = server.Client(
      {"--default-character-set=latin1", "--binary-mode", "board"},
      dir.File("pcboard.sql"));
  ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
  EXPECT_EQ(loaded.err, "");

  const testsupport::RunResult count =
      server.Client({"--batch", "--skip-column-names", "-e",
                     "SELECT COUNT(*) FROM board.pcboard"});
  EXPECT_EQ(count.out, std::to_string(ExpectedRows().size()) + "\n");

  // Without a key the table gives its rows in the order they were inserted.
  const testsupport::RunResult selected =
      server.Client({"--batch", "--skip-column-names", "board", "-e",
                     std::string(kSelectHex)});
  ASSERT_EQ(selected.exit_code, 0) << selected.err;
  ExpectSameRows(RowsFromHex(selected.out, '\t'), ExpectedRows());

  server.Stop();
}

// SQLite takes a backslash as a plain character: "\\" reads as two
// backslashes and "\0" as a backslash and a zero; a doubled quote is one.
std::string AsSqliteReadsIt(std::string_view value) {
  std::string read;
  for (char c : value) {
    if (c == '\\') {
      read += "\\\\";
    } else if (c == '\0') {
      read += "\\0";
    } else {
      read += c;
    }
  }
  return read;
}

TEST(SqlDatabase, SqliteParsesEveryStatement) {
  const std::string sqlite = testsupport::FindInstalledProgram("sqlite3");
  ASSERT_NE(sqlite, "")
      << "sqlite3 is needed (Debian: apt-get install sqlite3)";
  testsupport::TempDir dir;
  const std::string sql = MakeSqlFile(dir);
  ASSERT_FALSE(sql.empty());

  const std::string db = dir.File("board.db");
  const testsupport::RunResult created = testsupport::RunProgram(
      sqlite,
      {"-bail", db,
       "CREATE TABLE pcboard (area, name, size, date, description)",
       ".read " + dir.File("pcboard.sql")},
      dir.path());
  ASSERT_EQ(created.exit_code, 0) << created.out << created.err;
  EXPECT_EQ(created.err, "");

  const testsupport::RunResult count = testsupport::RunProgram(
      sqlite, {db, "SELECT COUNT(*) FROM pcboard"}, dir.path());
  EXPECT_EQ(count.out, std::to_string(ExpectedRows().size()) + "\n");

  const testsupport::RunResult selected = testsupport::RunProgram(
      sqlite,
      {"-separator", ",", db, std::string(kSelectHex) + " ORDER BY rowid"},
      dir.path());
  ASSERT_EQ(selected.exit_code, 0) << selected.err;
  const std::vector<Row> read = RowsFromHex(selected.out, ',');

  std::vector<Row> expected = ExpectedRows();
  for (Row& row : expected) {
    row.name = AsSqliteReadsIt(row.name);
    row.date = AsSqliteReadsIt(row.date);
    row.description = AsSqliteReadsIt(row.description);
  }
  ExpectSameRows(read, expected);
  // Spelled out for one value: the name that ends in one backslash.
  ASSERT_GE(read.size(), 3u);
  EXPECT_EQ(read[2].name, "\x80\xA5\xE1\xFF.AR\\\\");
}

}  // namespace

namespace {

// The nightly load of docs/sql.md: the table emptied and the publisher's whole
// pcboard.sql loaded in one transaction, night after night, holds the
// board once.
TEST(SqlDatabase, TheNightlyLoadOfAPublishHoldsTheBoardOnce) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  testsupport::MakeBigBoard(board, 7);
  testsupport::MariaDbServer server;
  std::filesystem::create_directories(dir.File("db"));
  ASSERT_EQ(server.Start(dir.File("db")), "");
  const testsupport::RunResult created = CreateTable(server);
  ASSERT_EQ(created.exit_code, 0) << created.err;
  std::string rows_first_night;
  for (int night = 0; night < 2; ++night) {
    SCOPED_TRACE(night);
    const testsupport::RunResult run =
        testsupport::PublishBoard({"board.cfg", "noforce", "sql"}, board);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    testsupport::WriteFile(dir.File("load.sql"),
                           "START TRANSACTION; DELETE FROM pcboard;\n" +
                               testsupport::ReadFile(board + "/pcboard.sql") +
                               "COMMIT;\n");
    const testsupport::RunResult loaded = server.Client(
        {"--default-character-set=latin1", "--binary-mode", "board"},
        dir.File("load.sql"));
    ASSERT_EQ(loaded.exit_code, 0) << loaded.out << loaded.err;
    const testsupport::RunResult rows = server.Client(
        {"--batch", "--skip-column-names", "-e",
         "SELECT area, COUNT(*) FROM board.pcboard GROUP BY area ORDER BY "
         "area + 0"});
    ASSERT_EQ(rows.exit_code, 0) << rows.err;
    if (night == 0) rows_first_night = rows.out;
    EXPECT_EQ(rows.out, rows_first_night);
  }
  // Each area with the rows of its listing once (area 4's listing holds
  // header lines alone).
  const std::string sql = testsupport::ReadFile(board + "/pcboard.sql");
  std::string want;
  for (int area = 1; area <= 7; ++area) {
    const std::string front =
        "INSERT INTO `pcboard` VALUES ('" + std::to_string(area) + "',";
    std::size_t count = 0;
    for (std::size_t at = sql.find(front); at != std::string::npos;
         at = sql.find(front, at + 1)) {
      ++count;
    }
    if (count > 0)
      want += std::to_string(area) + "\t" + std::to_string(count) + "\n";
  }
  EXPECT_EQ(rows_first_night, want);
  EXPECT_NE(want.find("7\t"), std::string::npos);
  server.Stop();
}

}  // namespace
