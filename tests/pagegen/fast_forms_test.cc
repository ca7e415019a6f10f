// The forms of the text functions that write straight into a buffer, as the
// page's rows and the SQL statements use them, against the plain text models
// (tests/support/text_models.h), never against the string forms, which run
// the same code: for texts followed by bytes that would change the result if
// they were used (padded, as line views are) and for texts that end where
// their memory ends (exact).
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/dosname.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "pagegen/codepage.h"
#include "pagegen/codepage_tables.h"
#include "pagegen/columns.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"
#include "pagegen/names.h"
#include "pagegen/rows.h"
#include "pagegen/sqlexport.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tests/support/text_models.h"

namespace pagegen {
namespace {

using textfile::Bounds;

// A text in memory of its own: padded with 16 bytes that hold every kind
// of byte the functions look for, or exact, ending where the memory does.
class Placed {
 public:
  Placed(std::string_view text, Bounds bounds)
      : size_(text.size()),
        memory_(new char[text.size() + (bounds == Bounds::kPadded
                                            ? textfile::kLinePadding
                                            : 0)]) {
    std::copy(text.begin(), text.end(), memory_.get());
    if (bounds == Bounds::kPadded) {
      constexpr char kBehind[] = "<&\"'\\:\x82\xcd\r\n\x01\x7f http://";
      std::copy(kBehind, kBehind + textfile::kLinePadding,
                memory_.get() + size_);
    }
  }
  std::string_view view() const { return {memory_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> memory_;
};

// Texts with the bytes that matter at every place a block meets them.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {
      "",
      "a",
      "R&D",
      "<docs> \"fast\" it's",
      "r\x82sum\x82 \xc9\xcd\xcd\xbb",
      "see http://example.org/a&b, now",
      "http://",
      "C:\\DOS 'x' \\'",
      std::string("nul\0byte", 8),
      "ABCxyz\x80\xff",
      std::string(222, '\x82'),
      std::string(16, 'A'),
      std::string(17, '&'),
      std::string(31, 'z') + ":",
  };
  constexpr char kBytes[] = {'a',    'Z',    ' ',    '&',    '<',    '>',
                             '"',    '\'',   '\\',   ':',    '\0',   '\t',
                             '\x81', '\x82', '\xb3', '\xcd', '\xff', 'h',
                             't',    'p',    '/',    '\x01', '\x1f', '\x7f'};
  std::mt19937 random(16);
  for (int i = 0; i < 3000; ++i) {
    std::string text(random() % 70, 'm');
    for (char& c : text) {
      if (random() % 4 == 0) c = kBytes[random() % std::size(kBytes)];
    }
    if (random() % 8 == 0) text.insert(random() % (text.size() + 1), "http://");
    texts.push_back(text);
  }
  return texts;
}

// Runs a Write form into a buffer of `room` bytes and gives its text.
template <typename Write>
std::string Written(std::size_t room, Write write) {
  std::vector<char> buffer(room);
  char* const end = write(buffer.data());
  EXPECT_LE(end - buffer.data(), static_cast<std::ptrdiff_t>(room));
  return std::string(buffer.data(), end);
}

constexpr CodePage kCodePages[] = {CodePage::kClassic, CodePage::k437,
                                   CodePage::k850};

// A text as the text models write it in the page: HTML-escaped, or in a code
// page every byte as its character there.
std::string ModelInPage(std::string_view text, CodePage code_page) {
  switch (code_page) {
    case CodePage::k437:
      return testsupport::ModelInCodePage(text, codepage_tables::kCp437);
    case CodePage::k850:
      return testsupport::ModelInCodePage(text, codepage_tables::kCp850);
    case CodePage::kClassic:
      break;
  }
  return testsupport::ModelEscapeHtml(text);
}

// A description as the text models convert it: the classic table, or in a
// code page every byte as its character there.
std::string ModelConverted(std::string_view text, CodePage code_page) {
  return code_page == CodePage::kClassic ? testsupport::ModelConvert(text)
                                         : ModelInPage(text, code_page);
}

TEST(FastForms, ConversionAgreesWithTheModelAndSeesEveryColon) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(testing::PrintToString(text));
    for (const CodePage code_page : kCodePages) {
      for (const Bounds bounds : {Bounds::kPadded, Bounds::kExact}) {
        const Placed placed(text, bounds);
        bool holds_colon = false;
        EXPECT_EQ(Written(ConvertedRoom(text.size()),
                          [&](char* out) {
                            return WriteConverted(out, placed.view(), code_page,
                                                  bounds, holds_colon);
                          }),
                  ModelConverted(text, code_page));
        EXPECT_EQ(holds_colon, text.find(':') != std::string::npos);
      }
    }
  }
}

TEST(FastForms, NamesAndEscapesAgreeWithTheModels) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(testing::PrintToString(text));
    const std::string lower = testsupport::ModelChangeCase(text, false);
    const std::string upper = testsupport::ModelChangeCase(text, true);
    for (const Bounds bounds : {Bounds::kPadded, Bounds::kExact}) {
      const Placed placed(text, bounds);
      const std::size_t room = HtmlRoom(text.size());
      for (const CodePage code_page : kCodePages) {
        EXPECT_EQ(Written(room,
                          [&](char* out) {
                            return WriteEscapedHtml(out, placed.view(),
                                                    code_page, bounds);
                          }),
                  ModelInPage(text, code_page));
        EXPECT_EQ(Written(room,
                          [&](char* out) {
                            return WriteLowerCaseName(out, placed.view(),
                                                      code_page, bounds);
                          }),
                  ModelInPage(lower, code_page));
        EXPECT_EQ(Written(room,
                          [&](char* out) {
                            return WriteUpperCaseName(out, placed.view(),
                                                      code_page, bounds);
                          }),
                  ModelInPage(upper, code_page));
      }
      EXPECT_EQ(Written(pagegen::EscapedSqlRoom(text.size()),
                        [&](char* out) {
                          return pagegen::WriteEscapedSqlValue(
                              out, placed.view(), bounds);
                        }),
                testsupport::ModelEscapeSqlValue(text));
    }
  }
}

TEST(FastForms, LinkInPlaceAgreesWithTheModel) {
  for (const std::string& text : Texts()) {
    SCOPED_TRACE(testing::PrintToString(text));
    // The text at the front of its room, with bytes behind it that a link
    // must never take in.
    std::vector<char> buffer(LinkRoom(text.size()), ' ');
    std::copy(text.begin(), text.end(), buffer.begin());
    for (std::size_t i = text.size(); i < buffer.size(); ++i) {
      buffer[i] = ":/h"[i % 3];
    }
    char* const end =
        LinkFirstAddressIn(buffer.data(), buffer.data() + text.size());
    EXPECT_EQ(std::string(buffer.data(), end),
              testsupport::ModelInsertLink(text));
  }
}

// The first line of a row as the plain text models give it, without any of
// the row code: names, size and date escaped (or, in a code page, written as
// its characters), the link name in the case the flag asks for.
std::string ModelRowStart(std::string_view prefix, bool upper,
                          std::string_view name, std::string_view size,
                          std::string_view date, CodePage code_page) {
  return "<tr><td><a href=\"" + std::string(prefix) +
         ModelInPage(testsupport::ModelChangeCase(name, upper), code_page) +
         "\">" +
         ModelInPage(testsupport::ModelChangeCase(name, false), code_page) +
         "</a></td><td>" + ModelInPage(size, code_page) + "</td><td>" +
         ModelInPage(date, code_page) + "</td><td>";
}

TEST(FastForms, RowStartAgreesWithTheTextModels) {
  const std::vector<std::string> texts = Texts();
  std::mt19937 random(17);
  for (int i = 0; i < 2000; ++i) {
    const std::string& name = texts[random() % texts.size()];
    const std::string size = texts[random() % texts.size()].substr(0, 8);
    const std::string date = texts[random() % texts.size()].substr(0, 8);
    const std::string prefix = texts[random() % texts.size()].substr(0, 40);
    const bool upper = random() % 2 == 0;
    const CodePage code_page = kCodePages[random() % std::size(kCodePages)];
    SCOPED_TRACE(testing::PrintToString(name));
    for (const Bounds bounds : {Bounds::kPadded, Bounds::kExact}) {
      const Placed placed_name(name, bounds), placed_size(size, bounds),
          placed_date(date, bounds), placed_prefix(prefix, bounds);
      const LineFields fields{
          placed_name.view(), placed_size.view(), placed_date.view(), {}};
      EXPECT_EQ(Written(RowStartRoom(prefix, fields),
                        [&](char* out) {
                          return WriteRowStart(out, placed_prefix.view(), upper,
                                               fields, code_page, bounds);
                        }),
                ModelRowStart(prefix, upper, name, size, date, code_page));
    }
  }
}

TEST(FastForms, EmptyFieldsOfShortLinesPointIntoTheLine) {
  // A padded line's fields may be read behind their end, also when the
  // line is too short to have them.
  for (const std::string_view line : {"", "X", "SHORT.ZIP", "A.ZIP    12"}) {
    const LineFields fields = SplitLine(line);
    for (const std::string_view field :
         {fields.name, fields.size, fields.date, fields.description}) {
      EXPECT_GE(field.data(), line.data());
      EXPECT_LE(field.data() + field.size(), line.data() + line.size());
    }
    EXPECT_EQ(DescriptionColumns(line).data(), fields.description.data());
  }
}

// The SQL statements go straight into the buffer of pcboard.sql and count
// only when whole.
class SqlStatementTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = dir_.File("pcboard.sql"); }
  std::string Written() const { return testsupport::ReadFile(path_); }

  testsupport::TempDir dir_;
  std::string path_;
};

TEST_F(SqlStatementTest, StatementInProgressIsNeverWritten) {
  std::string expected;
  {
    pagegen::SqlExport sql;
    sql.Open(path_, "7", dosname::kNoDrives);
    // Enough whole statements for several blocks to go out in front of the
    // pending one.
    for (int i = 0; i < 20000; ++i) {
      const std::string name = "F" + std::to_string(i) + ".ZIP";
      sql.TakeEntry(name, "1", "01-01-99", "it's");
      sql.AddContinuation("more");
      sql.WritePending();
      expected += "INSERT INTO `pcboard` VALUES ('7','" + name +
                  "','1','01-01-99','it''s<br>more<br>');\r\n";
    }
    // The run ends here, as after a failure: the entry taken is pending.
    sql.TakeEntry("LAST.ZIP", "2", "02-02-99", "never written");
    sql.AddContinuation("nor this");
    EXPECT_EQ(sql.PendingDescription(), "never written<br>nor this<br>");
  }
  EXPECT_EQ(Written(), expected);
}

TEST_F(SqlStatementTest, StatementLongerThanTheBufferIsWrittenWhole) {
  pagegen::SqlExport sql;
  sql.Open(path_, "1", dosname::kNoDrives);
  sql.TakeEntry("A.ZIP", "1", "d", "first");
  sql.WritePending();
  sql.TakeEntry("L.ZIP", "2", "e", "x");
  std::string description = "x<br>";
  for (int i = 0; i < 3000; ++i) {
    const std::string line(200, static_cast<char>('a' + i % 26));
    sql.AddContinuation(line);
    description += line + "<br>";
  }
  sql.WritePending();
  sql.Close();
  EXPECT_EQ(Written(),
            "INSERT INTO `pcboard` VALUES ('1','A.ZIP','1','d','first<br>');"
            "\r\nINSERT INTO `pcboard` VALUES ('1','L.ZIP','2','e','" +
                description + "');\r\n");
}

}  // namespace
}  // namespace pagegen
