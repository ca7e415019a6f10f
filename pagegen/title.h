// The page title in the page: plain text from the directory list, which the
// board shows as it stands, made safe for the description attribute and for
// the text of <title> and <h1>.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pagegen/codepage.h"

namespace pagegen {

/// Length of the reference that `text` begins with, from its "&" up to and
/// including its ";": an entity that HTML 4.01 defines ("&eacute;", "&amp;")
/// or a character reference ("&#233;", "&#xE9;"). 0 when `text` begins with
/// none: "&", "&;", "&x", "&foo;" and "&#;" are no references.
std::size_t ReferenceLength(std::string_view text);

/// The title as HTML text: "<", ">" and the double quote become "&lt;",
/// "&gt;" and "&quot;"; "&" becomes "&amp;" unless it begins a reference
/// (ReferenceLength), which an operator who wrote it by hand keeps. Every
/// other byte stands as it is, or in a code page becomes its character there
/// as in descriptions. "R&D <beta> Caf&eacute;" gives
/// "R&amp;D &lt;beta&gt; Caf&eacute;".
std::string TitleHtml(std::string_view title,
                      CodePage code_page = CodePage::kClassic);

}  // namespace pagegen
