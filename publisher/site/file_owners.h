// Which areas a file of a download folder gets its page under when
// several areas share the folder: each area that lists it, else the first
// of them, so that every file on disk has a page and none is doubled by
// the sharing alone.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "publisher/board/download_folders.h"

namespace publisher {

/// For each of `folder.files`, the indices into `listed_keys` (one set of
/// dosname::CaseKey names per area sharing the folder, the first area
/// first) of the areas that list it, in that order; {0} for a file none
/// lists. The cost is the folder's and the listings', not their product.
std::vector<std::vector<std::size_t>> FilePageOwners(
    const FolderFiles& folder,
    const std::vector<std::set<std::string>>& listed_keys);

}  // namespace publisher
