// The board's icon: favicon.ico, which browsers ask the web root for on
// every site, and the head line that names it on the publisher's pages. A
// web root with no favicon.ico answers that request with a 404, which the
// browser logs as an error of the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "publisher/files/result.h"

namespace publisher {

/// The publisher's icon: a 16 by 16 icon file (one 32-bit image with its
/// alpha), a page on a dark square.
std::string FaviconBytes();

/// `<link rel="icon" type="image/x-icon" href="PREFIXfavicon.ico">`, the
/// line of a page `prefix` ("", "../../") below the web root.
std::string FaviconLine(std::string_view prefix);

/// Which icon the template's head lines name: none (no link whose rel says
/// "icon", letter case ignored), favicon.ico beside the page (the name of
/// the publisher's icon, so the publisher still puts one there where there
/// is none), or another.
enum class IconNamed { kNone, kOurs, kOther };
IconNamed IconNamedBy(const std::vector<std::string>& head_lines);

/// Puts the publisher's icon into `folder` as favicon.ico unless something
/// has that name there already: a sysop's icon (or a link, or the icon of
/// an earlier publish) is never replaced. Written beside it and given the
/// name in one step, never over a file that came in the meantime. Gives
/// whether it was written, or the failure.
Result<bool> PlaceFavicon(const std::string& folder);

}  // namespace publisher
