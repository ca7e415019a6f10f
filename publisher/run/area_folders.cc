// The folders areas run quilldex in.
#include "publisher/run/area_folders.h"

#include <algorithm>

#include "common/platform.h"
#include "publisher/files/file_work.h"
#include "publisher/files/page_parts.h"
#include "publisher/files/put_live.h"
#include "publisher/run/header_count.h"

namespace publisher {

// What an area's listing needs in its folder: the first part of its path
// standing for that part of the work folder (or of a folder above it), as a
// link to a folder, or where folders cannot be linked the listing file
// alone under the folders of its path.
struct ListingLink {
  std::size_t climb = 0;  // ".." parts in front
  std::string name;       // what to make, from the folder's root; empty: none
  std::string target;     // what it stands for
  std::string base;       // the folder its path counts from, absolute
  std::string rest;       // the path after the ".." parts
};

namespace {

// The area file as the area's copy holds it: with --files-url, line 6 the
// prefix of the area's download folder.
std::string CopyBytes(const BoardArea& area) {
  if (!area.download_prefix) return area.file.bytes;
  areadesc::AreaDesc desc = area.file.desc;
  desc.download_prefix = *area.download_prefix;
  return AreaFileText(desc);
}

// Leading ".." parts of a relative listing path: how far it climbs.
std::size_t ClimbOf(std::string_view listing) {
  std::size_t climb = 0;
  while (listing == ".." || listing.starts_with("../")) {
    ++climb;
    listing.remove_prefix(std::min<std::size_t>(3, listing.size()));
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

// The listing path on the host, "/" between its parts.
std::string ListingHost(const Settings& settings, const BoardArea& area) {
  return WithSlashes(
      dosname::MapName(area.file.desc.file_list_path, settings.drives));
}

// The folder a listing path that climbs `climb` folders counts from.
std::string ClimbedFolder(const Settings& settings, std::size_t climb) {
  std::string base = settings.work;
  for (std::size_t i = 0; i < climb; ++i) base += "/..";
  return platform::AbsolutePath(base);
}

Result<ListingLink> ListingLinkOf(const Settings& settings, const Board& board,
                                  const ClimbedNames& climbed,
                                  const BoardArea& area) {
  ListingLink link;
  const std::string host = ListingHost(settings, area);
  if (!IsRelative(host)) return link;
  link.climb = ClimbOf(host);
  link.rest = host.substr(std::min(link.climb * 3, host.size()));
  const std::string first = link.rest.substr(0, link.rest.find('/'));
  if (first.empty() || first == ".") return link;
  link.base = ClimbedFolder(settings, link.climb);
  const auto listed = climbed.find(link.base);
  const std::string on_disk = link.climb == 0 ? board.work_names.Find(first)
                              : listed != climbed.end()
                                  ? listed->second.Find(first)
                                  : std::string();
  // A listing that is not there is quilldex's to report.
  if (on_disk.empty()) return link;
  if (platform::LinksFolders() || first == link.rest) {
    link.name = first;
    link.target = link.base + "/" + on_disk;
    return link;
  }
  const Result<std::string> found =
      FindBoardName(link.base + "/" + link.rest, dosname::kNoDrives);
  if (!found.ok()) return Failure{found.failure()};
  const platform::EntryInfo entry = platform::Inspect(*found, true);
  if (entry.error == 0 && entry.kind == platform::Kind::kFile) {
    link.name = link.rest;
    link.target = *found;
  }
  return link;
}

// Makes the link under `root`: what it made, by name and target.
Result<std::pair<std::string, std::string>> PlaceLink(const ListingLink& link,
                                                      const std::string& root) {
  if (link.name.empty()) return std::pair<std::string, std::string>();
  if (platform::MakeLink(link.target, root + "/" + link.name) == 0) {
    return std::pair(link.name, link.target);
  }
  // A file system without symbolic links: the listing file alone.
  std::string name = link.name, target = link.target;
  if (link.name != link.rest) {
    const Result<std::string> found =
        FindBoardName(link.base + "/" + link.rest, dosname::kNoDrives);
    if (!found.ok()) return Failure{found.failure()};
    name = link.rest;
    target = *found;
  }
  const std::string at = root + "/" + name;
  if (Status made = MakeFolders(at.substr(0, at.find_last_of('/')));
      !made.ok()) {
    return Failure{made.failure()};
  }
  if (Status placed = Place(target, at); !placed.ok()) {
    return Failure{placed.failure()};
  }
  return std::pair(name, target);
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
    Status placed =
        Place(settings.work + "/" + *found, folder + "/" + std::string(name));
    if (!placed.ok()) return placed;
  }
  // The run log only ever as a link: quilldex appends through it, creating
  // it when the work folder has none. Where no link can be made, quilldex
  // begins one of the area's folder's own (AppendRunLog).
  const std::string run_log = settings.work + "/" + RunLogName(board);
  platform::MakeLink(run_log, folder + "/error.txt");
  return Status::Ok();
}

// The name under which a shared folder keeps the file of its last copy.
constexpr std::string_view kSpareCopy = ".area-file";

// Removes a file that may not be there.
Status RemoveIfThere(const std::string& path) {
  const int removed = platform::RemoveFile(path);
  if (removed == 0 || platform::IsNotFound(removed)) return Status::Ok();
  return CallFailure("remove", path, removed);
}

}  // namespace

AreaFolders::AreaFolders(const Settings& settings, const Board& board,
                         int slots)
    : settings_(settings), board_(board) {
  slots_.resize(static_cast<std::size_t>(std::max(slots, 1)));
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].folder = settings.temp + "/slot-" + std::to_string(i + 1);
  }
  // The folders above the work folder that listing paths climb to, each
  // listed once, whatever the number of areas in them.
  for (const BoardArea& area : board.areas) {
    if (area.file.state != AreaFileState::kWhole) continue;
    const std::string host = ListingHost(settings, area);
    const std::size_t climb = ClimbOf(host);
    if (!IsRelative(host) || climb == 0) continue;
    const std::string base = ClimbedFolder(settings, climb);
    if (!climbed_.contains(base)) {
      climbed_.emplace(base, FolderNames(platform::ListFolder(base).names));
    }
  }
}

Status AreaFolders::PlaceCopy(const BoardArea& area, const std::string& folder,
                              bool reuse) {
  const std::string page = WithSlashes(area.file.desc.page_file_name);
  if (page.find('/') != std::string::npos) {
    Status made = MakeFolders(folder + "/" + page.substr(0, page.rfind('/')));
    if (!made.ok()) return made;
  }
  const std::string dat = folder + "/" + area.dat;
  // A shared folder keeps the file of its last copy: written over and
  // renamed, it needs no new file for every area, which on a board of
  // thousands of areas costs the file system more than all the rest.
  const std::string spare = folder + "/" + std::string(kSpareCopy);
  const bool spare_there = reuse && platform::Inspect(spare, false).error == 0;
  const std::string bytes = CopyBytes(area);
  Status written =
      spare_there ? WriteOver(spare, bytes) : WriteNewFile(dat, bytes);
  if (written.ok() && spare_there) {
    if (const int renamed = platform::RenameNoReplace(spare, dat);
        renamed != 0) {
      written = CallFailure("rename the copy of", area.dat, renamed);
    }
  }
  if (!written.ok()) return written;
  const int timed =
      platform::SetExactModificationTimeOf(dat, area.file.modified);
  if (timed != 0) return CallFailure("set the time of", dat, timed);
  return Status::Ok();
}

Result<AreaFolder> AreaFolders::Own(const BoardArea& area,
                                    const ListingLink& link) {
  AreaFolder made;
  made.root = settings_.temp + "/area-" + std::to_string(area.number);
  made.folder = made.root;
  for (std::size_t i = 0; i < link.climb; ++i) made.folder += "/up";
  Status placed = MakeFolders(made.folder);
  if (placed.ok()) placed = PlaceWorkFiles(settings_, board_, made.folder);
  if (!placed.ok()) return Failure{placed.failure()};
  const auto linked = PlaceLink(link, made.root);
  if (!linked.ok()) return Failure{linked.failure()};
  if (Status copied = PlaceCopy(area, made.folder, false); !copied.ok()) {
    return Failure{copied.failure()};
  }
  return made;
}

Result<AreaFolder> AreaFolders::Take(const BoardArea& area) {
  const Result<ListingLink> link =
      ListingLinkOf(settings_, board_, climbed_, area);
  if (!link.ok()) return Failure{link.failure()};
  if (link->climb > 0 || !board_.legacy_template.empty()) {
    return Own(area, *link);
  }
  const std::optional<std::size_t> index = Reserve(*link);
  if (!index) return Own(area, *link);
  Slot& slot = slots_[*index];
  Result<AreaFolder> ready = Prepare(slot, *link, area);
  if (!ready.ok()) {
    const std::lock_guard lock(mutex_);
    slot.busy = false;
    return ready;
  }
  ready->slot = static_cast<int>(*index);
  return ready;
}

std::optional<std::size_t> AreaFolders::Reserve(const ListingLink& link) {
  // Only a free slot is looked into: a busy one is its area's to change.
  const auto fits = [&](const Slot& slot) {
    if (slot.busy) return false;
    const auto linked = slot.links.find(link.name);
    return link.name.empty() || linked == slot.links.end() ||
           linked->second == link.target;
  };
  const std::lock_guard lock(mutex_);
  const auto free = std::find_if(slots_.begin(), slots_.end(), fits);
  if (free == slots_.end()) return std::nullopt;
  free->busy = true;
  return static_cast<std::size_t>(free - slots_.begin());
}

Result<AreaFolder> AreaFolders::Prepare(Slot& slot, const ListingLink& link,
                                        const BoardArea& area) {
  if (!slot.made) {
    Status made = MakeFolders(slot.folder);
    if (made.ok()) made = PlaceWorkFiles(settings_, board_, slot.folder);
    if (!made.ok()) return Failure{made.failure()};
    slot.made = true;
  }
  if (!link.name.empty() && !slot.links.contains(link.name)) {
    const auto linked = PlaceLink(link, slot.folder);
    if (!linked.ok()) return Failure{linked.failure()};
    // What was made: the link itself, or where links cannot be made the
    // listing file alone, which serves no other listing of that folder.
    slot.links.insert(*linked);
  }
  if (Status copied = PlaceCopy(area, slot.folder, true); !copied.ok()) {
    RemoveIfThere(slot.folder + "/" + area.dat);
    return Failure{copied.failure()};
  }
  AreaFolder folder;
  folder.folder = slot.folder;
  return folder;
}

Status AreaFolders::Give(const AreaFolder& folder, const BoardArea& area) {
  if (folder.slot < 0) {
    return RemoveTree(folder.root);
  }
  // The copy of the area file waits for the next area; what quilldex made
  // in the folder goes: the page and pcboard.sql where they did not go
  // live, and a run log of its own where none could be linked.
  const std::string dat = folder.folder + "/" + area.dat;
  Status status = Status::Ok();
  if (const int kept = platform::RenameNoReplace(
          dat, folder.folder + "/" + std::string(kSpareCopy));
      kept != 0 && !platform::IsNotFound(kept)) {
    status = RemoveIfThere(dat);
  }
  for (const std::string& name : {WithSlashes(area.file.desc.page_file_name),
                                  std::string("pcboard.sql")}) {
    if (name == "pcboard.sql" && !settings_.options.sql) continue;
    if (name != "pcboard.sql" && folder.page_gone) continue;
    Status removed = RemoveIfThere(folder.folder + "/" + name);
    if (status.ok()) status = removed;
  }
  // The later pages of an area in pages, where they did not go live.
  if (!folder.page_gone) {
    Status removed = RemovePagesAfter(
        folder.folder, WithSlashes(area.file.desc.page_file_name), 1);
    if (status.ok()) status = removed;
  }
  const std::string log = folder.folder + "/error.txt";
  const platform::EntryInfo own = platform::Inspect(log, false);
  const platform::EntryInfo work = platform::Inspect(RunLogName(board_), true);
  if (own.error == 0 && own.kind == platform::Kind::kFile &&
      (work.error != 0 || work.id != own.id)) {
    Status removed = RemoveIfThere(log);
    if (status.ok()) status = removed;
  }
  // A folder that could not be cleaned serves no other area.
  if (status.ok()) {
    const std::lock_guard lock(mutex_);
    slots_[static_cast<std::size_t>(folder.slot)].busy = false;
  }
  return status;
}

Status AppendRunLog(const AreaFolder& folder, const Board& board) {
  const std::string own = folder.folder + "/error.txt";
  const platform::EntryInfo entry = platform::Inspect(own, false);
  if (entry.error != 0 || entry.kind != platform::Kind::kFile) {
    return Status::Ok();
  }
  const std::string run_log = RunLogName(board);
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
