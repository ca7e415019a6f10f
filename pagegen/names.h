// The file name, size and date of a table row in their HTML forms.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace pagegen
