// CORVINE's configuration file: the seven values that every area description
// file of a run shares, and the path of the directory list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/dosname.h"
#include "common/textfile.h"

namespace areagen {

struct Config {
  std::string dir_list_path;           // line 1
  std::string background;              // line 2
  std::uint8_t reserved = 0;           // line 3, modulo 256
  std::string download_prefix;         // line 4
  std::string back_link_text;          // line 5
  std::string back_link_address;       // line 6
  std::uint8_t header_line_count = 0;  // line 7, modulo 256
};

/// Reads the seven values from a file open for reading:
///  1. lines 1, 2, 4, 5 and 6 are text, taken exactly as they stand (blanks
///     kept, at most 255 characters, an empty line gives an empty value);
///  2. lines 3 and 7 are number lines of the area generator: line ends in
///     front are skipped, so an empty number line takes the next line's
///     word; a file with nothing left for one is "Invalid input";
///  3. only the low 8 bits of a number are kept (300 gives 44);
///  4. whatever follows line 7 is never read.
/// `file` is an open textfile::TextFile, or any reader with the same
/// ReadLine and ReadNumberLine (the publisher's).
template <typename Lines>
Config ReadConfig(Lines& file) {
  const auto low_byte = [](std::uint32_t value) {
    return static_cast<std::uint8_t>(value & 0xFFu);
  };
  Config config;
  file.ReadLine(config.dir_list_path);
  file.ReadLine(config.background);
  config.reserved = low_byte(file.ReadNumberLine("reserved number"));
  file.ReadLine(config.download_prefix);
  file.ReadLine(config.back_link_text);
  file.ReadLine(config.back_link_address);
  config.header_line_count = low_byte(file.ReadNumberLine("header-line count"));
  return config;
}

/// Opens the named file for reading only, reads the seven values and closes
/// it. A directory of that name is "Access denied".
Config ReadConfigFile(std::string_view name, const dosname::DriveMap& drives);

}  // namespace areagen
