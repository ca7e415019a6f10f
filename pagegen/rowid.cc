// Row ids: the anchor of each file's row, made from the file name alone.
#include "pagegen/rowid.h"

namespace pagegen {

namespace {

bool KeptAsItIs(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '_' || byte == '.';
}

}  // namespace

std::string RowId(std::string_view name) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string id = "f-";
  id.reserve(id.size() + 3 * name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') {
      id += static_cast<char>(byte - 'a' + 'A');
    } else if (KeptAsItIs(byte)) {
      id += c;
    } else {
      id += ':';
      id += kHexDigits[byte >> 4];
      id += kHexDigits[byte & 15];
    }
  }
  return id;
}

std::string OccurrenceId(std::string_view row_id, std::uint64_t occurrence) {
  std::string id(row_id);
  if (occurrence > 1) id += ":N" + std::to_string(occurrence);
  return id;
}

std::string PageRowIds::Next(std::string_view name) {
  std::string id = RowId(name);
  const std::uint64_t occurrence = ++seen_[id];
  if (occurrence == 1) return id;
  return OccurrenceId(id, occurrence);
}

}  // namespace pagegen
