// Directory list reader: record by record, one area description file each.
#include "areagen/dirlist.h"

#include <array>

#include "areagen/dialect.h"
#include "common/textfile.h"

namespace areagen {
namespace {

constexpr std::size_t kPathOffset = 0;
constexpr std::size_t kPathLength = 30;
constexpr std::size_t kDescriptionOffset = 60;
constexpr std::size_t kDescriptionLength = 35;

bool IsTrailingJunk(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

}  // namespace

std::string ConvertField(std::string_view field) {
  // A CR or LF left inside the field would end its line of the area
  // description file early and move every later line down: the page
  // generator would then take some other text of the record as the page
  // file name and write its page over that file. So a line end ends the
  // field as a NUL does.
  field = field.substr(0, field.find_first_of(std::string_view("\0\r\n", 3)));
  while (!field.empty() && IsTrailingJunk(field.back())) field.remove_suffix(1);
  return std::string(field);
}

std::string AreaFileName(std::uint64_t number) {
  return std::to_string(number) + ".dat";
}

areadesc::AreaDesc AreaDescOf(std::string_view record, std::uint64_t number,
                              const Config& config) {
  areadesc::AreaDesc desc;
  desc.file_list_path = ConvertField(record.substr(kPathOffset, kPathLength));
  desc.page_title =
      ConvertField(record.substr(kDescriptionOffset, kDescriptionLength));
  desc.background = config.background;
  desc.reserved = config.reserved;
  desc.page_file_name = std::to_string(number) + ".htm";
  desc.download_prefix = config.download_prefix;
  desc.back_link_text = config.back_link_text;
  desc.back_link_address = config.back_link_address;
  desc.header_line_count = config.header_line_count;
  return desc;
}

void WriteAreaDescriptions(std::string_view dir_list_path, const Config& config,
                           const dosname::DriveMap& drives) {
  textfile::TextFile dir_list = textfile::TextFile::OpenForReading(
      dir_list_path, kDialect, drives, "the directory list");
  const std::uint64_t record_count = dir_list.Size() / kRecordSize;
  std::array<char, kRecordSize> record;
  for (std::uint64_t number = 1; number <= record_count; ++number) {
    dir_list.ReadRecord(record.data(), record.size());
    textfile::TextFile area = textfile::TextFile::Create(
        AreaFileName(number), kDialect, dosname::kNoDrives,
        "the area description file");
    areadesc::Write(
        area, AreaDescOf(std::string_view(record.data(), record.size()), number,
                         config));
    area.Close();
  }
  dir_list.Close();
}

}  // namespace areagen
