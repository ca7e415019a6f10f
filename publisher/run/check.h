// The board check: reads the configuration, DIR.LST, every area file and
// every listing once, writes nothing, and reports per area what would go
// wrong on its page or in its run.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/board/settings.h"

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
  std::map<std::string, long> names_;  // dosname::CaseKey: first line
};

/// Titles go into the pages as HTML: a title with & < > or " needs a look.
bool HasHtmlSpecial(std::string_view text);

/// True when the bytes look like no listing at all: a NUL byte, or more
/// than one in ten of the first 64 KiB a control byte that no text file
/// holds.
bool LooksBinary(std::string_view bytes);

/// A text shown in a finding: at most 40 characters, in quotes, with
/// control bytes and bytes above 126 written as \xHH so that none hides.
std::string Shown(std::string_view text);

/// The report of the board check and its exit status: 0 clean, 1 with
/// findings. With the code page known (-u or QUILLDEX_CODEPAGE), bytes
/// above 127 are none.
struct CheckReport {
  std::string text;
  int exit_code = 0;
};
CheckReport CheckBoard(const Settings& settings);

}  // namespace publisher
