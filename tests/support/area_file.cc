// The area files of the tests.
#include "tests/support/area_file.h"

#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/lines.h"

namespace areadesc {

// Builds the byte content of test area files and directory list records, and prints an area
// description on one line, its fields split by bars. The two one-byte fields are cast to unsigned
// so that they print as numbers, not as characters.
void PrintTo(const AreaDesc& desc, std::ostream* os) {
  *os << "{" << desc.file_list_path << " | " << desc.page_title << " | "
      << desc.background << " | " << static_cast<unsigned>(desc.reserved)
      << " | " << desc.page_file_name << " | " << desc.download_prefix << " | "
      << desc.back_link_text << " | " << desc.back_link_address << " | "
      << static_cast<unsigned>(desc.header_line_count) << "}";
}

}  // namespace areadesc

namespace testsupport {

std::string AreaFile::Bytes() const {
  return CrLfLines({listing, title, background, reserved, page, download_prefix,
                    back_link_text, back_link_address, header_lines});
}

std::string DirListRecord(std::string_view path, std::string_view title) {
  // resize cuts as well as pads, so the title starts at byte 60 even after a longer path, and the
  // record is 96 bytes whatever the title's length.
  std::string record(path);
  record.resize(60, ' ');
  record += title;
  record.resize(96, ' ');
  return record;
}

}  // namespace testsupport
