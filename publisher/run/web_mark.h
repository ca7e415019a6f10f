// One web root, one board: the board keeps an id of its own in its state
// folder, and the web root it publishes into carries that id as its mark
// (kWebRootMark). A random id, never a path: the mark tells nothing of
// where the board lives, and a board moved to another folder keeps it.
#pragma once

#include <string>

#include "publisher/files/result.h"

namespace publisher {

/// The board's id from the file "board-id" in the state folder `state`,
/// made (32 random hexadecimal digits) when the board has none yet.
Result<std::string> BoardId(const std::string& state);

/// Marks the web root `web_root` as the board `id`'s, when it carries no
/// mark yet. A Failure when another board's mark is there (or a mark that
/// is no plain file): the publish must not go on.
Status MarkWebRoot(const std::string& web_root, const std::string& id);

/// The name of the board's id in its state folder.
inline constexpr std::string_view kBoardIdFile = "board-id";

}  // namespace publisher
