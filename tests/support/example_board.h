// The example board of examples/, published into a test's own directory
// with examples/publish-example.sh and the programs of this build, and read
// back: its areas as the area description files name them, and the lines of
// their listings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

/// The examples/ folder of the source tree.
std::string ExamplesDir();

/// The build folder: where the programs of this build are.
std::string BuildDir();

/// Text lines split at CR LF, LF or CR, up to an end-of-file mark (byte 26),
/// as the programs read them.
std::vector<std::string> TextLines(std::string_view text);

/// One file area of the published board, from its area description file.
struct BoardArea {
  std::string dat_file;      // "1.dat"
  std::string listing_path;  // file list, a path in the site folder
  std::string page_file;     // "1.htm"
  std::string download_prefix;
  int header_lines = 0;
};

/// Publishes the example board into `site` (made if needed) with the
/// programs of this build. Records a failure when the script fails.
void PublishExampleBoard(const std::string& site);

/// The areas of the board published in `site`: 1.dat, 2.dat, ... as long as
/// they are there. The file list paths are the board's DOS paths with "/"
/// for "\".
std::vector<BoardArea> BoardAreas(const std::string& site);

/// The number of areas that the board's directory list holds: one per
/// 96-byte record.
std::size_t AreaCountInDirectoryList();

/// An entry of an example listing: its file's name and size.
struct ListingEntry {
  std::string name;
  std::size_t size = 0;
};

/// The entries of an example listing: its lines after the four header lines
/// that begin with a name.
std::vector<ListingEntry> EntriesOf(const std::string& listing);

/// The download folders of the example board copied into `board`
/// (DIR.LST: C:\PCB\FILES\COMM, UTIL, GAMES, NEW, ART) under `c`, in lower
/// case as a copy may have them, each holding its listing's files at their
/// sizes.
void MakeExampleDownloads(const std::string& board, const std::string& c);

}  // namespace testsupport
