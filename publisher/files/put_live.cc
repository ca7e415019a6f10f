// Files put live: in one step, with the mode a served file needs, never
// through a link.
#include "publisher/files/put_live.h"

#include "common/platform.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

// The folders of `to.name` under `to.folder`, made when missing and never
// followed when one is a link.
Status MakeLiveFolders(const LiveName& to) {
  std::size_t slash = to.name.find('/');
  while (slash != std::string::npos) {
    const std::string folder = to.folder + "/" + to.name.substr(0, slash);
    const platform::EntryInfo entry = platform::Inspect(folder, false);
    if (entry.error != 0 && platform::IsNotFound(entry.error)) {
      // Another thread putting a page live in the same folder may make it
      // first: a folder there now is as good.
      const int made = platform::MakeFolder(folder);
      if (made != 0 &&
          !(platform::IsAlreadyThere(made) &&
            platform::Inspect(folder, false).kind == platform::Kind::kFolder)) {
        return CallFailure("make the folder", folder, made);
      }
    } else if (entry.error != 0) {
      return CallFailure("look at", folder, entry.error);
    } else if (entry.kind != platform::Kind::kFolder) {
      return Failure{"cannot put " + to.name + " live: " + folder +
                     " is no folder (a link there is never followed)"};
    }
    slash = to.name.find('/', slash + 1);
  }
  return Status::Ok();
}

// The permission bits for the live file: those of the file it replaces.
Result<unsigned> LivePermissions(const LiveName& to, LiveMode mode) {
  const platform::EntryInfo entry = platform::Inspect(to.Path(), false);
  if (entry.error != 0) {
    if (platform::IsNotFound(entry.error)) return mode.new_permissions;
    return CallFailure("look at", to.Path(), entry.error);
  }
  if (entry.kind == platform::Kind::kFolder) {
    return Failure{"cannot put " + to.name + " live in " + to.folder +
                   ": a folder has that name"};
  }
  // A link is replaced itself: the new file gets a new file's mode.
  if (entry.kind == platform::Kind::kLink) return mode.new_permissions;
  return entry.permissions;
}

// Renames `from` over the live file, with its permission bits set first.
Status RenameLive(const std::string& from, const LiveName& to,
                  unsigned permissions) {
  const int set = platform::SetPermissions(from, permissions);
  if (set != 0) return CallFailure("set the mode of", from, set);
  const int renamed = platform::Replace(from, to.Path());
  if (renamed != 0) {
    return CallFailure("put " + to.name + " live in", to.folder, renamed);
  }
  return Status::Ok();
}

// A copy of `from` beside the live file, renamed over it.
Status CopyOver(const std::string& from, const LiveName& to,
                unsigned permissions) {
  const Result<std::string> temp =
      CopyToTemporary(from, to.folder, BaseName(to.name));
  if (!temp.ok()) return temp.status();
  Status renamed = RenameLive(*temp, to, permissions);
  if (!renamed.ok()) platform::RemoveFile(*temp);
  return renamed;
}

}  // namespace

Status PutLive(const std::string& from, const LiveName& to, LiveMode mode) {
  if (Status folders = MakeLiveFolders(to); !folders.ok()) {
    return folders;
  }
  const Result<unsigned> permissions = LivePermissions(to, mode);
  if (!permissions.ok()) return permissions.status();
  if (const int set = platform::SetPermissions(from, *permissions); set != 0) {
    return CallFailure("set the mode of", from, set);
  }
  const int renamed = platform::Replace(from, to.Path());
  if (renamed == 0) return Status::Ok();
  if (!platform::IsCrossDevice(renamed)) {
    return CallFailure("put " + to.name + " live in", to.folder, renamed);
  }
  Status copied = CopyOver(from, to, *permissions);
  if (copied.ok()) platform::RemoveFile(from);
  return copied;
}

Status PutBytesLive(std::string_view bytes, const LiveName& to, LiveMode mode) {
  if (Status folders = MakeLiveFolders(to); !folders.ok()) {
    return folders;
  }
  const Result<unsigned> permissions = LivePermissions(to, mode);
  if (!permissions.ok()) return permissions.status();
  const std::string path = to.Path();
  const std::string folder = path.substr(0, path.rfind('/'));
  // A page that is not there yet is made whole under its name, with one
  // change to the folder instead of a temporary name's two.
  if (!platform::EntryExists(path) &&
      platform::MakeWholeNewFile(folder, path, bytes, *permissions)) {
    return Status::Ok();
  }
  const Result<std::string> temp =
      WriteTemporary(folder, BaseName(to.name), bytes);
  if (!temp.ok()) return temp.status();
  Status renamed = RenameLive(*temp, to, *permissions);
  if (!renamed.ok()) platform::RemoveFile(*temp);
  return renamed;
}

Status CopyLive(const std::string& from, const LiveName& to, LiveMode mode) {
  if (Status folders = MakeLiveFolders(to); !folders.ok()) {
    return folders;
  }
  const Result<unsigned> permissions = LivePermissions(to, mode);
  if (!permissions.ok()) return permissions.status();
  return CopyOver(from, to, *permissions);
}

}  // namespace publisher
