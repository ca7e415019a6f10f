// One web root, one board.
#include "publisher/run/web_mark.h"

#include <random>

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/board/own_names.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

constexpr std::size_t kIdDigits = 32;

std::string NewId() {
  std::random_device random;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  while (id.size() < kIdDigits) {
    const unsigned value = random();
    for (int shift = 0; shift < 32 && id.size() < kIdDigits; shift += 4) {
      id += kDigits[(value >> shift) & 15];
    }
  }
  return id;
}

// The id a file holds: one line of kIdDigits hexadecimal digits; empty
// when it holds anything else.
std::string IdIn(std::string_view text) {
  if (text.size() != kIdDigits + 1 || text.back() != '\n') return {};
  const std::string_view id = text.substr(0, kIdDigits);
  if (id.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
    return {};
  }
  return std::string(id);
}

// What a file of an id holds.
struct HeldId {
  bool there = false;  // the name is there
  std::string id;      // empty for a file without an id
};

// What the file `path` says; a Failure when it is no plain file or cannot
// be read.
Result<HeldId> ReadId(const std::string& path, std::string_view what) {
  const platform::EntryInfo entry = platform::Inspect(path, false);
  if (platform::IsNotFound(entry.error)) return HeldId{};
  if (entry.error != 0) return CallFailure("look at", path, entry.error);
  if (entry.kind != platform::Kind::kFile) {
    return Failure{std::string(what) + " " + path +
                   " is no plain file: not followed (remove it to publish)"};
  }
  const Result<std::string> text = ReadWholeFile(path, path);
  if (!text.ok()) return Failure{text.failure()};
  return HeldId{true, IdIn(*text)};
}

// Puts the id under `path` whole or not at all: written beside it, then
// given its name, never over a file that is there.
Status PlaceId(const std::string& path, const std::string& id) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash);
  const std::string base = path.substr(slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryName(folder, base, attempt);
    if (platform::EntryExists(temp)) continue;
    if (Status written = WriteNewFile(temp, id + "\n"); !written.ok()) {
      platform::RemoveFile(temp);
      return written;
    }
    const int renamed = platform::RenameNoReplace(temp, path);
    platform::RemoveFile(temp);
    // A name taken in the meantime is read back by the caller.
    if (renamed == 0 || platform::EntryExists(path)) return Status::Ok();
    return CallFailure("name", path, renamed);
  }
  return Failure{"cannot find a free temporary name beside " + path};
}

}  // namespace

Result<std::string> BoardId(const std::string& state) {
  const std::string path = state + "/" + std::string(kBoardIdFile);
  for (int round = 0; round < 2; ++round) {
    const Result<HeldId> held = ReadId(path, "the board's id");
    if (!held.ok()) return Failure{held.failure()};
    if (held->there) {
      if (held->id.empty()) {
        return Failure{"the board's id " + path +
                       " holds no id: remove it to have a new one made"};
      }
      return held->id;
    }
    if (Status placed = PlaceId(path, NewId()); !placed.ok()) {
      return Failure{placed.failure()};
    }
  }
  return Failure{"the board's id " + path + " could not be read back"};
}

Status MarkWebRoot(const std::string& web_root, const std::string& id) {
  const std::string path = web_root + "/" + std::string(kWebRootMark);
  for (int round = 0; round < 2; ++round) {
    const Result<HeldId> held = ReadId(path, "the web root's mark");
    if (!held.ok()) return held.status();
    if (held->there) {
      if (held->id == id) return Status::Ok();
      return Failure{"the web root " + web_root +
                     " is another board's: its mark " +
                     std::string(kWebRootMark) +
                     " names another board than this one (give each board a "
                     "web root of its own; to move the web root to this "
                     "board, remove the mark)"};
    }
    if (Status placed = PlaceId(path, id); !placed.ok()) return placed;
  }
  return Failure{"the web root's mark " + path + " could not be read back"};
}

}  // namespace publisher
