// Area description file: the nine lines written straight into the buffer.
#include "common/areadesc.h"

#include <charconv>
#include <cstring>
#include <string>

namespace areadesc {

void Write(textfile::TextFile& file, const AreaDesc& desc) {
  constexpr std::size_t kNumberLine = 3 + 2;  // up to 255, and CR LF
  const std::string* const texts[] = {
      &desc.file_list_path,   &desc.page_title,      &desc.background,
      &desc.page_file_name,   &desc.download_prefix, &desc.back_link_text,
      &desc.back_link_address};
  std::size_t size = 2 * kNumberLine;
  for (const std::string* text : texts) size += text->size() + 2;
  char* const start = file.Reserve(size);
  char* out = start;
  const auto line = [&out](const std::string& text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = '\r';
    *out++ = '\n';
  };
  const auto number = [&out](std::uint8_t value) {
    out = std::to_chars(out, out + 3, value).ptr;
    *out++ = '\r';
    *out++ = '\n';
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
  file.Commit(static_cast<std::size_t>(out - start));
}

}  // namespace areadesc
