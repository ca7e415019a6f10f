// The folder an area runs quilldex in.
#include "publisher/areafolder.h"

#include "common/platform.h"
#include "publisher/livefiles.h"

namespace publisher {

namespace {

// Leading ".." parts of a relative listing path: how far it climbs.
std::size_t ClimbOf(const std::string& listing) {
  std::size_t climb = 0;
  std::string_view rest = listing;
  while (rest == ".." || rest.starts_with("../")) {
    ++climb;
    rest.remove_prefix(std::min<std::size_t>(3, rest.size()));
  }
  return climb;
}

// A host name that counts from the current folder: the listing's folder is
// then the work folder's, which the area's folder links to.
bool IsRelative(std::string_view host) {
  const bool drive =
      platform::BackslashSeparates() && host.size() >= 2 && host[1] == ':';
  return !host.empty() && !host.starts_with("/") && !drive;
}

// `link` stands for `target`: a link, else a copy.
Status Place(const std::string& target, const std::string& link) {
  if (platform::MakeLink(target, link) == 0) return Status::Ok();
  return CopyWithTime(target, link);
}

// The listing alone, under the folders of its path, where a folder cannot
// be linked whole.
Status PlaceListingFile(const std::string& found, const std::string& at) {
  const std::size_t slash = at.find_last_of('/');
  if (const Status made = MakeFolders(at.substr(0, slash)); !made.ok()) {
    return made;
  }
  return Place(found, at);
}

// The first part of the listing path (after its ".." parts), standing for
// that part of the work folder (or of the folder above it).
Status PlaceListing(const Settings& settings, const Board& board,
                    const BoardArea& area, const AreaFolder& made) {
  const std::string listing = WithSlashes(
      dosname::MapName(area.file.desc.file_list_path, settings.drives));
  if (!IsRelative(listing)) return Status::Ok();
  const std::size_t climb = ClimbOf(listing);
  const std::string rest = listing.substr(std::min(climb * 3, listing.size()));
  const std::string first = rest.substr(0, rest.find('/'));
  if (first.empty() || first == ".") return Status::Ok();
  std::string base = settings.work;
  for (std::size_t i = 0; i < climb; ++i) base += "/..";
  base = platform::AbsolutePath(base);
  const std::string on_disk =
      climb == 0 ? board.work_names.Find(first)
                 : FolderNames(platform::ListFolder(base).names).Find(first);
  // A listing that is not there is quilldex's to report.
  if (on_disk.empty()) return Status::Ok();
  if (platform::LinksFolders() &&
      platform::MakeLink(base + "/" + on_disk, made.root + "/" + first) == 0) {
    return Status::Ok();
  }
  if (first == rest) return Place(base + "/" + on_disk, made.root + "/" + rest);
  const Result<std::string> found =
      FindBoardName(base + "/" + rest, dosname::kNoDrives);
  if (!found.ok()) return found.status();
  const platform::EntryInfo entry = platform::Inspect(*found, true);
  if (entry.error != 0 || entry.kind != platform::Kind::kFile) {
    return Status::Ok();
  }
  return PlaceListingFile(*found, made.root + "/" + rest);
}

// The work folder's templates and run log, under the names quilldex asks for.
Status PlaceWorkFiles(const Settings& settings, const Board& board,
                      const std::string& folder) {
  const std::pair<std::string_view, const std::string*> inputs[] = {
      {"quilldex.cfg", &board.page_template},
      {"include.cfg", &board.footer},
      {"header.dat", &board.legacy_template}};
  for (const auto& [name, found] : inputs) {
    if (found->empty()) continue;
    const Status placed =
        Place(settings.work + "/" + *found, folder + "/" + std::string(name));
    if (!placed.ok()) return placed;
  }
  // The run log only ever as a link: quilldex appends through it, creating
  // it when the work folder has none. Where no link can be made, quilldex
  // begins one of the area's folder's own.
  const std::string run_log =
      settings.work + "/" +
      (board.run_log.empty() ? std::string("error.txt") : board.run_log);
  platform::MakeLink(run_log, folder + "/error.txt");
  return Status::Ok();
}

}  // namespace

Result<AreaFolder> MakeAreaFolder(const Settings& settings, const Board& board,
                                  const BoardArea& area) {
  AreaFolder made;
  made.root = settings.temp + "/" + std::to_string(area.number);
  made.folder = made.root;
  const std::size_t climb = ClimbOf(WithSlashes(
      dosname::MapName(area.file.desc.file_list_path, settings.drives)));
  for (std::size_t i = 0; i < climb; ++i) made.folder += "/up";
  if (const Status folders = MakeFolders(made.folder); !folders.ok()) {
    return Failure{folders.failure()};
  }
  const std::string dat = made.folder + "/" + area.dat;
  Status placed = WriteNewFile(dat, area.file.bytes);
  if (placed.ok()) {
    const int timed =
        platform::SetExactModificationTimeOf(dat, area.file.modified);
    if (timed != 0) placed = CallFailure("set the time of", dat, timed);
  }
  if (placed.ok()) placed = PlaceWorkFiles(settings, board, made.folder);
  if (placed.ok()) placed = PlaceListing(settings, board, area, made);
  const std::string page = WithSlashes(area.file.desc.page_file_name);
  if (placed.ok() && page.find('/') != std::string::npos) {
    placed = MakeFolders(made.folder + "/" + page.substr(0, page.rfind('/')));
  }
  if (!placed.ok()) return Failure{placed.failure()};
  return made;
}

Status AppendRunLog(const AreaFolder& folder, const Board& board) {
  const std::string own = folder.folder + "/error.txt";
  const platform::EntryInfo entry = platform::Inspect(own, false);
  if (entry.error != 0 || entry.kind != platform::Kind::kFile) {
    return Status::Ok();
  }
  const std::string run_log =
      board.run_log.empty() ? std::string("error.txt") : board.run_log;
  // A hard link is the work folder's run log itself: appended to itself, it
  // would grow for ever. A run log that cannot be looked at is none to
  // append to.
  const platform::EntryInfo work = platform::Inspect(run_log, true);
  if (work.error != 0 && !platform::IsNotFound(work.error)) {
    return CallFailure("look at", run_log, work.error);
  }
  if (work.error == 0 && work.id == entry.id) return Status::Ok();
  return AppendWhole(own, run_log, "error.txt");
}

}  // namespace publisher
