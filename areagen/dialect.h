// The area generator's dialect of the text-file layer: every file it opens
// and every failure report it gives uses it.
#pragma once

#include "common/textfile.h"

namespace areagen {

inline constexpr textfile::Dialect kDialect = textfile::Dialect::kAreaGen;

}  // namespace areagen
