// The publisher's own file work beside putting files live: new files,
// files written over or replaced whole, appends that keep whole statements,
// copies, temporary names and folders, over the platform's calls.
#include "publisher/files/file_work.h"

#include <algorithm>
#include <chrono>

#include "common/platform.h"
#include "common/platform_process.h"

namespace publisher {

namespace {

// Small helpers here hand back 0 or the host's error number, and the functions outside the unnamed
// namespace turn such a number into a Status or Result that says what was tried and on which path.
// New contents go into a name opened with kCreateNew, so a name already taken shows up as an error
// and its file stays as it was. Where the name is made up here, up to 100 are tried, going on only
// while the name is taken. ReplaceContents and CopyWithTime finish a temporary file, its
// modification time included, before a rename gives it its real name. No state is kept between
// calls.
constexpr std::string_view kTemporaryMark = ".new-";
// TemporaryName builds with this length and the mark above, and IsTemporaryName measures with
// them, so after a change to either one, temporary files left behind under the old form are no
// longer recognised.
constexpr std::size_t kSuffixLength = 6;

// Six letters and digits that differ from call to call: the clock, the
// process and the attempt, mixed.
std::string RandomSuffix(unsigned attempt) {
  std::uint64_t mix = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The process number goes into the upper half, so that two processes reading the same clock
  // value still start from different mixes.
  mix ^= static_cast<std::uint64_t>(platform::ProcessId()) << 32;
  // Adding one lets attempt 0 change the mix as well. The product may pass 64 bits, which for
  // unsigned numbers simply wraps.
  mix += (attempt + 1) * 0x9E3779B97F4A7C15ULL;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (std::size_t i = 0; i < kSuffixLength; ++i) {
    // The mix is stirred again before each character, so the six are not just neighbouring digits
    // of one number. The remainder by 36 fits the 26 letters and 10 digits of kLetters. Nothing
    // here proves a name free: that shows only when the file or folder is made.
    mix ^= mix >> 31;
    mix *= 0xBF58476D1CE4E5B9ULL;
    mix ^= mix >> 27;
    suffix += kLetters[mix % 36];
  }
  return suffix;
}

// Copies the bytes of the open file `from` to the end of the open file `to`.
int CopyBytes(platform::File from, platform::File to) {
  char block[64 * 1024];
  while (true) {
    const platform::Transfer got = platform::Read(from, block, sizeof block);
    if (got.error != 0) return got.error;
    // A read of no bytes without an error is the end of `from`, the one way this loop ends in
    // success.
    if (got.bytes == 0) return 0;
    std::size_t done = 0;
    // A write may take fewer bytes than it was given. If 65536 bytes were read and the first write
    // takes 40000, the next one starts at block + 40000 with 25536 left.
    while (done < got.bytes) {
      const platform::Transfer put =
          platform::Write(to, block + done, got.bytes - done);
      if (put.error != 0) return put.error;
      // A write that takes nothing yet reports no error would repeat forever, so it is counted as
      // a full disk.
      if (put.bytes == 0) return platform::DiskFullError();
      done += put.bytes;
    }
  }
}

// Writes all of `bytes` to the open file: 0, or the host's error.
int WriteAll(platform::File file, std::string_view bytes) {
  int error = 0;
  // Empty `bytes` never enter the loop and give 0 without a write. Short writes go on from `done`,
  // and a write of nothing counts as a full disk, as in CopyBytes.
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const platform::Transfer put =
        platform::Write(file, bytes.data() + done, bytes.size() - done);
    error = put.error != 0   ? put.error
            : put.bytes == 0 ? platform::DiskFullError()
                             : 0;
    done += put.bytes;
  }
  return error;
}

// The same, and the file closed.
int WriteAndClose(platform::File file, std::string_view bytes) {
  const int error = WriteAll(file, bytes);
  // The close comes even after a failed write, so the handle is not leaked. Its own error counts
  // too, since some file systems report a failed write only then, but an earlier write error is
  // the one given.
  const int closed = platform::Close(file);
  return error != 0 ? error : closed;
}

// Writes `bytes` as the new file `path`: 0, or the host's error, the file
// removed again unless the name was taken.
int WriteNew(const std::string& path, std::string_view bytes) {
  const platform::Opened out =
      platform::Open(path, platform::OpenMode::kCreateNew);
  // Nothing is removed here: when the open fails because the name is taken, the file there belongs
  // to someone else. Callers pass this error to IsAlreadyThere to tell that case from the others.
  if (out.file == platform::kNoFile) return out.error;
  const int error = WriteAndClose(out.file, bytes);
  // From here on the file is this call's own, so a part-written one can go. The write error is
  // returned whatever the removal gives.
  if (error != 0) platform::RemoveFile(path);
  return error;
}

// Cuts `path` back to `size` bytes, so that it holds what it held before a
// failed append: tried twice, as a disk that just filled up may take the
// second. 0 or the host's error.
int CutBack(const std::string& path, std::uint64_t size) {
  const platform::Opened file =
      platform::Open(path, platform::OpenMode::kAppend);
  if (file.file == platform::kNoFile) return file.error;
  int cut = platform::Truncate(file.file, size);
  if (cut != 0) cut = platform::Truncate(file.file, size);
  const int closed = platform::Close(file.file);
  // A failed cut outranks a failed close, and a second cut that worked wipes out the error of the
  // first.
  return cut != 0 ? cut : closed;
}

}  // namespace

std::string BaseName(std::string_view name) {
  // "a/b/n.htm" gives "n.htm", "n.htm" gives itself, and a name that ends in "/" gives an empty
  // string.
  const std::size_t slash = name.find_last_of('/');
  return std::string(slash == std::string_view::npos ? name
                                                     : name.substr(slash + 1));
}

std::string TemporaryName(const std::string& folder, std::string_view base,
                          unsigned attempt) {
  // Only the name is made, not the file: folder "x" and base "n.htm" give "x/.n.htm.new-" and six
  // characters. The leading dot and the mark are what IsTemporaryName looks for.
  return folder + "/." + std::string(base) + std::string(kTemporaryMark) +
         RandomSuffix(attempt);
}

Result<std::string> CopyToTemporary(const std::string& from,
                                    const std::string& folder,
                                    std::string_view base) {
  // The source is opened once for all attempts. A taken name is met before anything is read, so
  // the next attempt still copies from the first byte.
  const platform::Opened in = platform::Open(from, platform::OpenMode::kRead);
  if (in.file == platform::kNoFile) {
    return CallFailure("open", from, in.error);
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryName(folder, base, attempt);
    const platform::Opened out =
        platform::Open(temp, platform::OpenMode::kCreateNew);
    if (out.file == platform::kNoFile) {
      // Only a taken name is worth another try. Another error, such as a missing folder, would
      // come back for each name, so it ends the search at once.
      if (platform::IsAlreadyThere(out.error)) continue;
      platform::Close(in.file);
      return CallFailure("make a copy in", folder, out.error);
    }
    int error = CopyBytes(in.file, out.file);
    const int closed = platform::Close(out.file);
    // The copy counts as made only once its close succeeded too. The source was only read, so the
    // result of its close is not looked at.
    if (error == 0) error = closed;
    platform::Close(in.file);
    if (error != 0) {
      platform::RemoveFile(temp);
      return CallFailure("copy " + from + " into", folder, error);
    }
    return temp;
  }
  platform::Close(in.file);
  return Failure{"cannot find a free temporary name in " + folder};
}

Status AppendWhole(const std::string& from, const std::string& to,
                   std::string_view shown) {
  const platform::Opened in = platform::Open(from, platform::OpenMode::kRead);
  if (in.file == platform::kNoFile) return CallFailure("open", from, in.error);
  const platform::Opened out =
      platform::Open(to, platform::OpenMode::kAppendOrCreate);
  if (out.file == platform::kNoFile) {
    platform::Close(in.file);
    return CallFailure("open", shown, out.error);
  }
  std::uint64_t before = 0;
  int error = platform::Size(out.file, before);
  // The size is taken before the first byte is appended, as it is the length CutBack returns to.
  // If 300 bytes stood there and the copy fails after 120 more, the file is cut from 420 back to
  // 300.
  if (error == 0) error = CopyBytes(in.file, out.file);
  platform::Close(in.file);
  const int closed = platform::Close(out.file);
  if (error == 0) error = closed;
  if (error == 0) return Status::Ok();
  Failure failure = CallFailure("append to", shown, error);
  // The append's own failure is what the caller gets either way; a failed cut only adds to its
  // words.
  if (const int cut = CutBack(to, before); cut != 0) {
    failure.words +=
        "; it now ends in a part statement, as it could not be cut back: " +
        platform::ErrorText(cut);
  }
  return failure;
}

Status CutBackTo(const std::string& path, std::uint64_t size) {
  if (const int cut = CutBack(path, size); cut != 0) {
    return CallFailure("cut back", path, cut);
  }
  return Status::Ok();
}

Status Concatenate(const std::vector<std::string>& parts,
                   const std::string& to) {
  const platform::Opened out =
      platform::Open(to, platform::OpenMode::kCreateNew);
  // A `to` that already exists ends the call here, ahead of the removal below, so the older file
  // is left alone.
  if (out.file == platform::kNoFile) return CallFailure("make", to, out.error);
  int error = 0;
  // Stays `to` unless a part cannot be opened, which lets the message name that part. An error
  // while copying is reported under `to` alone, as CopyBytes does not tell a read error from a
  // write error.
  std::string failed = to;
  for (const std::string& part : parts) {
    const platform::Opened in = platform::Open(part, platform::OpenMode::kRead);
    if (in.file == platform::kNoFile) {
      error = in.error;
      failed = part;
      break;
    }
    error = CopyBytes(in.file, out.file);
    platform::Close(in.file);
    if (error != 0) break;
  }
  const int closed = platform::Close(out.file);
  if (error == 0) error = closed;
  if (error == 0) return Status::Ok();
  // Some parts may already be in the file, so it is removed rather than left looking like a whole
  // one.
  platform::RemoveFile(to);
  return CallFailure("write", failed == to ? to : to + " from " + failed,
                     error);
}

Status CopyWithTime(const std::string& from, const std::string& to) {
  const platform::EntryInfo entry = platform::Inspect(from, true);
  if (entry.error != 0) return CallFailure("look at", from, entry.error);
  const std::size_t slash = to.find_last_of('/');
  const Result<std::string> copy =
      CopyToTemporary(from, to.substr(0, slash), "copy");
  if (!copy.ok()) return copy.status();
  // The time is set while the copy still has its temporary name, so `to` never appears with the
  // wrong one. The rename refuses a taken name, which keeps `to` a new file.
  int error = platform::SetExactModificationTimeOf(*copy, entry.modified);
  if (error == 0) error = platform::RenameNoReplace(*copy, to);
  if (error != 0) {
    platform::RemoveFile(*copy);
    return CallFailure("copy " + from + " to", to, error);
  }
  return Status::Ok();
}

Result<std::string> WriteTemporary(const std::string& folder,
                                   std::string_view base,
                                   std::string_view bytes) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryName(folder, base, attempt);
    // WriteNew clears away its own part-written file, so neither another attempt nor a failure
    // leaves anything to remove here.
    const int error = WriteNew(temp, bytes);
    if (platform::IsAlreadyThere(error)) continue;
    if (error != 0) return CallFailure("write", temp, error);
    return temp;
  }
  return Failure{"cannot find a free temporary name in " + folder};
}

Status WriteNewFile(const std::string& path, std::string_view bytes) {
  const int error = WriteNew(path, bytes);
  if (error != 0) return CallFailure("write", path, error);
  return Status::Ok();
}

bool HoldsExactly(const std::string& path, std::string_view bytes) {
  // Kind and size are compared first, so that most differing files need not be opened.
  const platform::EntryInfo entry = platform::Inspect(path, false);
  if (entry.error != 0 || entry.kind != platform::Kind::kFile ||
      entry.size != bytes.size()) {
    return false;
  }
  const platform::Opened in = platform::Open(path, platform::OpenMode::kRead);
  if (in.file == platform::kNoFile) return false;
  // Compared a piece at a time, so that a large file needs no copy of its
  // own in memory.
  std::string piece(std::min<std::size_t>(bytes.size(), 1 << 20) + 1, '\0');
  std::size_t have = 0;
  bool same = true;
  while (same) {
    const platform::Transfer got =
        platform::Read(in.file, piece.data(), piece.size());
    if (got.error != 0) same = false;
    if (!same || got.bytes == 0) break;
    // The length is checked before the contents, so `have` never passes the end of `bytes` while
    // `same` holds, and the substr stays in range.
    same = got.bytes <= bytes.size() - have &&
           bytes.substr(have, got.bytes) ==
               std::string_view(piece.data(), got.bytes);
    have += got.bytes;
  }
  platform::Close(in.file);
  // A file that became shorter matches in each piece yet ends early, so the total has to agree as
  // well.
  return same && have == bytes.size();
}

Status WriteOver(const std::string& path, std::string_view bytes) {
  // Written in place and then cut to its new size, not emptied first:
  // emptying would free its blocks and take new ones, and a file system
  // that tells the disk of every freed block (mounted with "discard") waits
  // for the disk each time.
  const platform::Opened out =
      platform::Open(path, platform::OpenMode::kUpdate);
  if (out.file == platform::kNoFile) {
    return CallFailure("write", path, out.error);
  }
  int error = WriteAll(out.file, bytes);
  // The cut follows only a complete write. Ten bytes over a file of 25 replace the first ten, and
  // the cut drops the other 15.
  if (error == 0) error = platform::Truncate(out.file, bytes.size());
  const int closed = platform::Close(out.file);
  if (error == 0) error = closed;
  if (error != 0) return CallFailure("write", path, error);
  return Status::Ok();
}

Status ReplaceContents(const std::string& path, std::string_view bytes,
                       const timespec& modified) {
  const platform::EntryInfo entry = platform::Inspect(path, true);
  if (entry.error != 0) return CallFailure("look at", path, entry.error);
  const std::size_t slash = path.find_last_of('/');
  // The temporary file lies in the same folder as `path`, since a rename can replace a file in one
  // step only within one file system. A bare name such as "n.htm" uses ".".
  const std::string folder =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryName(folder, BaseName(path), attempt);
    int error = WriteNew(temp, bytes);
    if (platform::IsAlreadyThere(error)) continue;
    if (error != 0) return CallFailure("write", temp, error);
    // Permissions and time are set before the rename, so a reader never meets the new contents
    // with the wrong ones. A failure in either leaves `path` untouched.
    error = platform::SetPermissions(temp, entry.permissions);
    if (error == 0)
      error = platform::SetExactModificationTimeOf(temp, modified);
    if (error == 0) error = platform::Replace(temp, path);
    if (error == 0) return Status::Ok();
    platform::RemoveFile(temp);
    return CallFailure("rewrite", path, error);
  }
  return Failure{"cannot find a free temporary name in " + folder};
}

Result<std::string> MakeTempFolder(const std::string& prefix) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + RandomSuffix(attempt);
    // Making the folder is also the test whether the name is free, so two processes cannot both
    // get the same one.
    const int made = platform::MakeFolder(name);
    if (made == 0) return name;
    if (!platform::IsAlreadyThere(made)) {
      return CallFailure("make the temporary folder", name, made);
    }
  }
  return Failure{"cannot find a free name for a temporary folder " + prefix};
}

bool IsTemporaryName(std::string_view name) {
  if (!name.starts_with(".") ||
      name.size() < 1 + kTemporaryMark.size() + kSuffixLength) {
    return false;
  }
  const std::string_view mark =
      name.substr(name.size() - kSuffixLength - kTemporaryMark.size(),
                  kTemporaryMark.size());
  return mark == kTemporaryMark;
}

Status RemoveTree(const std::string& path) {
  const platform::EntryInfo entry = platform::Inspect(path, false);
  if (entry.error != 0) {
    // Something already gone is what the caller wanted, so it counts as success here and at the
    // removals below.
    if (platform::IsNotFound(entry.error)) return Status::Ok();
    return CallFailure("look at", path, entry.error);
  }
  if (entry.kind != platform::Kind::kFolder) {
    const int removed = platform::RemoveFile(path);
    if (removed == 0 || platform::IsNotFound(removed)) return Status::Ok();
    return CallFailure("remove", path, removed);
  }
  const platform::FolderListing listing = platform::ListFolder(path);
  Status first = listing.error == 0
                     ? Status::Ok()
                     : Status(CallFailure("list", path, listing.error));
  // Names that were listed are still removed after a failed listing or a failed entry, and only
  // the first failure is kept.
  for (const std::string& name : listing.names) {
    const Status removed = RemoveTree(path + "/" + name);
    if (first.ok() && !removed.ok()) first = removed;
  }
  const int removed = platform::RemoveFolder(path);
  // After an earlier failure the folder is probably not empty, so its own error would only hide
  // the cause.
  if (first.ok() && removed != 0 && !platform::IsNotFound(removed)) {
    first = CallFailure("remove", path, removed);
  }
  return first;
}

Status MakeFolders(const std::string& path) {
  if (path.empty()) return Status::Ok();
  const platform::EntryInfo entry = platform::Inspect(path, true);
  if (entry.error == 0) {
    if (entry.kind == platform::Kind::kFolder) return Status::Ok();
    return Failure{"cannot make the folder " + path + ": a file has that name"};
  }
  const std::size_t slash = path.find_last_of('/');
  // A slash at position 0 is the root, which needs no making. For "a/b/c" with nothing there, the
  // calls go down to "a" and then make "a", "a/b" and "a/b/c" on the way back.
  if (slash != std::string::npos && slash > 0) {
    if (Status above = MakeFolders(path.substr(0, slash)); !above.ok()) {
      return above;
    }
  }
  const int made = platform::MakeFolder(path);
  // Another process may make the folder between the look above and this call. That is as good as
  // having made it, provided the name is a folder.
  if (made == 0 ||
      (platform::IsAlreadyThere(made) && platform::IsFolder(path))) {
    return Status::Ok();
  }
  return CallFailure("make the folder", path, made);
}

}  // namespace publisher
