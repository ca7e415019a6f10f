// corvine, when it is due: the area files written anew from DIR.LST.
#pragma once

#include <optional>

#include "publisher/run/plan.h"

namespace publisher {

/// Runs corvine on the configuration file in the work folder. The early
/// end of the publish when it cannot be found (2) or fails (1, with what it
/// said after its banner); nothing when it wrote the area files.
std::optional<EarlyEnd> RunCorvine(const Settings& settings);

}  // namespace publisher
