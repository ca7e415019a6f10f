// The publisher's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/boardpages.h"
#include "publisher/files.h"

namespace publisher {

enum class CorvineMode { kAuto, kAlways, kNever };
enum class HeaderMode { kConfig, kAuto };

struct Options {
  bool help = false;
  std::string bin_dir;                            // -b
  std::string out_dir = ".";                      // -o
  int jobs = 1;                                   // -j
  CorvineMode corvine = CorvineMode::kAuto;       // -c, -k
  std::string web_root;                           // -w
  std::vector<std::string> assets;                // --asset
  std::string title;                              // --title
  bool no_index = false;                          // --no-index
  int new_days = 30;                              // --new-days
  NewSinceMode new_since = NewSinceMode::kToday;  // --new-since
  long new_since_day = 0;  // --new-since YYYY-MM-DD, as a day count
  bool no_search = false;  // --no-search
  std::string site_url;    // --site-url, ending in "/"
  HeaderMode headers = HeaderMode::kConfig;  // --headers
  bool check = false;                        // --check
  DriveOptions drives;                       // -d LETTER=FOLDER
  std::string code_page;                     // -u 437|850
  std::string config;                        // CONFIG
  bool noforce = false;
  bool sql = false;
};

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

}  // namespace publisher
