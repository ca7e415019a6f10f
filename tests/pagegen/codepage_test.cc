// The board's code page: the checked-in tables against the system's iconv,
// and every byte of both code pages through the conversions of descriptions,
// names, sizes and dates, read back as the character it stands for.
#include "pagegen/codepage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "pagegen/convert.h"
#include "pagegen/names.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

using pagegen::CodePage;

// What the IBM PC screen font shows for the control codes 1-31, and 127.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kDeleteGlyph = 0x2302;

struct CodePageCase {
  CodePage code_page;
  const char* iconv_name;
};
constexpr CodePageCase kCodePages[] = {{CodePage::k437, "CP437"},
                                       {CodePage::k850, "CP850"}};

std::string AllBytes() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

// The 256 code points that iconv gives for the bytes 0-255, or nothing when
// it cannot convert from the code page; `why` then says what went wrong.
std::optional<std::vector<char32_t>> IconvCodePoints(const char* code_page,
                                                     std::string& why) {
  const std::string iconv = testsupport::FindInPath("iconv");
  if (iconv.empty()) {
    why = "iconv not found in PATH";
    return std::nullopt;
  }
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("bytes"), AllBytes());
  const testsupport::RunResult run = testsupport::RunProgram(
      iconv, {"-f", code_page, "-t", "UTF-32LE", dir.File("bytes")}, "/");
  if (run.exit_code != 0 || run.out.size() != 256 * 4) {
    why =
        "iconv cannot convert from " + std::string(code_page) + ": " + run.err;
    return std::nullopt;
  }
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < run.out.size(); i += 4) {
    char32_t point = 0;
    for (int k = 3; k >= 0; --k) {
      point = point * 256 + static_cast<unsigned char>(run.out[i + k]);
    }
    points.push_back(point);
  }
  return points;
}

// The character that `html` (the HTML text of one byte) stands for: one
// character, a numeric character reference or one of the four entities;
// 0xFFFFFFFF for anything else.
char32_t CharacterOf(std::string_view html) {
  if (html.size() == 1) return static_cast<unsigned char>(html[0]);
  if (html == "&quot;") return '"';
  if (html == "&amp;") return '&';
  if (html == "&lt;") return '<';
  if (html == "&gt;") return '>';
  if (html.size() < 4 || html.substr(0, 2) != "&#" || html.back() != ';') {
    return 0xFFFFFFFF;
  }
  char32_t point = 0;
  for (char c : html.substr(2, html.size() - 3)) {
    if (c < '0' || c > '9') return 0xFFFFFFFF;
    point = point * 10 + static_cast<char32_t>(c - '0');
  }
  return point;
}

// The character the screen showed for `byte`: iconv's for the printable
// codes, the screen glyph for the control codes and 127, a blank for NUL.
char32_t ScreenCharacter(const std::vector<char32_t>& iconv, int byte) {
  if (byte < 32) return kControlGlyphs[byte];
  if (byte == 127) return kDeleteGlyph;
  return iconv[byte];
}

TEST(CodePageTables, EveryByteIsTheCharacterOfIconvOrTheScreenGlyph) {
  for (const CodePageCase& c : kCodePages) {
    SCOPED_TRACE(c.iconv_name);
    std::string why;
    const auto iconv = IconvCodePoints(c.iconv_name, why);
    if (!iconv) GTEST_SKIP() << "cannot compare with iconv: " << why;
    const char32_t* table = pagegen::CodePoints(c.code_page);
    ASSERT_NE(table, nullptr);
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE("byte " + std::to_string(byte));
      EXPECT_EQ(table[byte], ScreenCharacter(*iconv, byte));
      // The codes the table overrides are exactly the ones iconv keeps as
      // control characters.
      if (byte < 32 || byte == 127) {
        EXPECT_EQ((*iconv)[byte], char32_t(byte));
      }
    }
  }
  EXPECT_EQ(pagegen::CodePoints(CodePage::kClassic), nullptr);
}

TEST(CodePageConversion, EveryByteBecomesItsCharacterInEveryField) {
  const std::string bytes = AllBytes();
  for (const CodePageCase& c : kCodePages) {
    SCOPED_TRACE(c.iconv_name);
    const char32_t* table = pagegen::CodePoints(c.code_page);
    std::string description, lower, upper, escaped;
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE("byte " + std::to_string(byte));
      const std::string_view one(&bytes[byte], 1);
      // The tab stays a tab; every other byte is its character.
      const char32_t want = byte == '\t' ? U'\t' : table[byte];
      const std::string converted =
          pagegen::ConvertDescription(one, c.code_page);
      EXPECT_EQ(CharacterOf(converted), want) << converted;
      EXPECT_EQ(CharacterOf(pagegen::EscapeHtml(one, c.code_page)), want);
      const char32_t lower_want = byte >= 'A' && byte <= 'Z' ? want + 32 : want;
      const char32_t upper_want = byte >= 'a' && byte <= 'z' ? want - 32 : want;
      EXPECT_EQ(CharacterOf(pagegen::LowerCaseName(one, c.code_page)),
                lower_want);
      EXPECT_EQ(CharacterOf(pagegen::UpperCaseName(one, c.code_page)),
                upper_want);
      description += converted;
      lower += pagegen::LowerCaseName(one, c.code_page);
      upper += pagegen::UpperCaseName(one, c.code_page);
      escaped += pagegen::EscapeHtml(one, c.code_page);
    }
    // Byte after byte as one text, and at every offset, so that the
    // eight-byte paths see each byte at every place in a word.
    for (std::size_t offset = 0; offset < 8; ++offset) {
      const std::string text = std::string(offset, 'a') + bytes;
      const std::string lead(offset, 'a');
      const std::string upper_lead(offset, 'A');
      EXPECT_EQ(pagegen::ConvertDescription(text, c.code_page),
                lead + description);
      EXPECT_EQ(pagegen::EscapeHtml(text, c.code_page), lead + escaped);
      EXPECT_EQ(pagegen::LowerCaseName(text, c.code_page), lead + lower);
      EXPECT_EQ(pagegen::UpperCaseName(text, c.code_page), upper_lead + upper);
    }
  }
}

TEST(CodePageConversion, WordsOfTheBoardsText) {
  // Swedish, Spanish, German and box drawing in code page 437.
  EXPECT_EQ(pagegen::ConvertDescription("L\x86ter dig v\x84lja fr\x86n menyn",
                                        CodePage::k437),
            "L&#229;ter dig v&#228;lja fr&#229;n menyn");
  EXPECT_EQ(
      pagegen::ConvertDescription("ma\xa4\x61na Stra\xe1\x65", CodePage::k437),
      "ma&#241;ana Stra&#223;e");
  EXPECT_EQ(pagegen::ConvertDescription("\xb0\xb1\xb2\xdb \xda\xc4\xbf",
                                        CodePage::k437),
            "&#9617;&#9618;&#9619;&#9608; &#9484;&#9472;&#9488;");
  // The same bytes differ in 850 where the code pages differ: 0x9B is the
  // cent sign in 437 and o with stroke in 850.
  EXPECT_EQ(pagegen::ConvertDescription("\x9b", CodePage::k437), "&#162;");
  EXPECT_EQ(pagegen::ConvertDescription("\x9b", CodePage::k850), "&#248;");
  // The HTML-special characters as the classic table gives them, the tab
  // and the apostrophe as they stand, NUL a blank.
  EXPECT_EQ(pagegen::ConvertDescription(std::string("\"&<>\t'\0z", 8),
                                        CodePage::k850),
            "&quot;&amp;&lt;&gt;\t' z");
  // Without a code page the classic conversion: 0x86 stays as it is.
  EXPECT_EQ(pagegen::ConvertDescription("\x86\x82\xc4"), "\x86&eacute;-");
}

TEST(CodePageVariable, OnlyTheTwoCodePagesAreValues) {
  EXPECT_EQ(pagegen::CodePageOf(nullptr), CodePage::kClassic);
  EXPECT_EQ(pagegen::CodePageOf("437"), CodePage::k437);
  EXPECT_EQ(pagegen::CodePageOf("850"), CodePage::k850);
  for (const char* value : {"", "1252", "437 ", " 850", "cp437", "IBM850"}) {
    EXPECT_EQ(pagegen::CodePageOf(value), std::nullopt) << value;
  }
  EXPECT_EQ(pagegen::BadCodePageText("cp437"),
            "QUILLDEX_CODEPAGE is \"cp437\", it takes 437 or 850");
  // A value cannot break the run log's line or forge another one.
  EXPECT_EQ(pagegen::BadCodePageText("4\r\n20010101 - x\x7f"),
            "QUILLDEX_CODEPAGE is \"4??20010101 - x?\", it takes 437 or 850");
  EXPECT_EQ(pagegen::BadCodePageText(std::string(300, '9')).size(), 255u);
}

}  // namespace
