// The file name, size and date of a table row in their HTML forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "pagegen/bytemap.h"
#include "pagegen/codepage.h"

namespace pagegen {

/// Replaces every "&", "<", ">" and double quote by its entity reference
/// ("&amp;", "&lt;", "&gt;", "&quot;"); every other byte is kept, or in a
/// code page written as its character there, as descriptions are. Listings
/// come from uploaders, so a name, size or date may hold any of them.
std::string EscapeHtml(std::string_view text,
                       CodePage code_page = CodePage::kClassic);
void AppendEscapedHtml(std::string& out, std::string_view text,
                       CodePage code_page = CodePage::kClassic);

/// The name with A-Z lower-cased (nothing else changes case, accented letters
/// included), then HTML-escaped: "R&D.ZIP" gives "r&amp;d.zip".
std::string LowerCaseName(std::string_view name,
                          CodePage code_page = CodePage::kClassic);
void AppendLowerCaseName(std::string& out, std::string_view name,
                         CodePage code_page = CodePage::kClassic);

/// The name with a-z upper-cased, then HTML-escaped, so the entities stay in
/// lower case: "Read&Me.Zip" gives "READ&amp;ME.ZIP".
std::string UpperCaseName(std::string_view name,
                          CodePage code_page = CodePage::kClassic);
void AppendUpperCaseName(std::string& out, std::string_view name,
                         CodePage code_page = CodePage::kClassic);

/// Room that the Write forms below may use for a text of `size` bytes.
inline constexpr std::size_t HtmlRoom(std::size_t size) {
  return bytemap::Room(size);
}
/// The same three, written to `out`, which has HtmlRoom(text.size()) bytes;
/// each gives the end of what it wrote. The bytes behind the text are read
/// with textfile::Bounds::kPadded.
char* WriteEscapedHtml(char* out, std::string_view text, CodePage code_page,
                       textfile::Bounds bounds);
char* WriteLowerCaseName(char* out, std::string_view name, CodePage code_page,
                         textfile::Bounds bounds);
char* WriteUpperCaseName(char* out, std::string_view name, CodePage code_page,
                         textfile::Bounds bounds);

}  // namespace pagegen
