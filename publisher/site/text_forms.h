// Text forms that the site's own pages, its search data and its feed share:
// sizes as people read them, ISO dates, the characters a page shows for the
// board's bytes, and escaping for JavaScript, XML and URLs. Pure text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pagegen/codepage.h"

namespace publisher {

/// A size as people read it: "0 bytes", "1 byte", "999 bytes", then in
/// units of 1024 (KB, MB, GB, TB, PB, EB) with one decimal below 10 ("1.2
/// MB", "9.9 KB") and none from 10 on ("403 KB"), rounded half up; a
/// value that rounds to 1024 of a unit is 1.0 of the next.
std::string HumanSize(std::uint64_t bytes);

/// The calendar date of a day count (days since 1970-01-01), "YYYY-MM-DD".
std::string IsoDate(long days);

/// A date "YYYY-MM-DD" of the years 1000-9999 as a day count; nothing when
/// the text is no such date (wrong shape, month or day out of range, a day
/// the month does not have).
std::optional<long> ParseIsoDate(std::string_view text);

/// Where a byte of the board stands on a page: in a file name (escaped, or
/// in a code page its character there) or in a description (the classic
/// conversion also turns a few accented letters and box lines into
/// entities).
enum class BoardTextKind { kName, kDescription };

/// The character that a browser shows for one byte of the board's text on
/// its pages: the code page's character with -u, else (the byte written as
/// it stands or as an entity) the entity's character, and for a byte the
/// page holds as it is the Windows-1252 character, as browsers read pages
/// marked ISO-8859-1.
char32_t BoardCharacter(unsigned char byte, BoardTextKind kind,
                        pagegen::CodePage code_page);

/// The character a browser shows for a byte of the operator's own text
/// (the download prefix), which every page holds as it stands.
char32_t RawPageCharacter(unsigned char byte);

/// The text a page shows for the operator's HTML (an area title, a
/// download prefix): the numeric references and the entities of HTML's own
/// characters and of Latin-1 ("&eacute;", "&copy;") decoded, every other
/// byte as RawPageCharacter.
std::u32string ShownPageText(std::string_view html);

/// A plain letter for an accented Latin letter ("e" for U+00E9, "E" for
/// U+00C9, "S" for U+0160), the letter's case kept; 0 when `c` has none.
char FoldedLetter(char32_t c);

/// The characters U+00C0 to U+00FF folded: FoldedLetter of each, "-" where
/// there is none. The search script folds what a visitor types with it.
std::string_view FoldTableLatin1();

/// `c` as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

/// Text for a JavaScript string in double quotes: `"`, `\` and the control
/// characters escaped, every character above 126 as \uXXXX (above U+FFFF
/// as a surrogate pair, above U+10FFFF as U+FFFD), so the text is ASCII.
void AppendJsChar(std::string& out, char32_t c);

/// The text for XML character data and attribute values: "&", "<", ">" and
/// the double quote as entities, characters XML does not allow as U+FFFD,
/// UTF-8.
void AppendXmlChar(std::string& out, char32_t c);
std::string XmlEscaped(std::string_view utf8);

/// A URL with every byte that a URL may not hold as it stands (blanks,
/// control bytes, `"<>\^`{|}` and bytes above 127) percent-encoded.
std::string UrlEncoded(std::string_view text);

/// One part of a URL's path (a file's name) with every byte but letters,
/// digits and "-._~!$()*+,;=@" percent-encoded: "#", "?", "%", "&", "/",
/// blanks and bytes above 127 included, so that a browser asks for exactly
/// these bytes whatever the page's character set.
std::string PathPartEncoded(std::string_view name);

/// The value an attribute holds in the DOM: "&amp;", "&lt;", "&gt;",
/// "&quot;", "&apos;" and numeric references ("&#233;", "&#xE9;") decoded,
/// the rest as it stands.
std::string HtmlAttributeValue(std::string_view html);

/// `link` made absolute against `base` (an absolute "scheme://host/..."
/// address ending in "/"): a link with a scheme stays, "//host/x" takes the
/// scheme, "/x" the scheme and host, anything else is appended to `base`.
std::string AbsoluteUrl(std::string_view base, std::string_view link);

/// A 64-bit FNV-1a hash of the bytes taken eight at a time (each a
/// little-endian number), the rest one at a time, as 16 lower-case hex
/// digits.
std::string HashHex(std::string_view bytes);

}  // namespace publisher
