// quilldex-publish: publishes a whole PCBoard board with corvine and
// quilldex, and makes the board's index and new-files pages.
#include <string_view>
#include <vector>

#include "common/textfile.h"
#include "publisher/options.h"
#include "publisher/process.h"
#include "publisher/publish.h"

int main(int argc, char** argv) {
  // A closed standard stream must not lend its number to a file opened later.
  textfile::KeepStandardStreamsOpen();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  const publisher::ParsedOptions parsed = publisher::ParseOptions(args);
  if (parsed.options.help) {
    publisher::WriteAll(1, publisher::UsageText());
    return 0;
  }
  if (!parsed.error.empty()) {
    publisher::WriteAll(2, "quilldex-publish: " + parsed.error +
                               "\nTry \"quilldex-publish -h\".\n");
    return publisher::kExitUsage;
  }
  try {
    return publisher::Publish(parsed.options);
  } catch (const textfile::RunEnd& end) {
    // A file of the board that could not be read: the text-file layer has
    // reported it on standard output.
    publisher::WriteAll(
        2, "quilldex-publish: stopped by an input/output failure\n");
    return 1;
  }
}
