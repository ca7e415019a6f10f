// Area description file: the nine lines written straight into the buffer.
#include "common/areadesc.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace areadesc {

void Write(textfile::TextFile& file, const AreaDesc& desc) {
  constexpr std::size_t kNumberLine = 3 + 2;  // up to 255, and CR LF
  std::size_t size = 0;
  ForEachLine(
      desc, [&size](const std::string& text) { size += text.size() + 2; },
      [&size](std::uint8_t) { size += kNumberLine; });
  char* const start = file.Reserve(size);
  char* out = start;
  ForEachLine(
      desc,
      [&out](const std::string& text) {
        out = std::copy(text.begin(), text.end(), out);
        *out++ = '\r';
        *out++ = '\n';
      },
      [&out](std::uint8_t value) {
        out = std::to_chars(out, out + 3, value).ptr;
        *out++ = '\r';
        *out++ = '\n';
      });
  file.Commit(static_cast<std::size_t>(out - start));
}

}  // namespace areadesc
