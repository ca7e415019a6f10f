// The download links of the last complete publish, kept in the state folder
// (files/links). With --files-url an area's links come from the address and
// the files root, not from its area file, so a noforce publish after either
// changed would keep pages whose links are stale: this says when.
#pragma once

#include <string>

#include "publisher/board/areas.h"
#include "publisher/board/settings.h"

namespace publisher {

/// What the links of this publish are made of: the address and the files
/// root, one a line; empty without --files-url.
std::string DownloadLinksText(const Settings& settings, const Board& board);

/// True when the links kept by the last complete publish are not this
/// publish's (kept none counts as empty).
bool DownloadLinksChanged(const Settings& settings, const Board& board);

/// Keeps this publish's links for the next (removes what was kept when
/// there are none), once every area is done.
Status KeepDownloadLinks(const Settings& settings, const Board& board);

}  // namespace publisher
