// Text forms shared by the site's pages, search data and feed.
#include "publisher/site/text_forms.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "pagegen/convert.h"
#include "pagegen/names.h"
#include "pagegen/title.h"
#include "publisher/board/listings.h"

namespace publisher {

namespace {

// What browsers show for 0x80-0x9F of a page marked ISO-8859-1: the
// Windows-1252 characters; the five codes it leaves free stay as they are.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The entities of HTML's own characters.
struct NamedEntity {
  // Held without "&" and ";", the form ReferenceCharacter compares with.
  std::string_view name;
  char32_t point;
};
constexpr NamedEntity kMarkupEntities[] = {
    {"quot", 0x22}, {"amp", 0x26}, {"lt", 0x3C}, {"gt", 0x3E}, {"apos", 0x27}};

// The entities of HTML 4.01 for U+00A0 to U+00FF, in that order: those the
// page generator writes for single bytes and those an operator writes by
// hand into a title ("&copy;").
constexpr std::string_view kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar",
    "sect",   "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",
    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",
    "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
    "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute",
    "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",
    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute",
    "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The character of an entity or numeric reference "&...;"; 0 when it is
// none of those.
char32_t ReferenceCharacter(std::string_view reference) {
  // Three characters are the least that leave something between "&" and ";", so the part cut out
  // below is not empty.
  if (reference.size() < 3 || reference.front() != '&' ||
      reference.back() != ';') {
    return 0;
  }
  const std::string_view inner = reference.substr(1, reference.size() - 2);
  if (inner.starts_with("#x") || inner.starts_with("#X")) {
    char32_t value = 0;
    // The size counts "#x", so one to six digits pass and the value stays within 0xFFFFFF, far
    // from overflowing. "&#xE9;" gives 14 * 16 + 9 = 233.
    if (inner.size() < 3 || inner.size() > 8) return 0;
    for (char c : inner.substr(2)) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return 0;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
  }
  if (inner.starts_with("#")) {
    char32_t value = 0;
    // One to seven digits after "#", at most 9999999, which fits 32 bits. "&#0;" yields 0 and so
    // counts as no reference for the callers.
    if (inner.size() < 2 || inner.size() > 8) return 0;
    for (char c : inner.substr(1)) {
      if (c < '0' || c > '9') return 0;
      value = value * 10 + static_cast<char32_t>(c - '0');
    }
    return value;
  }
  for (const NamedEntity& entity : kMarkupEntities) {
    if (entity.name == inner) return entity.point;
  }
  // The position gives the code point, so the order of the table must not change: "eacute" stands
  // at 73, and 0xA0 + 73 is U+00E9. The comparison is exact in case, which keeps "Eacute" (41,
  // U+00C9) apart from it.
  for (std::size_t i = 0; i < std::size(kLatin1Entities); ++i) {
    if (kLatin1Entities[i] == inner) return static_cast<char32_t>(0xA0 + i);
  }
  return 0;
}

// The character a page shows for the HTML that the page generator writes
// for one byte.
char32_t ShownCharacter(std::string_view html) {
  // A single byte is one the generator left as it is. Longer output has to be one known reference;
  // anything else, empty output included, becomes U+FFFD below.
  if (html.size() == 1)
    return RawPageCharacter(static_cast<unsigned char>(html[0]));
  const char32_t point = ReferenceCharacter(html);
  return point != 0 ? point : 0xFFFD;
}

using ByteTable = std::array<char32_t, 256>;

ByteTable MakeTable(BoardTextKind kind, pagegen::CodePage code_page) {
  ByteTable table{};
  for (int code = 0; code < 256; ++code) {
    // Built with a count, so that code 0 also gives a string of one byte and not an empty one.
    const std::string byte(1, static_cast<char>(code));
    table[code] =
        ShownCharacter(kind == BoardTextKind::kName
                           ? pagegen::EscapeHtml(byte, code_page)
                           : pagegen::ConvertDescription(byte, code_page));
  }
  return table;
}

// Numbers the six pairs of code page and text kind from 0 to 5: two neighbouring places per page,
// the name first, so k437 descriptions are at 1 * 2 + 1 = 3. BoardCharacter fills and reads its
// tables through this one function, and its array size must match the range.
int TableIndex(BoardTextKind kind, pagegen::CodePage code_page) {
  const int page = code_page == pagegen::CodePage::kClassic ? 0
                   : code_page == pagegen::CodePage::k437   ? 1
                                                            : 2;
  return page * 2 + (kind == BoardTextKind::kName ? 0 : 1);
}

// The plain letters of U+00C0-U+00FF; "-" for a character that has none
// (Æ, Ð, ×, Ø, Þ, ß, æ, ð, ÷, ø, þ).
constexpr std::string_view kLatin1Folded =
    "AAAAAA-CEEEEIIII-NOOOOO--UUUUY--aaaaaa-ceeeeiiii-nooooo--uuuuy-y";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

}  // namespace

// Finds the largest unit that leaves at least 1 before the point, then tries one decimal, and
// falls back to whole units when the rounded value reaches 10.
std::string HumanSize(std::uint64_t bytes) {
  if (bytes < 1024) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  }
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  int unit = 0;
  std::uint64_t divisor = 1024;
  // The bound on unit keeps kUnits in range and stops divisor at 2^60, before a further step could
  // overflow it.
  while (unit < 5 && bytes / divisor >= 1024) {
    divisor *= 1024;
    ++unit;
  }
  const std::uint64_t whole = bytes / divisor, rest = bytes % divisor;
  // rest * 10 stays below 2^64: divisor is at most 2^60.
  const std::uint64_t tenths = whole * 10 + (rest * 10 + divisor / 2) / divisor;
  // Tests the rounded tenths, not the whole part, so that "10.0" cannot appear. 1536 bytes give 10
  // + (5120 + 512) / 1024 = 15, "1.5 KB"; 10189 bytes give 90 + 10 = 100 and go on to "10 KB".
  if (tenths < 100) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
           " " + kUnits[unit];
  }
  // Adds one when the rest is at least half of the divisor.
  const std::uint64_t rounded = whole + (rest >= divisor - rest ? 1 : 0);
  // 1048575 bytes are 1023 KB and a rest of 1023, rounded to 1024, so the text is "1.0 MB". EB has
  // no next unit to move to.
  if (rounded >= 1024 && unit < 5)
    return std::string("1.0 ") + kUnits[unit + 1];
  return std::to_string(rounded) + " " + kUnits[unit];
}

std::string IsoDate(long days) {
  // The inverse of DaysFromCivil (Howard Hinnant's algorithm).
  days += 719468;
  // Days now count from 0000-03-01, and an era is 400 years or 146097 days. Division truncates
  // toward zero, so negative counts are shifted first to round down: -1 falls in era -1 as its
  // last day, 146096.
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives a year from 0 to 399.
  // Years here begin on 1 March, which puts the leap day at the very end.
  const long year_of_era = (day_of_era - day_of_era / 1460 +
                            day_of_era / 36524 - day_of_era / 146096) /
                           365;
  const long day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0, and each run of five from there has 153 days. For day count 0
  // the day of the year is 306, so this is 1532 / 153 = 10, January, and the day is 306 - 306 + 1
  // = 1.
  const long shifted_month = (5 * day_of_year + 2) / 153;
  const long day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const long month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  // January and February close a year that began the March before, so the calendar year is one
  // higher.
  const long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, day);
  return text;
}

std::optional<long> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  // The length was checked first, so the three slices lie inside the text. Signs and blanks are
  // refused as non-digits, and four digits cannot overflow an int.
  for (int i = 0; i < 3; ++i) {
    for (char c : text.substr(starts[i], lengths[i])) {
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  const int year = parts[0], month = parts[1], day = parts[2];
  if (year < 1000 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const long days = DaysFromCivil(year, month, day);
  // A day past the month's end gives another month's date back.
  if (IsoDate(days) != text) return std::nullopt;
  return days;
}

// Outside 0x80 to 0x9F a byte is its own code point, as in ISO-8859-1; inside, 0x80 picks entry 0,
// U+20AC.
char32_t RawPageCharacter(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  return byte;
}

char32_t BoardCharacter(unsigned char byte, BoardTextKind kind,
                        pagegen::CodePage code_page) {
  // Made once from the page generator's own conversion of each byte, so
  // that the site shows what the area pages show.
  static const std::array<ByteTable, 6> kTables = [] {
    std::array<ByteTable, 6> tables{};
    for (pagegen::CodePage page :
         {pagegen::CodePage::kClassic, pagegen::CodePage::k437,
          pagegen::CodePage::k850}) {
      for (BoardTextKind text_kind :
           {BoardTextKind::kName, BoardTextKind::kDescription}) {
        // The lambda runs once, on the first call; a static local is initialised safely even if
        // several threads arrive together.
        tables[TableIndex(text_kind, page)] = MakeTable(text_kind, page);
      }
    }
    return tables;
  }();
  return kTables[TableIndex(kind, code_page)][byte];
}

char FoldedLetter(char32_t c) {
  if (c >= 0xC0 && c <= 0xFF) {
    // U+00E9 is entry 0x29 = 41, "e". The "-" marks a gap in the table and must not reach callers
    // as a letter, so it turns into 0.
    const char folded = kLatin1Folded[c - 0xC0];
    return folded == '-' ? '\0' : folded;
  }
  switch (c) {
    case 0x0131:
      return 'i';  // dotless i
    case 0x0160:
      return 'S';
    case 0x0161:
      return 's';
    case 0x0178:
      return 'Y';
    case 0x017D:
      return 'Z';
    case 0x017E:
      return 'z';
    default:
      return 0;
  }
}

// The view refers to a constant of the program, so it stays valid. A reader finds a character at
// its code point less 0xC0.
std::string_view FoldTableLatin1() { return kLatin1Folded; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte takes the bits above the low six, and each further byte takes six: U+00E9
    // becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // With three bytes the split is 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendJsChar(std::string& out, char32_t c) {
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
  } else if (c > 0x10FFFF) {
    // Must be tested before the branch for pairs, whose arithmetic holds only up to U+10FFFF.
    out += "\\ufffd";
  } else if (c > 0xFFFF) {
    // A JavaScript string holds the character as a surrogate pair.
    const char32_t above = c - 0x10000;
    // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00. Both halves are below U+10000,
    // so each inner call ends in the last branch.
    AppendJsChar(out, 0xD800 + (above >> 10));
    AppendJsChar(out, 0xDC00 + (above & 0x3FF));
  } else {
    // Holds the six characters of the escape and the closing zero; c is at most 0xFFFF here, so
    // four digits are enough.
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(c));
    out += text;
  }
}

void AppendXmlChar(std::string& out, char32_t c) {
  switch (c) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    default:
      break;
  }
  // U+007F to U+009F are replaced too, although XML 1.0 merely discourages them. Surrogates,
  // U+FFFE and U+FFFF lie outside the ranges. AppendUtf8 makes no such check itself.
  const bool allowed = c == '\t' || c == '\n' || c == '\r' ||
                       (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xD7FF) ||
                       (c >= 0xE000 && c <= 0xFFFD) ||
                       (c >= 0x10000 && c <= 0x10FFFF);
  AppendUtf8(out, allowed ? c : 0xFFFD);
}

// Can go byte by byte because the four characters are ASCII and the bytes of a longer UTF-8
// sequence are all 0x80 or above. Unlike AppendXmlChar it leaves control characters in place.
std::string XmlEscaped(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Works on a whole address: "%", "/", "?", "#" and "&" pass unchanged, so escapes already present
// are not encoded twice.
std::string UrlEncoded(std::string_view text) {
  static constexpr std::string_view kNotInUrls = "\"<>\\^`{|}";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F ||
        kNotInUrls.find(c) != std::string_view::npos) {
      char text_byte[4];
      // Needs the unsigned byte: a negative char would widen to an int with more than two hex
      // digits.
      std::snprintf(text_byte, sizeof text_byte, "%%%02X", byte);
      out += text_byte;
    } else {
      out += c;
    }
  }
  return out;
}

// Expects the bare name, since "%" is encoded as well: "a%20b" becomes "a%2520b", where UrlEncoded
// would keep it.
std::string PathPartEncoded(std::string_view name) {
  static constexpr std::string_view kKept = "-._~!$()*+,;=@";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alphanumeric = (byte >= 'A' && byte <= 'Z') ||
                              (byte >= 'a' && byte <= 'z') ||
                              (byte >= '0' && byte <= '9');
    if (alphanumeric || kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      char text_byte[4];
      std::snprintf(text_byte, sizeof text_byte, "%%%02X", byte);
      out += text_byte;
    }
  }
  return out;
}

std::string HtmlAttributeValue(std::string_view html) {
  std::string out;
  std::size_t at = 0;
  while (at < html.size()) {
    if (html[at] == '&') {
      const std::size_t end = html.find(';', at);
      // Allows eight characters between "&" and ";", the same limit ReferenceCharacter sets for
      // numbers, so a distant ";" is not taken as the end of a reference.
      if (end != std::string_view::npos && end - at <= 9) {
        const std::string_view reference = html.substr(at, end - at + 1);
        const bool numeric = reference.size() > 3 && reference[1] == '#' &&
                             (IsHexDigit(reference[2]) || reference[2] == 'x' ||
                              reference[2] == 'X');
        const bool basic = reference == "&amp;" || reference == "&lt;" ||
                           reference == "&gt;" || reference == "&quot;" ||
                           reference == "&apos;";
        const char32_t point = ReferenceCharacter(reference);
        // ReferenceCharacter also knows the Latin-1 names, so the two flags are what leaves
        // "&eacute;" undecoded here.
        if ((numeric || basic) && point != 0) {
          AppendUtf8(out, point);
          at = end + 1;
          continue;
        }
      }
    }
    // After a failed match just the "&" is copied, so a reference starting right behind it is
    // still found: "&&amp;" gives "&&".
    out += html[at++];
  }
  return out;
}

std::string AbsoluteUrl(std::string_view base, std::string_view link) {
  std::size_t scheme_end = 0;
  // Scans a scheme name: a letter first, then also digits, "+", "." and "-". A link such as
  // "a/b:c" stops at the slash, so its colon does not make it absolute.
  while (scheme_end < link.size() &&
         ((link[scheme_end] >= 'a' && link[scheme_end] <= 'z') ||
          (link[scheme_end] >= 'A' && link[scheme_end] <= 'Z') ||
          (scheme_end > 0 &&
           ((link[scheme_end] >= '0' && link[scheme_end] <= '9') ||
            link[scheme_end] == '+' || link[scheme_end] == '.' ||
            link[scheme_end] == '-')))) {
    ++scheme_end;
  }
  if (scheme_end > 0 && scheme_end < link.size() && link[scheme_end] == ':') {
    return std::string(link);
  }
  const std::size_t colon = base.find("://");
  // Has to come before the test for a single "/", which such a link would pass as well. The base
  // is cut just behind the colon of its scheme.
  if (link.starts_with("//")) {
    return std::string(base.substr(0, colon + 1)) + std::string(link);
  }
  if (link.starts_with("/")) {
    // The search starts behind "://", so its slashes are not taken for the end of the host. If no
    // slash follows, substr keeps the whole base.
    const std::size_t host_end = base.find('/', colon + 3);
    return std::string(base.substr(0, host_end)) + std::string(link);
  }
  // Plain joining: "." and ".." parts are not resolved, and an empty link gives the base itself.
  return std::string(base) + std::string(link);
}

std::string HashHex(std::string_view bytes) {
  // Eight bytes a step, read as a little-endian number on every host, so
  // that the data of a large board is hashed in a few milliseconds.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes.data() + at, 8);
    } else {
      // Starts at the last byte, so that the first one ends up lowest, as the copy above gives on
      // a little-endian host.
      for (int i = 7; i >= 0; --i) {
        word = word << 8 | static_cast<unsigned char>(bytes[at + i]);
      }
    }
    // The xor comes before the multiplication, and the product wraps modulo 2^64, which is defined
    // for unsigned numbers. Changing the step size or order changes the hash of the same data.
    hash ^= word;
    hash *= 0x100000001b3ULL;
  }
  // Takes the zero to seven bytes left over. They are not padded to a word, so nothing is read
  // past the end.
  for (; at < bytes.size(); ++at) {
    hash ^= static_cast<unsigned char>(bytes[at]);
    hash *= 0x100000001b3ULL;
  }
  char text[20];
  // Leading zeros are kept, so the text has 16 digits for every hash.
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(hash));
  return text;
}

std::u32string ShownPageText(std::string_view html) {
  std::u32string shown;
  for (std::size_t at = 0; at < html.size();) {
    if (html[at] == '&') {
      const std::size_t length = pagegen::ReferenceLength(html.substr(at));
      // A length of 0 means that no reference starts here. One that ReferenceCharacter does not
      // know also gives 0; its "&" is then shown as it stands and the text behind it is read on
      // byte by byte.
      const char32_t point =
          length > 0 ? ReferenceCharacter(html.substr(at, length)) : 0;
      if (point != 0) {
        shown += point;
        at += length;
        continue;
      }
    }
    shown += RawPageCharacter(static_cast<unsigned char>(html[at++]));
  }
  return shown;
}

}  // namespace publisher
