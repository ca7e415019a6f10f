// --headers auto.
#include "publisher/run/header_count.h"

#include "publisher/board/listings.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

// What areadesc::Write writes, gathered in a text.
struct TextWriter {
  std::string text;
  void Write(std::string_view part) { text.append(part); }
  void Write(unsigned number) { text += std::to_string(number); }
  // CR LF is spelled out, so the text has the same line ends on every platform.
  void WriteLineEnd() { text += "\r\n"; }
};

}  // namespace

std::string AreaFileText(const areadesc::AreaDesc& desc) {
  TextWriter writer;
  areadesc::Write(writer, desc);
  return writer.text;
}

Result<std::string> AdjustHeaderCount(BoardArea& area) {
  areadesc::AreaDesc& desc = area.file.desc;
  if (area.listing.empty()) return std::string();
  const Result<std::string> bytes = ReadWholeFile(area.listing, area.listing);
  if (!bytes.ok()) return std::string();
  const std::optional<int> count = CountHeaderLines(*bytes);
  if (!count || *count == desc.header_line_count) return std::string();
  const std::string note = area.dat + ": " + std::to_string(*count) +
                           " header lines (was " +
                           std::to_string(desc.header_line_count) + ")\n";
  // Changed on a copy, since desc refers into the area: when the replacement fails, the area in
  // memory still has its old count.
  areadesc::AreaDesc adjusted = desc;
  // With the entry sought among the first 256 lines, at most 255 stand before it, which just fits
  // the eight bits.
  adjusted.header_line_count = static_cast<std::uint8_t>(*count);
  std::string text = AreaFileText(adjusted);
  // With a new time, a listing from 12:00 and an area file from 11:00 rewritten at 12:05 would
  // pass for unchanged under noforce.
  const Status replaced =
      ReplaceContents(area.dat_path, text, area.file.modified);
  if (!replaced.ok()) return Failure{replaced.failure()};
  desc = adjusted;
  area.file.bytes = std::move(text);
  return note;
}

}  // namespace publisher
