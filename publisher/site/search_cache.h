// Each area's prepared search files (search_prepare.h) kept in the state
// folder (search/N, N the area's number) from one publish to the next, so
// that a publish after one upload prepares only the area that changed and
// takes the others as they were. A kept file names the key of what it was
// prepared from (every byte PrepareSearchArea reads) and ends with a hash
// of all before it: a file of another key, cut short or damaged is not
// used, and the area is prepared again and its file replaced (a new file
// renamed over it, so that a publish killed while writing leaves the old
// file or the new one, or a temporary name, which the next one removes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pagegen/codepage.h"
#include "publisher/site/search.h"
#include "publisher/site/search_prepare.h"

namespace publisher {

/// The key of what PrepareSearchArea makes of `area` in `code_page`.
/// Pure text.
std::string PreparedKey(const SearchArea& area, pagegen::CodePage code_page);

/// `prepared` as a kept file holds it, under `key`. Pure text.
std::string PreparedText(const PreparedSearchArea& prepared,
                         std::string_view key);

/// The prepared files `text` holds; nothing when it is not whole and as
/// PreparedText writes it, or was made under another key. Pure text.
std::optional<PreparedSearchArea> ParsePrepared(std::string_view text,
                                                std::string_view key);

/// The key a kept file was made under, when it is whole and as
/// PreparedText writes it; else nothing. Pure text.
std::optional<std::string> KeyOfPrepared(std::string_view text);

/// PrepareSearchArea, taken from the kept file `path` when that holds it
/// under the area's key, else made and kept there (a failure to keep it is
/// not one of the publish: the next publish prepares the area again).
PreparedSearchArea PrepareKept(const SearchArea& area,
                               pagegen::CodePage code_page,
                               const std::string& path);

/// Removes the temporary files a killed publish left in `folder`.
void RemoveKeptLeftovers(const std::string& folder);

}  // namespace publisher
