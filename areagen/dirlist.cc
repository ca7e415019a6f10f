// Directory list reader: record by record, one area description file each.
#include "areagen/dirlist.h"

#include <array>
#include <charconv>
#include <cstring>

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

// ConvertField's text, as a view into the field. Fields are padded with
// blanks and hold no control bytes, so both ends are found eight bytes at a
// time and only the last few bytes are looked at one by one.
std::string_view FieldText(std::string_view field) {
  // A CR or LF left inside the field would end its line of the area
  // description file early and move every later line down: the page
  // generator would then take some other text of the record as the page
  // file name and write its page over that file. So a line end ends the
  // field as a NUL does.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t end = 0;
  for (; end + 8 <= field.size(); end += 8) {
    std::uint64_t word;
    std::memcpy(&word, field.data() + end, 8);
    // A byte below 32 sets its high bit here (NUL, CR and LF are such bytes).
    if (((word - kOnes * 32) & ~word & kHighBits) != 0) break;
  }
  while (end < field.size() && field[end] != '\0' && field[end] != '\r' &&
         field[end] != '\n') {
    ++end;
  }
  for (; end >= 8; end -= 8) {
    std::uint64_t word;
    std::memcpy(&word, field.data() + end - 8, 8);
    if (word != kOnes * ' ') break;
  }
  while (end > 0 && IsTrailingJunk(field[end - 1])) --end;
  return field.substr(0, end);
}

// The digits of an area number, without leading zeros.
struct Digits {
  char text[24];
  std::size_t size;
};
Digits DigitsOf(std::uint64_t number) {
  Digits digits;
  digits.size = static_cast<std::size_t>(
      std::to_chars(digits.text, digits.text + 20, number).ptr - digits.text);
  return digits;
}

// `digits` followed by `suffix`, into `text` (its storage is reused).
void AssignNumbered(std::string& text, const Digits& digits,
                    std::string_view suffix) {
  text.resize(digits.size + suffix.size());
  std::memcpy(text.data(), digits.text, digits.size);
  std::memcpy(text.data() + digits.size, suffix.data(), suffix.size());
}

// The area description of a record as far as the configuration gives it:
// lines 3, 4 and 6 to 9.
areadesc::AreaDesc SharedLines(const Config& config) {
  areadesc::AreaDesc desc;
  desc.background = config.background;
  desc.reserved = config.reserved;
  desc.download_prefix = config.download_prefix;
  desc.back_link_text = config.back_link_text;
  desc.back_link_address = config.back_link_address;
  desc.header_line_count = config.header_line_count;
  return desc;
}

// Lines 1, 2 and 5, those of the record and its number.
void TakeRecord(areadesc::AreaDesc& desc, std::string_view record,
                const Digits& number) {
  desc.file_list_path.assign(
      FieldText(record.substr(kPathOffset, kPathLength)));
  desc.page_title.assign(
      FieldText(record.substr(kDescriptionOffset, kDescriptionLength)));
  AssignNumbered(desc.page_file_name, number, ".htm");
}

}  // namespace

std::string ConvertField(std::string_view field) {
  return std::string(FieldText(field));
}

std::string AreaFileName(std::uint64_t number) {
  std::string name;
  AssignNumbered(name, DigitsOf(number), ".dat");
  return name;
}

areadesc::AreaDesc AreaDescOf(std::string_view record, std::uint64_t number,
                              const Config& config) {
  areadesc::AreaDesc desc = SharedLines(config);
  TakeRecord(desc, record, DigitsOf(number));
  return desc;
}

void WriteAreaDescriptions(std::string_view dir_list_path, const Config& config,
                           const dosname::DriveMap& drives) {
  textfile::TextFile dir_list = textfile::TextFile::OpenForReading(
      dir_list_path, kDialect, drives, "the directory list");
  const std::uint64_t record_count = dir_list.Size() / kRecordSize;
  std::array<char, kRecordSize> record;
  // One description and one name, their storage reused from area to area:
  // a board of thousands of areas spends its time on little else.
  areadesc::AreaDesc desc = SharedLines(config);
  std::string name;
  for (std::uint64_t number = 1; number <= record_count; ++number) {
    dir_list.ReadRecord(record.data(), record.size());
    const Digits digits = DigitsOf(number);
    TakeRecord(desc, std::string_view(record.data(), record.size()), digits);
    AssignNumbered(name, digits, ".dat");
    textfile::TextFile area = textfile::TextFile::Create(
        name, kDialect, dosname::kNoDrives, "the area description file");
    areadesc::Write(area, desc);
    area.Close();
  }
  dir_list.Close();
}

}  // namespace areagen
