// The page background, put into the body start line of the page template.
#pragma once

#include <string>
#include <string_view>

namespace pagegen {

/// The background value that means "no background".
inline constexpr std::string_view kNoBackground = "NOBACK";

/// Inserts `background` in front of the last two characters of `body_line`,
/// which a template ends with `"">` so the background lands between the
/// quotes. A body line of two characters or fewer gets the background in
/// front of it. "NOBACK" (exactly, upper case) leaves the line unchanged, as
/// an empty background does. The result is never cut.
std::string InsertBackground(std::string_view body_line,
                             std::string_view background);

}  // namespace pagegen
