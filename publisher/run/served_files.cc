// The files the served pages need besides the pages.
#include "publisher/run/served_files.h"

#include <map>
#include <set>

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

namespace {

// The file the programs find for a background's name, looked up once per
// publish: a plain name in the work folder's listing, a longer one as the
// programs find names. Empty when it is not there.
std::string FindBackground(const Board& board, const std::string& name) {
  if (name.find('/') == std::string::npos) return board.work_names.Find(name);
  const Result<std::string> found = FindBoardName(name, dosname::kNoDrives);
  if (!found.ok() || !platform::EntryExists(*found)) return {};
  return *found;
}

// True when what `found` leads to, every link on its way resolved, lies
// inside the work folder (`work_real`, its links resolved too).
bool LeadsInside(const std::string& found, const std::string& work_real) {
  const std::string real = platform::RealPath(found);
  return !real.empty() && platform::IsSameOrInside(real, work_real);
}

}  // namespace

std::vector<std::string> CopyServedFiles(const Settings& settings,
                                         const Board& board) {
  // Each background by the name its pages give it, and the file found for
  // it as the programs find names; each name looked at once.
  std::map<std::string, std::string> backgrounds;
  std::set<std::string> looked;
  std::vector<std::string> failures;
  const std::string work_real = platform::RealPath(settings.work);
  for (const BoardArea& area : board.areas) {
    const std::string& background = area.file.desc.background;
    if (area.file.state != AreaFileState::kWhole ||
        background == pagegen::kNoBackground || !IsInsideName(background)) {
      continue;
    }
    std::string name = CleanName(background);
    if (!looked.insert(name).second) continue;
    const std::string found = FindBackground(board, name);
    if (found.empty()) continue;
    const platform::EntryInfo entry = platform::Inspect(found, true);
    if (entry.error != 0 || entry.kind != platform::Kind::kFile ||
        board.work_files.contains(entry.id)) {
      continue;
    }
    // The board's files name what it serves: none of them may reach out.
    if (!LeadsInside(found, work_real)) {
      failures.push_back("the background " + name +
                         " is a link leading outside the work folder: not "
                         "copied into the web root");
      continue;
    }
    backgrounds.emplace(std::move(name), found);
  }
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
