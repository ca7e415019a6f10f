// Column split and classification of file-list lines.
#include "pagegen/columns.h"

#include <string>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// The expected fields are compared by content, so "" stands for a field the line is too short to
// reach or that holds only trimmed blanks.
struct SplitCase {
  const char* name;
  std::string line;
  const char* file_name;
  const char* size;
  const char* date;
  const char* description;
};

// The name runs to the first blank, however long it is; the other fields go by column: size 14-21,
// date 24-31, description from 34 on. They can therefore overlap a long name: in the 33-character
// name, N to U are also the size and XYZ01234 the date. A tab counts as one column and does not
// end the name. Leading blanks and tabs are dropped from the size alone; its trailing characters,
// and the blanks of date and description, stay.
const SplitCase kCases[] = {
    {"ordinary entry", "BTN001.ZIP      22746  02-19-92  1st issue",
     "BTN001.ZIP", "22746", "02-19-92", "1st issue"},
    {"one-digit month keeps its blank",
     "1DIR.ZIP         7979   5-10-85  A SAMPLE", "1DIR.ZIP", "7979",
     " 5-10-85", "A SAMPLE"},
    {"continuation line",
     "                               | second line of text", "", "", "        ",
     "second line of text"},
    {"word without blank, 13 characters", "ABCDEFGHIJKLM", "ABCDEFGHIJKLM", "",
     "", ""},
    {"word of 14 characters reaches the size", "ABCDEFGHIJKLMN",
     "ABCDEFGHIJKLMN", "N", "", ""},
    // Columns:     1234567890123456789012345678901234
    {"long name runs into the size columns",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 desc",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "NOPQRSTU", "XYZ01234", " desc"},
    {"line of 20 characters", "A.ZIP        1234567", "A.ZIP", "1234567", "",
     ""},
    {"line of 33 characters", "A.ZIP              12  01-01-99 X", "A.ZIP",
     "12", "01-01-99", ""},
    {"line ends inside the date", "A.ZIP              12  01-0", "A.ZIP", "12",
     "01-0", ""},
    {"size of blanks only", "A.ZIP                  01-01-99  text", "A.ZIP",
     "", "01-01-99", "text"},
    {"tab in front of the size digits", "A.ZIP        \t   1234  01-01-99  t",
     "A.ZIP", "1234", "01-01-99", "t"},
    {"trailing characters of the size stay", "A.ZIP        12 4      01-01-99",
     "A.ZIP", "12 4    ", "01-01-99", ""},
    {"entry starting with a tab", "\tTAB.ZIP 99  01-01-99  x", "\tTAB.ZIP",
     "01-01-99", "x", ""},
    {"empty line", "", "", "", "", ""},
    {"columns 32 and 33 drop out, description blanks stay",
     "A.ZIP              12  01-01-99XY  two  blanks ", "A.ZIP", "12",
     "01-01-99", "  two  blanks "},
};

TEST(SplitLine, FixedColumns) {
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const LineFields fields = SplitLine(c.line);
    EXPECT_EQ(fields.name, c.file_name);
    EXPECT_EQ(fields.size, c.size);
    EXPECT_EQ(fields.date, c.date);
    EXPECT_EQ(fields.description, c.description);
  }
}

// A line of 255 characters leaves 255 - 33 = 222 for the description.
TEST(SplitLine, LongestLineGivesDescriptionOfColumns34To255) {
  std::string line = "A.ZIP           12  01-01-99  ";
  line.resize(33, ' ');
  // The running alphabet makes neighbouring characters differ, so a description starting one
  // column off would fail the comparison below.
  for (int i = 0; static_cast<int>(line.size()) < 255; ++i) {
    line.push_back(static_cast<char>('a' + i % 26));
  }
  const LineFields fields = SplitLine(line);
  EXPECT_EQ(fields.description.size(), 222u);
  EXPECT_EQ(fields.description, std::string_view(line).substr(33));
}

// Comparing addresses, not text, proves that nothing is copied: the name starts at offset 0 and
// the description at offset 33, which is column 34. The line must outlive the fields and stay
// unmodified while they are used.
TEST(SplitLine, FieldsAreViewsIntoTheLine) {
  const std::string line = "BTN001.ZIP      22746  02-19-92  1st issue";
  const LineFields fields = SplitLine(line);
  EXPECT_EQ(fields.name.data(), line.data());
  EXPECT_EQ(fields.description.data(), line.data() + 33);
}

struct ClassCase {
  std::string line;
  bool continuation;
};

// The first character alone decides, and an empty line counts as a continuation. The tab and \x82
// rows need a test for exactly the blank: a tab has a lower code than a blank, and \x82 is
// negative where char is signed, so a "not above blank" comparison would misclassify them.
const ClassCase kClassCases[] = {
    {"BTN001.ZIP      22746  02-19-92  1st issue", false},
    {"                               | more text", true},
    {" x", true},
    {"", true},
    {"\tTAB.ZIP", false},
    {"AUGUST 1991", false},
    {"=====", false},
    {std::string(1, '\x82'), false},
};

TEST(IsContinuationLine, BlankFirstOrEmptyContinues) {
  for (const ClassCase& c : kClassCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsContinuationLine(c.line), c.continuation);
  }
}

}  // namespace
}  // namespace pagegen
