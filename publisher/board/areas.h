// The board as the publisher finds it before the area runs: DIR.LST's
// records, one area per record with its area file read, the work files, and
// for every area whether it can run and whether noforce may skip it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/board/decisions.h"
#include "publisher/board/host_names.h"
#include "publisher/board/settings.h"

namespace publisher {

struct BoardArea {
  unsigned long long number = 0;
  std::string dat;       // "3.dat": the name the programs are given
  std::string dat_path;  // the work folder's file ("3.DAT"), empty if none
  AreaFile file;
  std::string listing;  // its listing on the host, empty when not found
  std::string problem;  // why it cannot run; empty when it can
  bool force = false;   // made even with noforce: its live page or its
                        // statements are missing, or corvine left it due
  // With --files-url or --files-root (board/download_folders):
  std::string download_folder;  // DIR.LST bytes 30-59, as written
  std::string download_host;    // that folder on the host; empty: none
  std::optional<std::string> download_prefix;  // what --files-url made
  std::string download_note;  // why it has no folder or no prefix
};

struct Board {
  std::string dir_list_line;  // line 1 of the configuration, as written
  std::string dir_list;       // DIR.LST as found
  bool dir_list_read = false;
  std::uint64_t records = 0;
  std::vector<BoardArea> areas;               // one per record, in number order
  std::vector<unsigned long long> left_over;  // area files above the records
  FolderNames work_names;  // the work folder's names, listed once
  // The work files that every area run uses, as the work folder has them
  // (empty when missing).
  std::string page_template, footer, legacy_template, run_log, sql_file;
  std::set<platform::FileId> work_files;  // identities, for what is served
  std::string files_root;  // the host folder the download folders lie in
  // Every area's page name as the host compares names (board/page_clash):
  // a page another area left behind that is one of these is not removed.
  std::unordered_set<std::string> page_keys;
};

/// The work folder's run log and pcboard.sql as it has them, else the
/// names the programs create them under ("error.txt", "pcboard.sql").
std::string RunLogName(const Board& board);
std::string SqlFileName(const Board& board);

/// Reads the board: the configuration's line 1, DIR.LST's record count, the
/// work folder's names and every area file of 1 to the record count. A
/// Failure only when the board cannot be read at all.
Result<Board> ReadBoard(const Settings& settings);

/// Whether corvine is due: always with -c, never with -k; else when DIR.LST
/// cannot be read, when the configuration file or DIR.LST is newer than
/// 1.dat or its time cannot be read, or when an area file does not match
/// DIR.LST (missing, short or unreadable).
bool CorvineDue(const Settings& settings, const Board& board);

/// Sets each area's problem (its area file, its page name) and, when
/// `decisions` keep noforce, its force flag; and collects the identities of
/// the work files.
void CheckAreas(const Settings& settings, const Decisions& decisions,
                Board& board);

/// The number of an area file name: "12.dat" and "12.DAT" give 12; 0 for any
/// other name ("012.dat", "a.dat", "1.dat.bak").
unsigned long long AreaNumber(std::string_view name);

/// Why a page name cannot be an area's page, empty when it can: it must be a
/// name inside the work folder (with a web root, a plain file name), not a
/// name of the publisher's own nor a work file of the board (letter case
/// ignored), and a name that web servers and Windows hosts serve.
std::string PageNameProblem(std::string_view page, bool web_root,
                            const std::vector<std::string>& work_names);

}  // namespace publisher
