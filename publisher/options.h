// The publisher's command line: one table of options, from which both the
// parser and the usage text are made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "publisher/boardnames.h"
#include "publisher/boardpages.h"

namespace publisher {

enum class CorvineMode { kAuto, kAlways, kNever };
enum class HeaderMode { kConfig, kAuto };

struct Options {
  bool help = false;                              // -h, --help
  bool version = false;                           // --version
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
  int wait_seconds = 0;                      // --wait
  bool sql_append = false;                   // --sql-append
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

/// The text of "--version": "quilldex-publish (quilldex) 1.5".
std::string VersionText();

}  // namespace publisher
