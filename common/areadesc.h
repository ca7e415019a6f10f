// Area description file (n.dat): the nine lines that tell the page generator
// about one file area. The area generator writes it, the page generator reads
// it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

/// Reads the nine lines: text lines cut at 255 characters, number lines
/// modulo 256. Missing lines read as empty or 0; a number line without a
/// number is "Invalid input". Lines after the ninth are ignored. `file` is an
/// open textfile::TextFile, or any reader with the same ReadLine and
/// ReadNumberLine (the publisher's, which notes a failure and goes on).
template <typename Lines>
AreaDesc Read(Lines& file) {
  AreaDesc desc;
  file.ReadLine(desc.file_list_path);
  file.ReadLine(desc.page_title);
  file.ReadLine(desc.background);
  desc.reserved =
      static_cast<std::uint8_t>(file.ReadNumberLine("reserved number"));
  file.ReadLine(desc.page_file_name);
  file.ReadLine(desc.download_prefix);
  file.ReadLine(desc.back_link_text);
  file.ReadLine(desc.back_link_address);
  desc.header_line_count =
      static_cast<std::uint8_t>(file.ReadNumberLine("header-line count"));
  return desc;
}

/// Calls `text` for each text line of the nine and `number` for each number
/// line, in their order: what both forms of Write below write.
template <typename Text, typename Number>
void ForEachLine(const AreaDesc& desc, Text text, Number number) {
  text(desc.file_list_path);
  text(desc.page_title);
  text(desc.background);
  number(desc.reserved);
  text(desc.page_file_name);
  text(desc.download_prefix);
  text(desc.back_link_text);
  text(desc.back_link_address);
  number(desc.header_line_count);
}

/// Writes the nine lines, each ended by CR LF, numbers in decimal, nothing
/// after line 9. `file` is any writer with the same Write and WriteLineEnd
/// as textfile::TextFile (the publisher's, which makes a text); an open
/// TextFile takes the overload below.
template <typename Writer>
void Write(Writer& file, const AreaDesc& desc) {
  ForEachLine(
      desc,
      [&file](std::string_view text) {
        file.Write(text);
        file.WriteLineEnd();
      },
      [&file](std::uint8_t value) {
        file.Write(static_cast<unsigned>(value));
        file.WriteLineEnd();
      });
}

/// The same nine lines into an open file, put into its write buffer in one
/// piece: corvine writes one such file per area, thousands of them.
void Write(textfile::TextFile& file, const AreaDesc& desc);

}  // namespace areadesc
