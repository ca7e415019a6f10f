// What the publisher is asked to do: every option of its command line, as
// given (the names made absolute once the run is planned).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "publisher/board/host_names.h"

namespace publisher {

/// The day that the new files count back from, and how it was chosen.
enum class NewSinceMode { kToday, kNewest, kDate };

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
  int rows_per_page = 1000;                  // --rows-per-page, 0: one page
  int areas_per_page = 1000;                 // --areas-per-page, 0: one page
  int new_files_per_page = 500;  // --new-files-per-page, 0: one page
  std::string files_url;         // --files-url, without a "/" at its end
  std::string files_root;        // --files-root, as given
  bool file_pages = false;       // --file-pages
  std::string config;            // CONFIG
  bool noforce = false;
  bool sql = false;
};

}  // namespace publisher
