// Description conversion: every one of the 29 codes, every other byte kept.
#include "pagegen/convert.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/text_models.h"

namespace pagegen {
namespace {

// The expected form of one byte, by the plain model of the conversion table.
std::string ExpectedOf(int code) {
  const char* replacement = testsupport::ConversionTable()[code];
  return replacement != nullptr ? replacement
                                : std::string(1, static_cast<char>(code));
}

TEST(ConvertDescription, EveryByteValueGivesItsReplacementOrItself) {
  int replaced = 0;
  for (const char* replacement : testsupport::ConversionTable()) {
    if (replacement != nullptr) ++replaced;
  }
  ASSERT_EQ(replaced, 29);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string byte(1, static_cast<char>(code));
    const std::string expected = ExpectedOf(code);
    EXPECT_EQ(ConvertDescription(byte), expected);
    // Between other text, the replacement neither eats nor adds neighbours.
    EXPECT_EQ(ConvertDescription("x" + byte + "y"), "x" + expected + "y");
  }
}

TEST(ConvertDescription, EveryByteValueAtEveryPlaceOfALongText) {
  // Texts of eight bytes and more are copied a word at a time where they
  // can be: a byte that needs its replacement must be found at any place.
  for (int code = 0; code < 256; ++code) {
    for (std::size_t at : {0, 1, 6, 7, 8, 9, 15, 16, 22, 23}) {
      SCOPED_TRACE(testing::Message() << "code " << code << " at " << at);
      std::string text(24, 'a');
      text[at] = static_cast<char>(code);
      EXPECT_EQ(
          ConvertDescription(text),
          std::string(at, 'a') + ExpectedOf(code) + std::string(23 - at, 'a'));
    }
  }
}

TEST(ConvertDescription, LongMixedTextKeepsEveryByteInOrder) {
  // 222 bytes running through every code, so that ordinary words, words with
  // replacements and the growing result all meet in one text.
  std::string text, expected;
  for (int i = 0; i < 222; ++i) {
    const int code = (i * 37 + 11) % 256;
    text.push_back(static_cast<char>(code));
    expected += ExpectedOf(code);
  }
  EXPECT_EQ(ConvertDescription(text), expected);
  // And ordinary runs between the replacements.
  std::string spaced, spaced_expected;
  for (int code = 0; code < 256 && spaced.size() < 200; code += 7) {
    spaced += "plain text " + std::string(1, static_cast<char>(code));
    spaced_expected += "plain text " + ExpectedOf(code);
  }
  EXPECT_EQ(ConvertDescription(spaced), spaced_expected);
}

struct ConvertCase {
  const char* name;
  std::string description;
  std::string converted;
};

const ConvertCase kCases[] = {
    {"empty", "", ""},
    {"html specials", "a<b&c", "a&lt;b&amp;c"},
    {"accents around a letter", "\x82t\x82", "&eacute;t&eacute;"},
    {"typed entity is shown as typed", "&amp;", "&amp;amp;"},
    {"tab and apostrophe pass", "it's\there", "it's\there"},
    {"quoted docs", "\"Read <docs> first\"",
     "&quot;Read &lt;docs&gt; first&quot;"},
    {"joining box pieces pass", "\xC3\xB4\xC5\xC4", "\xC3\xB4\xC5-"},
    {"upper-case accents pass", "\x80\x90\x83\x86", "\x80\x90\x83\x86"},
    {"box frame", "\xC9\xCD\xBB\xBA\xC8\xBC", "---&brvbar;--"},
    {"NUL byte kept", std::string("a\0b", 3), std::string("a\0b", 3)},
};

TEST(ConvertDescription, Cases) {
  for (const ConvertCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertDescription(c.description), c.converted);
  }
}

TEST(ConvertDescription, LongResultIsNeverCut) {
  // 217 letters and five e-acute need 257 characters; all of them are kept.
  std::string expected(217, 'a');
  for (int i = 0; i < 5; ++i) expected += "&eacute;";
  EXPECT_EQ(ConvertDescription(std::string(217, 'a') + std::string(5, '\x82')),
            expected);

  // The longest description, 222 e-acute, gives 222 whole entities.
  const std::string longest = ConvertDescription(std::string(222, '\x82'));
  ASSERT_EQ(longest.size(), 222u * 8u);
  for (std::size_t i = 0; i < longest.size(); i += 8) {
    ASSERT_EQ(longest.substr(i, 8), "&eacute;") << "at " << i;
  }
}

TEST(AppendConverted, AppendsBehindWhatTheBufferHolds) {
  std::string out = "<pre>";
  AppendConverted(out, "R&D");
  AppendConverted(out, "");
  AppendConverted(out, " \x81");
  EXPECT_EQ(out, "<pre>R&amp;D &uuml;");
}

}  // namespace
}  // namespace pagegen
