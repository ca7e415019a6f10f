// Description conversion: a 256-entry table from byte to output text.
#include "pagegen/convert.h"

#include "pagegen/bytemap.h"

namespace pagegen {

namespace {

struct Replacement {
  unsigned char code;
  std::string_view text;
};

// Code page 437 names; code page 850 has the same character at each code.
constexpr Replacement kReplacements[] = {
    {34, "&quot;"},     // quotation mark
    {38, "&amp;"},      // ampersand
    {60, "&lt;"},       // less-than sign
    {62, "&gt;"},       // greater-than sign
    {129, "&uuml;"},    // u diaeresis
    {130, "&eacute;"},  // e acute
    {132, "&auml;"},    // a diaeresis
    {133, "&agrave;"},  // a grave
    {135, "&ccedil;"},  // c cedilla
    {136, "&ecirc;"},   // e circumflex
    {137, "&euml;"},    // e diaeresis
    {138, "&egrave;"},  // e grave
    {140, "&icirc;"},   // i circumflex
    {147, "&ocirc;"},   // o circumflex
    {148, "&ouml;"},    // o diaeresis
    {150, "&ucirc;"},   // u circumflex
    {160, "&aacute;"},  // a acute
    {179, "&brvbar;"},  // light vertical
    {186, "&brvbar;"},  // double vertical
    {187, "-"},         // double down and left
    {188, "-"},         // double up and left
    {191, "-"},         // light down and left
    {192, "-"},         // light up and right
    {196, "-"},         // light horizontal
    {200, "-"},         // double up and right
    {201, "-"},         // double down and right
    {205, "-"},         // double horizontal
    {217, "-"},         // light up and left
    {218, "-"},         // light down and right
};

constexpr bytemap::Table MakeTable() {
  bytemap::Table table = bytemap::IdentityTable();
  for (const Replacement& r : kReplacements) {
    bytemap::Set(table, r.code, r.text);
  }
  return table;
}

constexpr bytemap::Table kTable = MakeTable();

// In a code page only the four HTML-special characters of the classic table
// stay: every code above 127 is a character of the code page.
constexpr bytemap::Table MakeAsciiTable() {
  bytemap::Table table = bytemap::IdentityTable();
  for (const Replacement& r : kReplacements) {
    if (r.code < 128) bytemap::Set(table, r.code, r.text);
  }
  return table;
}

constexpr CodePageTables kTables = {
    kTable, WithCodePage(MakeAsciiTable(), codepage_tables::kCp437),
    WithCodePage(MakeAsciiTable(), codepage_tables::kCp850)};
// Classic: bytes below 128 other than " & < > stand for themselves.
static_assert(AgreesWithBlocks(kTables, bytemap::Letters::kKeep));

// No byte other than the colon itself becomes text with a colon in it.
constexpr bool MakesNoColon(const bytemap::Table& table) {
  for (int code = 0; code < 256; ++code) {
    if (code == ':') continue;
    for (int i = 0; i < table[code].length; ++i) {
      if (table[code].text[i] == ':') return false;
    }
  }
  return true;
}
static_assert(MakesNoColon(kTables.classic) && MakesNoColon(kTables.cp437) &&
              MakesNoColon(kTables.cp850));

}  // namespace

void AppendConverted(std::string& out, std::string_view description,
                     CodePage code_page) {
  AppendInCodePage<bytemap::Letters::kKeep>(out, description, code_page,
                                            kTables);
}

char* WriteConverted(char* out, std::string_view description,
                     CodePage code_page, textfile::Bounds bounds,
                     bool& holds_colon) {
  holds_colon = false;
  if (bounds == textfile::Bounds::kPadded) {
    return WriteInCodePage<bytemap::Letters::kKeep, textfile::Bounds::kPadded>(
        out, description, code_page, kTables, &holds_colon);
  }
  return WriteInCodePage<bytemap::Letters::kKeep, textfile::Bounds::kExact>(
      out, description, code_page, kTables, &holds_colon);
}

std::string ConvertDescription(std::string_view description,
                               CodePage code_page) {
  std::string out;
  AppendConverted(out, description, code_page);
  return out;
}

}  // namespace pagegen
