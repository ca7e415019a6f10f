// The folders areas run quilldex in. Each area runs in a folder apart from
// the work folder, holding a copy of its area file (which quilldex stamps,
// so that the work folder's area file is stamped only when the area is
// published) and links to what quilldex reads from the work folder: the
// templates, the run log and the first part of its listing path. Its page
// and its statements are made there, apart from every other area's, and the
// folder lists only these few names, whatever the size of the board.
//
// As many of these folders as areas run at a time are made once per run,
// and each serves one area after the other: what an area leaves in it goes
// when the area is done, and the links stay for the next. An area whose
// listing path climbs out with "..", or needs a link of its own under a
// name another area links elsewhere, or that renames the template's legacy
// name, runs in a folder made for it alone.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/settings.h"

namespace publisher {

struct ListingLink;

/// The names of each folder above the work folder that a listing path
/// climbs to with "..", by its absolute path.
using ClimbedNames = std::map<std::string, FolderNames>;

struct AreaFolder {
  std::string folder;      // where quilldex runs
  int slot = -1;           // the shared folder it is, -1 for one of its own
  std::string root;        // with slot -1: removed with all in it when done
  bool page_gone = false;  // the page went live from it
};

/// The folders of one publish. Take and Give may be called from several
/// threads at once, each for an area of its own.
class AreaFolders {
 public:
  AreaFolders(const Settings& settings, const Board& board, int slots);

  /// A folder ready for `area`: a free shared one, or one of its own.
  Result<AreaFolder> Take(const BoardArea& area);

  /// Makes the folder ready for the next area: what `area` and its run left
  /// there is removed (a folder of its own altogether).
  Status Give(const AreaFolder& folder, const BoardArea& area);

 private:
  // A shared folder. `busy` is the lock's to read and change; the rest only
  // the area that has it busy changes.
  struct Slot {
    std::string folder;
    bool made = false;
    bool busy = false;
    std::map<std::string, std::string> links;  // name in it: what it stands for
  };
  // A free shared folder that fits the listing's link, taken for the area;
  // nothing when none is free or fits.
  std::optional<std::size_t> Reserve(const ListingLink& link);
  // The taken folder made ready for the area: made, linked, its copy placed.
  Result<AreaFolder> Prepare(Slot& slot, const ListingLink& link,
                             const BoardArea& area);
  Result<AreaFolder> Own(const BoardArea& area, const ListingLink& link);
  // The copy of the area file, with the file's time; in a shared folder
  // over the file its last copy left (`reuse`).
  Status PlaceCopy(const BoardArea& area, const std::string& folder,
                   bool reuse);

  const Settings& settings_;
  const Board& board_;
  std::vector<Slot> slots_;
  ClimbedNames climbed_;  // listed when made, only read after
  std::mutex mutex_;
};

/// The lines quilldex logged into a run log of the area's folder itself
/// (where no link to the work folder's could be made), appended to the work
/// folder's run log.
Status AppendRunLog(const AreaFolder& folder, const Board& board);

}  // namespace publisher
