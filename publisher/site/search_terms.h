// The text forms of the search pieces: how the board's text is folded into
// the words a query is matched against, and how lists of file numbers are
// written. Pure text: nothing here touches a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pagegen/codepage.h"
#include "publisher/site/text_forms.h"

namespace publisher {

/// How one kind of the board's text (names or descriptions) in one code
/// page reads for the search: per byte the character a page shows for it,
/// and its search letter (FoldForSearch of that character).
struct SearchBytes {
  std::array<char32_t, 256> shown{};
  std::array<unsigned char, 256> letter{};
};

/// The table of `kind` in `code_page`, made once.
const SearchBytes& SearchBytesOf(BoardTextKind kind,
                                 pagegen::CodePage code_page);

/// The letter a shown character stands for in a search word: an accented
/// letter as its plain letter (FoldedLetter), then in lower case (A-Z and
/// the Latin-1 capitals); 0 for a character that is no letter or digit,
/// which separates words. Latin-1 letters without a plain letter (U+00DF
/// to U+00FF but U+00F7) stay letters of their own.
unsigned char FoldForSearch(char32_t shown);

/// Appends the search words of `bytes` (a run of word letters each) to
/// `words`, a word of more than 48 letters cut there.
void AppendSearchWords(std::string_view bytes, const SearchBytes& table,
                       std::vector<std::string>& words);

/// The same for text given as the characters it shows.
void AppendSearchWords(std::u32string_view shown,
                       std::vector<std::string>& words);

/// A number as search pieces write it: five bits a character, the most
/// significant first, each but the last from "WXYZa-z-_", the last from
/// "0-9A-V". Every character is safe inside a JavaScript string.
void AppendPieceNumber(std::string& out, std::uint64_t value);

/// A number in base 36 ("0-9a-z"), as a record writes sizes and days
/// (JavaScript's parseInt(text, 36) reads it back).
void AppendBase36(std::string& out, std::uint64_t value);

/// `text` as a JavaScript string in double quotes (AppendJsChar; a line
/// end as \n).
void AppendJsString(std::string& out, std::u32string_view text);

/// A character of a record inside a JavaScript string in double quotes:
/// as AppendJsChar, but U+0080 to U+00FF as "\\xHH", two bytes shorter.
void AppendPieceChar(std::string& out, char32_t c);

/// The same for a search word, one byte a Latin-1 character.
void AppendJsWord(std::string& out, std::string_view word);

}  // namespace publisher
