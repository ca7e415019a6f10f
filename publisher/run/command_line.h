// The publisher's command line: one table of options, from which both the
// parser and the usage text are made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "publisher/board/options.h"

namespace publisher {

/// The options of the command line, or the reason they are wrong. Options
/// may stand before and after CONFIG; the words noforce and sql count in any
/// letter case; any other word is refused.
struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is right
};
ParsedOptions ParseOptions(const std::vector<std::string_view>& args);

/// The help text of "-h".
std::string UsageText();

/// The text of "--version": "quilldex-publish (quilldex) 1.5".
std::string VersionText();

}  // namespace publisher
