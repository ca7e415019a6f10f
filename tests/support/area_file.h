// Test fixtures of the area generator's files: directory list records, and
// area descriptions that test failures print line by line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "common/areadesc.h"

namespace areadesc {

// Shows an area description as its nine lines when an expectation fails.
inline void PrintTo(const AreaDesc& desc, std::ostream* os) {
  *os << "{" << desc.file_list_path << " | " << desc.page_title << " | "
      << desc.background << " | " << static_cast<unsigned>(desc.reserved)
      << " | " << desc.page_file_name << " | " << desc.download_prefix << " | "
      << desc.back_link_text << " | " << desc.back_link_address << " | "
      << static_cast<unsigned>(desc.header_line_count) << "}";
}

}  // namespace areadesc

namespace areatest {

/// A 96-byte directory list record as PCBoard writes it: the file list path
/// in bytes 0-29 and the description in 60-94, both padded with blanks.
inline std::string DirListRecord(std::string_view path,
                                 std::string_view title) {
  std::string record(path);
  record.resize(60, ' ');
  record += title;
  record.resize(96, ' ');
  return record;
}

}  // namespace areatest
