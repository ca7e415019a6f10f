// The publisher's own reading of the board's files (the configuration
// file, DIR.LST, the area files, the templates, the listings): each file
// read whole, then taken apart by the rules the programs read it by, and
// every failure given back as a value. Nothing here ends the run.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "areagen/config.h"
#include "common/areadesc.h"
#include "common/linecursor.h"
#include "common/textfile.h"
#include "publisher/files/result.h"

namespace publisher {

/// The publisher reads board files as quilldex reads them (an end-of-file
/// mark ends the data) and writes its pages with CR LF, as quilldex does.
inline constexpr textfile::Dialect kBoardDialect = textfile::Dialect::kPageGen;

/// The bytes of the file `path`, or why they cannot be read; `shown` is the
/// name the failure words give.
Result<std::string> ReadWholeFile(const std::string& path,
                                  std::string_view shown);

/// Lines and number lines of a board file, read as the programs read them
/// (textfile::LineCursor). A number line that holds no number is noted in
/// the words of the programs' failure line; every read after it gives an
/// empty line or 0, so that a reader written for textfile::TextFile (such as
/// areadesc::Read) runs to its end and the caller looks at failure().
class BoardLines {
 public:
  BoardLines(std::string_view bytes, textfile::Dialect dialect,
             std::string_view name);
  void ReadLine(std::string& line);
  std::string_view ReadLineView();
  std::uint32_t ReadNumberLine(std::string_view meaning = {});
  bool AtEnd() const { return !failure_.empty() || cursor_.AtEnd(); }
  /// Empty while every number line held a number.
  const std::string& failure() const { return failure_; }

 private:
  textfile::LineCursor cursor_;
  std::string name_;
  std::string failure_;
};

/// The number of lines of a text, as line reads count them.
std::uint64_t LineCount(std::string_view bytes, textfile::Dialect dialect);

/// An area file as the publisher found it.
enum class AreaFileState {
  kWhole,       // nine lines that read as the area file's lines
  kMissing,     // not there
  kShort,       // fewer than nine lines, as a write cut off leaves it
  kUnreadable,  // there, but it cannot be read
  kNotPlain,    // a FIFO, a device or a folder: never opened
  kBad,         // nine lines, but a number line holds no number
};
struct AreaFile {
  AreaFileState state = AreaFileState::kMissing;
  std::string problem;  // why it is not whole, in words
  std::string bytes;
  areadesc::AreaDesc desc;
  timespec modified{};
};
/// Reads the area file `path` (found on the disk under that name) whose
/// name the programs are given as `name`.
AreaFile ReadAreaFile(const std::string& path, std::string_view name);

/// The seven values of the board's configuration file, read as corvine
/// reads them.
Result<areagen::Config> ReadBoardConfig(const std::string& path,
                                        std::string_view name);

/// What the publisher takes from a DIR.LST record: the listing path and the
/// title, converted as corvine converts them.
struct DirListRecord {
  std::string listing;
  std::string title;
};
/// Every whole record of DIR.LST.
Result<std::vector<DirListRecord>> ReadDirList(const std::string& path,
                                               std::string_view name,
                                               const areagen::Config& config);

}  // namespace publisher
