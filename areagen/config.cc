// CORVINE's configuration file: seven lines, read in order.
#include "areagen/config.h"

#include "areagen/dialect.h"

namespace areagen {
namespace {

std::uint8_t LowByte(std::uint32_t value) {
  return static_cast<std::uint8_t>(value & 0xFFu);
}

}  // namespace

Config ReadConfig(textfile::TextFile& file) {
  Config config;
  file.ReadLine(config.dir_list_path);
  file.ReadLine(config.background);
  config.reserved = LowByte(file.ReadNumberLine("reserved number"));
  file.ReadLine(config.download_prefix);
  file.ReadLine(config.back_link_text);
  file.ReadLine(config.back_link_address);
  config.header_line_count = LowByte(file.ReadNumberLine("header-line count"));
  return config;
}

Config ReadConfigFile(std::string_view name, const dosname::DriveMap& drives) {
  textfile::TextFile file = textfile::TextFile::OpenForReading(
      name, kDialect, drives, "the configuration file");
  Config config = ReadConfig(file);
  file.Close();
  return config;
}

}  // namespace areagen
