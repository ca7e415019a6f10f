// CORVINE's configuration file: seven lines, read in order.
#include "areagen/config.h"

#include "areagen/dialect.h"

namespace areagen {

Config ReadConfigFile(std::string_view name, const dosname::DriveMap& drives) {
  textfile::TextFile file = textfile::TextFile::OpenForReading(
      name, kDialect, drives, "the configuration file");
  Config config = ReadConfig(file);
  file.Close();
  return config;
}

}  // namespace areagen
