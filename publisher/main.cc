// quilldex-publish: publishes a whole PCBoard board with corvine and
// quilldex, and makes the board's index and new-files pages.
#include <string_view>
#include <vector>

#include "common/platform_console.h"
#include "publisher/run/command_line.h"
#include "publisher/run/publish.h"

int main(int argc, char** argv) {
  // A closed standard stream must not lend its number to a file opened later.
  platform::KeepStandardStreamsOpen();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  const publisher::ParsedOptions parsed = publisher::ParseOptions(args);
  if (parsed.options.help) {
    return platform::WriteAll(1, publisher::UsageText()) ? 0 : 1;
  }
  if (parsed.options.version) {
    return platform::WriteAll(1, publisher::VersionText()) ? 0 : 1;
  }
  if (!parsed.error.empty()) {
    platform::WriteAll(2, "quilldex-publish: " + parsed.error +
                              "\nTry \"quilldex-publish -h\".\n");
    return publisher::kExitUsage;
  }
  return publisher::Publish(parsed.options);
}
