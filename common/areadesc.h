// Area description file (n.dat): the nine lines that tell the page generator
// about one file area. The area generator writes it, the page generator reads
// it.
#pragma once

#include <cstdint>
#include <string>

#include "common/textfile.h"

namespace areadesc {

struct AreaDesc {
  std::string file_list_path;          // line 1
  std::string page_title;              // line 2
  std::string background;              // line 3, "NOBACK" for none
  std::uint8_t reserved = 0;           // line 4, read and not used
  std::string page_file_name;          // line 5, such as 3.htm
  std::string download_prefix;         // line 6
  std::string back_link_text;          // line 7
  std::string back_link_address;       // line 8
  std::uint8_t header_line_count = 0;  // line 9

  bool operator==(const AreaDesc&) const = default;
};

/// Reads the nine lines from an open file: text lines cut at 255 characters,
/// number lines modulo 256. Missing lines read as empty or 0; a number line
/// without a number is "Invalid input". Lines after the ninth are ignored.
AreaDesc Read(textfile::TextFile& file);

/// Writes the nine lines, each ended by CR LF, numbers in decimal, nothing
/// after line 9.
void Write(textfile::TextFile& file, const AreaDesc& desc);

}  // namespace areadesc
