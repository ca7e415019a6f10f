// Planning the run and making the work folder ready.
#include "publisher/run/plan.h"

#include <algorithm>

#include "common/platform.h"
#include "common/platform_console.h"
#include "common/platform_process.h"
#include "pagegen/pagelayout.h"
#include "publisher/board/host_names.h"
#include "publisher/files/archive_reading.h"
#include "publisher/files/file_work.h"
#include "publisher/files/program_path.h"
#include "publisher/run/due_areas.h"
#include "publisher/run/stopped_pages.h"
#include "publisher/run/web_mark.h"

namespace publisher {

namespace {

bool IsRegularFile(const std::string& path) {
  const platform::EntryInfo entry = platform::Inspect(path, true);
  return entry.error == 0 && entry.kind == platform::Kind::kFile;
}

// What `path` is, or the end of the run when it cannot be looked at for
// another reason than its absence: a failing disk is no wrong command line.
std::optional<EarlyEnd> LookAt(const std::string& path,
                               platform::EntryInfo& entry) {
  entry = platform::Inspect(path, true);
  if (entry.error == 0 || platform::IsNotFound(entry.error)) {
    return std::nullopt;
  }
  return FailureEnd(CallFailure("look at", path, entry.error).words);
}

// The folder with its links resolved; for one not made yet, as written.
std::string ResolvedFolder(const std::string& path) {
  const std::string real = platform::RealPath(path);
  return real.empty() ? path : real;
}

// The extra environment of both programs: the drive map, every folder
// absolute (quilldex runs in a folder of its area's own, and a folder
// counts from the work folder), and for quilldex the code page.
void SetChildEnvironment(Settings& settings) {
  for (std::size_t i = 0; i < settings.drives.folders.size(); ++i) {
    std::string& folder = settings.drives.folders[i];
    if (folder.empty()) continue;
    folder = platform::AbsolutePath(folder);
    settings.corvine_env.push_back(settings.drives.variables[i] + "=" + folder);
  }
  settings.quilldex_env = settings.corvine_env;
  if (!settings.options.code_page.empty()) {
    settings.quilldex_env.push_back(std::string(pagegen::kCodePageVariable) +
                                    "=" + settings.options.code_page);
  }
  // Every row gets its id, which the board pages link to, and a big area
  // its pages.
  settings.quilldex_env.push_back(std::string(pagegen::kRowIdsVariable) + "=1");
  settings.quilldex_env.push_back(
      std::string(pagegen::kRowsPerPageVariable) + "=" +
      std::to_string(settings.options.rows_per_page));
}

// Drives, code page and assets of the command line, checked.
std::optional<EarlyEnd> TakeNames(Settings& settings) {
  Options& options = settings.options;
  if (!options.bin_dir.empty())
    options.bin_dir = platform::AbsolutePath(options.bin_dir);
  if (!options.web_root.empty()) {
    options.web_root = platform::AbsolutePath(options.web_root);
  }
  for (auto& [letter, folder] : options.drives) {
    if (!platform::IsFolder(folder)) {
      return UsageEnd("-d " + std::string(1, letter) + "=" + folder +
                      ": no folder " + folder);
    }
    folder = platform::AbsolutePath(folder);
  }
  settings.drives = BoardDrives(options.drives);
  if (options.file_pages && !FilePagesMissing().empty()) {
    return UsageEnd("--file-pages: " + std::string(FilePagesMissing()));
  }
  // A host folder counts from where the caller stands; a DOS path ("C:\FILES")
  // is found through the drive map as DIR.LST's folders are.
  const std::string& root = options.files_root;
  if (!root.empty() && !(root.size() >= 2 && root[1] == ':')) {
    options.files_root = platform::AbsolutePath(root);
  }
  // The code page quilldex will use: -u, else QUILLDEX_CODEPAGE as it is.
  const char* value =
      options.code_page.empty()
          ? platform::Environment(pagegen::kCodePageVariable.data())
          : options.code_page.c_str();
  const std::optional<pagegen::CodePage> code_page = pagegen::CodePageOf(value);
  if (!code_page) return UsageEnd(pagegen::BadCodePageText(value));
  settings.code_page = *code_page;
  for (std::string& asset : options.assets) {
    asset = platform::AbsolutePath(asset);
    if (!IsRegularFile(asset)) return UsageEnd("asset " + asset + " not found");
  }
  return std::nullopt;
}

// The configuration file, the work folder and the web root, checked.
std::optional<EarlyEnd> TakeFolders(Settings& settings) {
  const Options& options = settings.options;
  const Result<std::string> config =
      FindBoardName(options.config, settings.drives);
  if (!config.ok()) return FailureEnd(config.failure());
  platform::EntryInfo entry;
  if (std::optional<EarlyEnd> failed = LookAt(*config, entry)) return failed;
  if (entry.error != 0 || entry.kind != platform::Kind::kFile) {
    return UsageEnd("configuration file " + options.config + " not found");
  }
  settings.config = platform::AbsolutePath(*config);
  settings.work = platform::AbsolutePath(options.out_dir);
  if (std::optional<EarlyEnd> failed = LookAt(settings.work, entry)) {
    return failed;
  }
  if (entry.error != 0 || entry.kind != platform::Kind::kFolder) {
    return UsageEnd("no work folder " + settings.work +
                    " (-o names a folder that must exist)");
  }
  settings.web_root = !options.web_root.empty();
  settings.live = settings.web_root ? options.web_root : settings.work;
  if (settings.web_root &&
      platform::IsSameOrInside(ResolvedFolder(settings.work),
                               ResolvedFolder(options.web_root))) {
    return UsageEnd("the web root " + options.web_root +
                    " must not hold the work folder " + settings.work +
                    ": the work files would be served");
  }
  // corvine names its argument in its messages: kept short when it can be.
  settings.config_arg =
      options.out_dir == "." ? options.config : settings.config;
  settings.state = settings.work + "/" + std::string(kStateFolder);
  return std::nullopt;
}

// Removes what killed publishes left in `folder`: their temporary folders
// and the copies they were putting live.
void RemoveLeftovers(const std::string& folder, bool state,
                     std::vector<std::string>& notes) {
  const platform::FolderListing listing = platform::ListFolder(folder);
  if (listing.error != 0) {
    if (!platform::IsNotFound(listing.error)) {
      notes.push_back(CallFailure("list", folder, listing.error).words);
    }
    return;
  }
  const std::string old_temp = std::string(kStateFolder) + "-";
  // Notes of published areas without their mark: a publish that removed the
  // mark was stopped before the notes were gone.
  const bool marked = std::find(listing.names.begin(), listing.names.end(),
                                kDueMark) != listing.names.end();
  for (const std::string& name : listing.names) {
    const bool left =
        state ? name != "lock" && name != "sql" && name != "files" &&
                    name != "search" && name != kDueMark &&
                    name != kBoardIdFile && (name != kDoneNotes || !marked)
              : IsTemporaryName(name) || (name.starts_with(old_temp) &&
                                          name.size() == old_temp.size() + 6);
    if (!left) continue;
    if (Status removed = RemoveTree(folder + "/" + name); !removed.ok()) {
      notes.push_back(removed.failure() + " (left by an earlier publish)");
    }
  }
}

}  // namespace

EarlyEnd UsageEnd(std::string line) { return {2, {std::move(line)}, true, {}}; }

EarlyEnd FailureEnd(std::string line) {
  return {1, {std::move(line)}, false, {}};
}

std::string FindProgram(std::string_view name, const std::string& bin_dir) {
  const std::string file = platform::ProgramFileName(name);
  if (!bin_dir.empty()) {
    const std::string path = bin_dir + "/" + file;
    return platform::IsRunnable(path) ? path : std::string();
  }
  const std::string own = platform::OwnProgramFolder();
  if (!own.empty() && platform::IsRunnable(own + "/" + file)) {
    return own + "/" + file;
  }
  return ProgramInPath(file);
}

Plan PlanRun(const Options& options) {
  Plan plan;
  Settings settings;
  settings.options = options;
  if (std::optional<EarlyEnd> end = TakeNames(settings)) {
    plan.end = std::move(*end);
    return plan;
  }
  if (std::optional<EarlyEnd> end = TakeFolders(settings)) {
    plan.end = std::move(*end);
    return plan;
  }
  if (const int entered = platform::EnterFolder(settings.work); entered != 0) {
    plan.end = FailureEnd(
        CallFailure("enter the work folder", settings.work, entered).words);
    return plan;
  }
  SetChildEnvironment(settings);
  plan.settings = std::move(settings);
  return plan;
}

std::optional<EarlyEnd> PrepareWork(const Settings& settings,
                                    Prepared& prepared) {
  prepared.quilldex = FindProgram("quilldex", settings.options.bin_dir);
  if (prepared.quilldex.empty()) {
    return UsageEnd(
        "cannot find the program quilldex (give its folder with -b)");
  }
  if (settings.web_root) {
    if (Status made = MakeFolders(settings.live); !made.ok()) {
      return FailureEnd(made.failure());
    }
  }
  if (Status made = MakeFolders(settings.state); !made.ok()) {
    return FailureEnd(made.failure());
  }
  LockOutcome locked =
      TakeBoardLock(settings.state + "/lock", settings.options.wait_seconds);
  if (locked.busy) {
    const std::string process = locked.holder.empty()
                                    ? std::string()
                                    : " (process " + locked.holder + ")";
    return EarlyEnd{
        2,
        {"another quilldex-publish is running on " + settings.work + process},
        false,
        {}};
  }
  if (!locked.failure.empty()) return FailureEnd(locked.failure);
  prepared.lock = std::move(locked.lock);
  prepared.new_permissions = platform::NewFilePermissions();
  // Before the temporary folders go: a stopped publish's staged pages wait
  // in its own.
  for (std::string& line :
       FinishStoppedPages(settings.state, LiveMode{prepared.new_permissions})) {
    prepared.notes.push_back(std::move(line));
  }
  RemoveLeftovers(settings.state, true, prepared.notes);
  RemoveLeftovers(settings.work, false, prepared.notes);
  if (settings.web_root) {
    // One web root, one board: a web root another board publishes into is
    // never written, not even to clean it.
    const Result<std::string> id = BoardId(settings.state);
    if (!id.ok()) return FailureEnd(id.failure());
    if (Status marked = MarkWebRoot(settings.live, *id); !marked.ok()) {
      return FailureEnd(marked.failure());
    }
    RemoveLeftovers(settings.live, false, prepared.notes);
  }
  const Result<std::string> temp = MakeTempFolder(settings.state + "/run-");
  if (!temp.ok()) return FailureEnd(temp.failure());
  prepared.temp = *temp;
  return std::nullopt;
}

Settings ReadyToRun(Settings planned, const Prepared& prepared) {
  planned.quilldex = prepared.quilldex;
  planned.temp = prepared.temp;
  planned.mode.new_permissions = prepared.new_permissions;
  return planned;
}

}  // namespace publisher
