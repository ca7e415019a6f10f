// The page generator's dialect of the text-file layer: every file it opens
// and every failure report it gives uses it.
#pragma once

#include "common/textfile.h"

namespace pagegen {

inline constexpr textfile::Dialect kDialect = textfile::Dialect::kPageGen;

}  // namespace pagegen
