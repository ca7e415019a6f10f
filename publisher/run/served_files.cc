// The files the served pages need besides the pages.
#include "publisher/run/served_files.h"

#include <map>

#include "common/platform.h"
#include "pagegen/background.h"
#include "publisher/files/file_work.h"
#include "publisher/files/put_live.h"

namespace publisher {

std::string WorkFileAsset(const Settings& settings, const Board& board) {
  for (const std::string& asset : settings.options.assets) {
    const platform::EntryInfo entry = platform::Inspect(asset, true);
    if (entry.error == 0 && board.work_files.contains(entry.id)) {
      return "--asset " + asset +
             " is a work file of the board: work files never go into the web "
             "root";
    }
  }
  return {};
}

std::vector<std::string> CopyServedFiles(const Settings& settings,
                                         const Board& board) {
  // Each background by the name its pages give it, and the file found for
  // it as the programs find names.
  std::map<std::string, std::string> backgrounds;
  for (const BoardArea& area : board.areas) {
    const std::string& background = area.file.desc.background;
    if (area.file.state != AreaFileState::kWhole ||
        background == pagegen::kNoBackground || !IsInsideName(background)) {
      continue;
    }
    const std::string name = CleanName(background);
    const Result<std::string> found = FindBoardName(name, dosname::kNoDrives);
    if (!found.ok()) continue;
    const platform::EntryInfo entry = platform::Inspect(*found, true);
    if (entry.error == 0 && entry.kind == platform::Kind::kFile &&
        !board.work_files.contains(entry.id)) {
      backgrounds.emplace(name, *found);
    }
  }
  std::vector<std::string> failures;
  for (const auto& [name, found] : backgrounds) {
    const Status copied = CopyLive(found, {settings.live, name}, settings.mode);
    if (!copied.ok()) failures.push_back(copied.failure());
  }
  for (const std::string& asset : settings.options.assets) {
    const std::string base = asset.substr(asset.rfind('/') + 1);
    const Status copied = CopyLive(asset, {settings.live, base}, settings.mode);
    if (!copied.ok()) failures.push_back(copied.failure());
  }
  return failures;
}

}  // namespace publisher
