// The SQL text of the export: area name, escaping of values, the statement,
// and how the pending entry's description is gathered and written.
#include "pagegen/sqlexport.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

using namespace std::string_literals;

// The first full stop decides, not the last, so "a.b.htm" gives "a". Without one the whole name is
// taken. Directories are not stripped: "web/3.htm" keeps "web/3", and "../x.htm" gives an empty
// area because its first character is a full stop.
TEST(AreaNameFromPageFile, TextInFrontOfFirstFullStop) {
  struct Case {
    std::string page_file_name;
    std::string area;
  } cases[] = {
      {"12.htm", "12"},       {"index", "index"}, {"a.b.htm", "a"},
      {".htm", ""},           {"", ""},           {"12.", "12"},
      {"web/3.htm", "web/3"}, {"../x.htm", ""},   {"O'Brien.htm", "O'Brien"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pagegen::AreaNameFromPageFile(c.page_file_name), c.area)
        << c.page_file_name;
  }
}

// A quote is doubled, a backslash is doubled, and a NUL becomes a backslash and the digit 0. Each
// byte is replaced on its own, so a backslash followed by a quote turns into two backslashes and
// two quotes. Values holding a NUL need the s suffix, as a plain literal would end at it.
TEST(EscapeSqlValue, QuoteBackslashAndNulAreEscaped) {
  struct Case {
    std::string value;
    std::string escaped;
  } cases[] = {
      {"", ""},
      {"Alpha", "Alpha"},
      {"O'Brien", "O''Brien"},
      {"'", "''"},
      {"''", "''''"},
      {"'x'", "''x''"},
      {"C:\\DOS", "C:\\\\DOS"},
      {"\\", "\\\\"},
      {"\\\\", "\\\\\\\\"},
      // A backslash in front of a quote must not escape the doubled quote.
      {"\\'", "\\\\''"},
      {"end\\", "end\\\\"},
      {"a\0b"s, "a\\0b"},
      {"\0"s, "\\0"},
      {"\0\0"s, "\\0\\0"},
      {"'\\\0"s, "''\\\\\\0"},
      // Characters that other SQL dialects or LIKE patterns treat specially
      // stand for themselves inside a quoted value.
      {"\"`;%_--/*", "\"`;%_--/*"},
      {"tab\there", "tab\there"},
      {"\r\n\x1a\x1b", "\r\n\x1a\x1b"},
      {"\x80\xff\xe9", "\x80\xff\xe9"},
      {"0", "0"},
      {"&amp;<br>", "&amp;<br>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pagegen::EscapeSqlValue(c.value), c.escaped) << c.value;
  }
}

TEST(EscapeSqlValue, EveryOtherByteIsKept) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    // These three are the bytes that do change; the other 253 must come back as they went in.
    if (c == '\'' || c == '\\' || c == '\0') continue;
    // The s suffix makes this string concatenation; a plain "<" + c would be pointer arithmetic.
    // The neighbours show that nothing beside the byte is touched either.
    const std::string value = "<"s + c + ">";
    EXPECT_EQ(pagegen::EscapeSqlValue(value), value) << "code " << code;
  }
}

TEST(EscapeSqlValue, AppendKeepsWhatIsThere) {
  std::string out = "x'";
  // The quote already in the buffer stays single; only the one in the appended value is doubled.
  pagegen::AppendEscapedSqlValue(out, "a'b");
  EXPECT_EQ(out, "x'a''b");
}

// The values stand in the order area, name, size, date, description, and an empty one still gets
// its pair of quotes. The statement has no line end here; the CR LF appears only in the file the
// export writes.
TEST(FormatStatement, FiveQuotedValuesWithoutBlanks) {
  struct Case {
    std::string area, name, size, date, description;
    std::string statement;
  } cases[] = {
      {"12", "ALPHA.ZIP", "12345", "01-02-03", "Alpha<br>Beta<br><br><br>",
       "INSERT INTO `pcboard` VALUES "
       "('12','ALPHA.ZIP','12345','01-02-03','Alpha<br>Beta<br><br><br>');"},
      {"", "", "", "", "", "INSERT INTO `pcboard` VALUES ('','','','','');"},
      {"", "", "", "", "<br>",
       "INSERT INTO `pcboard` VALUES ('','','','','<br>');"},
      // Each of the five values is escaped, in its own place.
      {"a'", "n'", "s'", "d'", "x'",
       "INSERT INTO `pcboard` VALUES ('a''','n''','s''','d''','x''');"},
      {"a\\", "n\\", "s\\", "d\\", "x\\",
       "INSERT INTO `pcboard` VALUES ('a\\\\','n\\\\','s\\\\','d\\\\',"
       "'x\\\\');"},
      {"1", "O'BRIEN.ZIP", "  7 ", "12-31-99", "it\\'s'); DROP TABLE x; --",
       "INSERT INTO `pcboard` VALUES ('1','O''BRIEN.ZIP','  7 ','12-31-99',"
       "'it\\\\''s''); DROP TABLE x; --');"},
      {"1", "A\0B"s, "1", "2", "\0"s,
       "INSERT INTO `pcboard` VALUES ('1','A\\0B','1','2','\\0');"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        pagegen::FormatStatement(c.area, c.name, c.size, c.date, c.description),
        c.statement);
  }
}

// The input is 2000 times 9 characters, 18000 in all, and grows to 20000 because each quote is
// doubled.
TEST(FormatStatement, LongDescriptionIsNeverCut) {
  std::string description;
  for (int i = 0; i < 2000; ++i) description += "line'<br>";
  std::string escaped;
  for (int i = 0; i < 2000; ++i) escaped += "line''<br>";
  EXPECT_EQ(
      pagegen::FormatStatement("7", "F", "1", "2", description),
      "INSERT INTO `pcboard` VALUES ('7','F','1','2','" + escaped + "');");
}

// Unlike the append form of the escaping, this one drops what the string held before.
TEST(FormatStatement, IntoReplacesEarlierContents) {
  std::string out = "left over from the previous statement, and longer";
  pagegen::FormatStatementInto(out, "1", "2", "3", "4", "5");
  EXPECT_EQ(out, "INSERT INTO `pcboard` VALUES ('1','2','3','4','5');");
}

// The accumulator and the statements, written to a file of the test's own.
class SqlExportTest : public ::testing::Test {
 protected:
  // Area and file are set directly, without Open, so each statement of these tests starts with the
  // value '9'.
  void SetUp() override {
    exp_.area = "9";
    exp_.file = textfile::TextFile::Create(dir_.File("out.sql"),
                                           textfile::Dialect::kPageGen);
  }
  // Closing first brings buffered statements into the file before it is read. A test must
  // therefore call this last, after its final WritePending.
  std::string Written() {
    exp_.Close();
    return testsupport::ReadFile(dir_.File("out.sql"));
  }

  // Members are destroyed in reverse order, so the export and its file go before the directory
  // that holds them.
  testsupport::TempDir dir_;
  pagegen::SqlExport exp_;
};

TEST_F(SqlExportTest, EntryWithContinuationLines) {
  exp_.TakeEntry("ALPHA.ZIP", "12345", "01-02-03", "Alpha");
  exp_.AddContinuation("Beta");
  // A line with text adds itself and one "<br>", but an empty continuation line adds two. After
  // "Alpha<br>Beta<br>" this makes three breaks in a row at the end.
  exp_.AddContinuation("");
  EXPECT_EQ(exp_.PendingDescription(), "Alpha<br>Beta<br><br><br>");
  exp_.WritePending();
  // Writing empties the description, so the next entry starts with none of the old text.
  EXPECT_EQ(exp_.PendingDescription(), "");
  EXPECT_EQ(Written(),
            "INSERT INTO `pcboard` VALUES "
            "('9','ALPHA.ZIP','12345','01-02-03','Alpha<br>Beta<br><br><br>');"
            "\r\n");
}

TEST_F(SqlExportTest, NextEntryReplacesPendingOneAndItsDescription) {
  exp_.TakeEntry("A.ZIP", "1", "d1", "first");
  exp_.AddContinuation("more");
  exp_.WritePending();
  // An empty first description still gives one "<br>", not the two of an empty continuation line.
  exp_.TakeEntry("B.ZIP", "", "", "");
  exp_.WritePending();
  EXPECT_EQ(Written(),
            "INSERT INTO `pcboard` VALUES ('9','A.ZIP','1','d1',"
            "'first<br>more<br>');\r\n"
            "INSERT INTO `pcboard` VALUES ('9','B.ZIP','','','<br>');\r\n");
}

// Text in front of the first entry is not lost: it becomes a statement of its own with the area
// filled in and name, size and date empty. The entry that follows starts a fresh description.
TEST_F(SqlExportTest, ContinuationLinesBeforeAnyEntryHaveEmptyFields) {
  exp_.AddContinuation("header text");
  exp_.AddContinuation("");
  exp_.WritePending();
  exp_.TakeEntry("C.ZIP", "3", "d3", "c");
  exp_.WritePending();
  EXPECT_EQ(Written(),
            "INSERT INTO `pcboard` VALUES ('9','','','',"
            "'header text<br><br><br>');\r\n"
            "INSERT INTO `pcboard` VALUES ('9','C.ZIP','3','d3','c<br>');"
            "\r\n");
}

// The description reaches 222 + 4 + 100 * 204 = 20626 characters, far beyond a single line of 222.
TEST_F(SqlExportTest, DescriptionGrowsWithoutLimit) {
  exp_.TakeEntry("L.ZIP", "1", "2", std::string(222, 'x'));
  for (int i = 0; i < 100; ++i) exp_.AddContinuation(std::string(200, 'y'));
  // The expected text is built without the export's own code, then compared twice: while the entry
  // is pending and again as written to the file.
  const std::string expected_description = std::string(222, 'x') + "<br>" + [] {
    std::string rest;
    for (int i = 0; i < 100; ++i) rest += std::string(200, 'y') + "<br>";
    return rest;
  }();
  EXPECT_EQ(exp_.PendingDescription(), expected_description);
  exp_.WritePending();
  EXPECT_EQ(Written(), "INSERT INTO `pcboard` VALUES ('9','L.ZIP','1','2','" +
                           expected_description + "');\r\n");
}

}  // namespace
