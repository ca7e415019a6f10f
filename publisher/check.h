// The board check: reads the configuration, DIR.LST and every listing once,
// writes nothing, and reports per area what would go wrong on its page.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/dosname.h"
#include "publisher/options.h"

namespace publisher {

/// What the check finds in one listing, line by line, given its header-line
/// count: header lines with an entry's shape (files the page would hide),
/// lines after the header that become rows without being files, lines with
/// bytes above 127 (only when `code_page_known` is false), and names listed
/// twice (A-Z compared ignoring case). Each finding is one line of text.
class ListingCheck {
 public:
  ListingCheck(int header_lines, bool code_page_known);
  void Line(std::string_view line);
  std::vector<std::string> Findings() const;

 private:
  int header_lines_;
  bool code_page_known_;
  long number_ = 0;
  long high_byte_lines_ = 0, first_high_byte_line_ = 0;
  std::vector<std::string> findings_;
  std::map<std::string, long> names_;  // upper case name: first line
};

/// Titles go into the pages as HTML: a title with & < > or " needs a look.
bool HasHtmlSpecial(std::string_view text);

/// Runs the check of the board of `config` (relative paths from the current
/// folder) and gives the exit status: 0 clean, 1 with findings. With the
/// code page known (-u or QUILLDEX_CODEPAGE), bytes above 127 are none.
int CheckBoard(const std::string& config, const Options& options,
               const dosname::DriveMap& drives, bool code_page_known);

}  // namespace publisher
