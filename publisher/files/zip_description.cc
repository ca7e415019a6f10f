// The FILE_ID.DIZ of an old ZIP, by unzip.
#include "publisher/files/zip_description.h"

#include "common/platform_process.h"
#include "publisher/files/program_path.h"

namespace publisher {

std::string FindUnzip() {
  return ProgramInPath(platform::ProgramFileName("unzip"));
}

void TakeZipDescription(const std::string& unzip, const std::string& path,
                        ArchiveContents& contents) {
  if (contents.undecoded_description.empty()) return;
  const std::string name =
      "FILE_ID.DIZ not shown: compressed with " + contents.undecoded_method;
  if (unzip.empty()) {
    contents.notes.push_back(name + ", which needs unzip");
    return;
  }
  // -p: the member's bytes as they are, to the standard output; -C: the
  // name matched as DOS matches it. One byte over the limit says the text
  // was longer.
  platform::ChildCommand command;
  command.program = unzip;
  command.args = {"-p", "-C", path, contents.undecoded_description};
  const platform::ChildEnd end = platform::RunChildWithin(
      command, {kUnzipMilliseconds, kLargestDescription + 1});
  if (end.stopped && end.output.size() > kLargestDescription) {
    contents.description = end.output.substr(0, kLargestDescription);
    contents.notes.push_back("the description is cut at 64 KB");
  } else if (end.stopped) {
    contents.notes.push_back(name + ": unzip took longer than " +
                             std::to_string(kUnzipMilliseconds / 1000) +
                             " seconds");
  } else if (end.exit_code != 0 || end.output.empty()) {
    contents.notes.push_back(name + ": unzip could not read it (exit code " +
                             std::to_string(end.exit_code) + ")");
  } else {
    contents.description = end.output;
  }
  contents.undecoded_description.clear();
  contents.undecoded_method.clear();
}

}  // namespace publisher
