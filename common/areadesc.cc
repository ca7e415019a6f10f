// Area description file: reading and writing its nine lines.
#include "common/areadesc.h"

namespace areadesc {

AreaDesc Read(textfile::TextFile& file) {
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

void Write(textfile::TextFile& file, const AreaDesc& desc) {
  const auto line = [&file](std::string_view text) {
    file.Write(text);
    file.WriteLineEnd();
  };
  const auto number = [&file](std::uint8_t value) {
    file.Write(static_cast<unsigned>(value));
    file.WriteLineEnd();
  };
  line(desc.file_list_path);
  line(desc.page_title);
  line(desc.background);
  number(desc.reserved);
  line(desc.page_file_name);
  line(desc.download_prefix);
  line(desc.back_link_text);
  line(desc.back_link_address);
  number(desc.header_line_count);
}

}  // namespace areadesc
