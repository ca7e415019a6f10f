// The board as the publisher finds it before the area runs.
#include "publisher/board/areas.h"

#include <map>

#include "areagen/dirlist.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/own_names.h"
#include "publisher/board/page_clash.h"

namespace publisher {

namespace {

// The work files every area run uses, by the names the programs ask for.
constexpr std::string_view kTemplate = "quilldex.cfg";
constexpr std::string_view kFooter = "include.cfg";
constexpr std::string_view kLegacyTemplate = "header.dat";
constexpr std::string_view kRunLog = "error.txt";
constexpr std::string_view kSqlFile = "pcboard.sql";

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path
                                                     : path.substr(slash + 1));
}

std::string FirstPart(std::string_view path) {
  const std::string slashed = WithSlashes(path);
  return slashed.substr(0, slashed.find('/'));
}

// Line 1 of the configuration file: the path of DIR.LST.
Result<std::string> DirListLine(const Settings& settings) {
  const Result<std::string> bytes =
      ReadWholeFile(settings.config, settings.options.config);
  if (!bytes.ok()) return Failure{bytes.failure()};
  BoardLines lines(*bytes, textfile::Dialect::kAreaGen,
                   settings.options.config);
  std::string line;
  lines.ReadLine(line);
  return line;
}

Status FindDirList(const Settings& settings, Board& board) {
  const Result<std::string> line = DirListLine(settings);
  if (!line.ok()) return line.status();
  board.dir_list_line = *line;
  const Result<std::string> found = FindBoardName(*line, settings.drives);
  if (!found.ok()) return found.status();
  board.dir_list = *found;
  const platform::EntryInfo entry = platform::Inspect(board.dir_list, true);
  if (entry.error == 0 && entry.kind == platform::Kind::kFile) {
    board.dir_list_read = true;
    board.records = entry.size / areagen::kRecordSize;
  } else if (entry.error != 0 && !platform::IsNotFound(entry.error)) {
    return CallFailure("look at the directory list", *line, entry.error);
  }
  return Status::Ok();
}

void FindAreaFiles(Board& board) {
  board.areas.resize(board.records);
  for (std::uint64_t i = 0; i < board.records; ++i) {
    BoardArea& area = board.areas[i];
    area.number = i + 1;
    area.dat = areagen::AreaFileName(area.number);
    area.dat_path = board.work_names.Find(area.dat);
    if (area.dat_path.empty()) {
      area.file.problem = area.dat + " is missing";
    } else {
      area.file = ReadAreaFile(area.dat_path, area.dat);
    }
  }
  std::set<unsigned long long> left_over;
  for (const std::string& name : board.work_names.names()) {
    const unsigned long long number = AreaNumber(name);
    if (number > board.records) left_over.insert(number);
  }
  board.left_over.assign(left_over.begin(), left_over.end());
}

bool IsNewer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The names no page may have: the work files of the work folder.
std::vector<std::string> WorkNames(const Settings& settings,
                                   const Board& board) {
  std::vector<std::string> names = {
      std::string(kTemplate),       std::string(kFooter),
      std::string(kLegacyTemplate), std::string(kRunLog),
      std::string(kSqlFile),        std::string(kStateFolder)};
  for (const std::string& path :
       {settings.config, platform::AbsolutePath(board.dir_list)}) {
    if (path.substr(0, path.find_last_of('/')) == settings.work) {
      names.push_back(BaseName(path));
    }
  }
  return names;
}

// The length of the page name (line 5) as the area file has it, before
// the cut at 255 characters that reading it makes: lines 1 to 3, the number
// line 4, then line 5, read as areadesc::Read reads them.
std::size_t WrittenPageNameLength(std::string_view bytes) {
  textfile::LineCursor lines(bytes, kBoardDialect);
  for (int i = 0; i < 3; ++i) lines.ReadLineView();
  lines.ReadNumber();
  const std::string_view read = lines.ReadLineView();
  if (read.empty()) return 0;
  const std::size_t start =
      static_cast<std::size_t>(read.data() - bytes.data());
  const std::size_t end = bytes.find_first_of("\r\n", start);
  return (end == std::string_view::npos ? bytes.size() : end) - start;
}

void AddIdentity(std::set<platform::FileId>& ids, const std::string& path) {
  if (path.empty()) return;
  const platform::EntryInfo entry = platform::Inspect(path, true);
  if (entry.error == 0) ids.insert(entry.id);
}

// The identities of every work file: configuration, DIR.LST, area files,
// listings, templates, run log, statements and the publisher's own folder.
void CollectWorkFiles(const Settings& settings, Board& board) {
  std::set<platform::FileId>& ids = board.work_files;
  for (const std::string& path :
       {settings.config, board.dir_list, board.page_template, board.footer,
        board.legacy_template, board.run_log, board.sql_file, settings.state}) {
    AddIdentity(ids, path);
  }
  for (BoardArea& area : board.areas) {
    AddIdentity(ids, area.dat_path);
    if (area.file.state != AreaFileState::kWhole) continue;
    const Result<std::string> listing =
        FindBoardName(area.file.desc.file_list_path, settings.drives);
    if (!listing.ok()) continue;
    area.listing = *listing;
    AddIdentity(ids, area.listing);
  }
  for (unsigned long long number : board.left_over) {
    AddIdentity(ids, board.work_names.Find(areagen::AreaFileName(number)));
  }
}

// Each page name belongs to one area: the area whose own number it bears
// first, then the others in number order.
void ClaimPageNames(Board& board) {
  std::map<std::string, unsigned long long> owner;  // lower case name
  for (const bool own_first : {true, false}) {
    for (BoardArea& area : board.areas) {
      if (!area.problem.empty()) continue;
      const std::string& page = area.file.desc.page_file_name;
      const bool own = dosname::EqualIgnoringCase(
          page, std::to_string(area.number) + ".htm");
      if (own != own_first) continue;
      const auto [at, claimed] =
          owner.try_emplace(dosname::CaseKey(page), area.number);
      if (!claimed) {
        area.problem = "page name \"" + page + "\" is also the page of area " +
                       std::to_string(at->second);
      }
    }
  }
}

// Why the page cannot go live where it would: the live file is a work file.
std::string LiveTargetProblem(const Settings& settings, const Board& board,
                              const BoardArea& area) {
  const std::string& page = area.file.desc.page_file_name;
  if (dosname::EqualIgnoringCase(FirstPart(page),
                                 FirstPart(area.file.desc.file_list_path))) {
    return "page name \"" + page + "\" is a work file of the board";
  }
  const platform::EntryInfo live =
      platform::Inspect(settings.live + "/" + WithSlashes(page), false);
  if (live.error == 0 && board.work_files.contains(live.id)) {
    return "page name \"" + page + "\" is a work file of the board";
  }
  return {};
}

// Whether the live page is there; an area without it is made even with
// noforce, and so is one whose statements are missing.
bool NeedsMaking(const Settings& settings, const BoardArea& area,
                 const FolderNames& live_names, const FolderNames& sql_names) {
  const std::string page = WithSlashes(area.file.desc.page_file_name);
  const bool page_there =
      page.find('/') == std::string::npos
          ? live_names.Find(page) == page
          : platform::Inspect(settings.live + "/" + page, true).error == 0;
  if (!page_there) return true;
  const bool statements = settings.options.sql && !settings.options.sql_append;
  return statements && !sql_names.Has(std::to_string(area.number) + ".sql");
}

}  // namespace

unsigned long long AreaNumber(std::string_view name) {
  // The programs find "1.dat" as 1.DAT too.
  if (name.size() < 5 || name[0] == '0' ||
      !dosname::EqualIgnoringCase(name.substr(name.size() - 4), ".dat")) {
    return 0;
  }
  unsigned long long number = 0;
  for (char c : name.substr(0, name.size() - 4)) {
    if (c < '0' || c > '9' || number > 1'000'000'000'000ULL) return 0;
    number = number * 10 + static_cast<unsigned long long>(c - '0');
  }
  return number;
}

std::string PageNameProblem(std::string_view page, bool web_root,
                            const std::vector<std::string>& work_names) {
  const std::string quoted = "page name \"" + std::string(page) + "\"";
  if (page.empty()) return "its page name (line 5) is empty";
  if (!IsInsideName(page)) return quoted + " lies outside the work folder";
  if (web_root && page.find_first_of("/\\") != std::string_view::npos) {
    return quoted + " is no plain file name: not put into the web root";
  }
  if (const std::string_view own = OwnNameOf(page); !own.empty()) {
    return quoted + " is " + std::string(own);
  }
  if (const std::string unservable = UnservableNameProblem(page);
      !unservable.empty()) {
    return quoted + " " + unservable;
  }
  for (const std::string& name : work_names) {
    if (dosname::EqualIgnoringCase(page, name)) {
      return quoted + " is a work file of the board";
    }
  }
  if (AreaNumber(page) > 0) return quoted + " is a work file of the board";
  return {};
}

std::string RunLogName(const Board& board) {
  return board.run_log.empty() ? std::string(kRunLog) : board.run_log;
}

std::string SqlFileName(const Board& board) {
  return board.sql_file.empty() ? std::string(kSqlFile) : board.sql_file;
}

Result<Board> ReadBoard(const Settings& settings) {
  Board board;
  if (Status found = FindDirList(settings, board); !found.ok()) {
    return Failure{found.failure()};
  }
  const platform::FolderListing listing = platform::ListFolder(settings.work);
  if (listing.error != 0) {
    return CallFailure("list the work folder", settings.work, listing.error);
  }
  board.work_names = FolderNames(listing.names);
  board.page_template = board.work_names.Find(kTemplate);
  board.footer = board.work_names.Find(kFooter);
  board.legacy_template = board.work_names.Find(kLegacyTemplate);
  board.run_log = board.work_names.Find(kRunLog);
  board.sql_file = board.work_names.Find(kSqlFile);
  FindAreaFiles(board);
  FindDownloadFolders(settings, board);
  return board;
}

bool CorvineDue(const Settings& settings, const Board& board) {
  if (settings.options.corvine != CorvineMode::kAuto) {
    return settings.options.corvine == CorvineMode::kAlways;
  }
  if (!board.dir_list_read) return true;
  if (board.areas.empty()) return !board.work_names.Has("1.dat");
  // corvine writes the area files in number order: one killed on the way
  // leaves the first ones new and the rest as they were, so each is held
  // against the configuration and DIR.LST, not 1.dat alone.
  timespec oldest = board.areas.front().file.modified;
  for (const BoardArea& area : board.areas) {
    const AreaFileState state = area.file.state;
    if (state == AreaFileState::kMissing || state == AreaFileState::kShort ||
        state == AreaFileState::kUnreadable ||
        state == AreaFileState::kNotPlain) {
      return true;
    }
    if (IsNewer(oldest, area.file.modified)) oldest = area.file.modified;
  }
  // Both were found before: a time that cannot be read now is a doubt, and
  // a publish that went on without corvine would stamp the area files newer
  // than the change it missed.
  const platform::EntryInfo config = platform::Inspect(settings.config, true);
  const platform::EntryInfo dir_list = platform::Inspect(board.dir_list, true);
  return config.error != 0 || IsNewer(config.modified, oldest) ||
         dir_list.error != 0 || IsNewer(dir_list.modified, oldest);
}

void CheckAreas(const Settings& settings, const Decisions& decisions,
                Board& board) {
  CollectWorkFiles(settings, board);
  const std::vector<std::string> work_names = WorkNames(settings, board);
  for (BoardArea& area : board.areas) {
    if (area.file.state != AreaFileState::kWhole) {
      area.problem = area.file.problem;
      continue;
    }
    area.problem = PageNameProblem(area.file.desc.page_file_name,
                                   settings.web_root, work_names);
    // A longer name was cut: the page would go live under a name it lost.
    if (area.problem.empty() &&
        WrittenPageNameLength(area.file.bytes) > kLongestPageName) {
      area.problem = "its page name (line 5) is longer than " +
                     std::to_string(kLongestPageName) + " bytes";
    }
    if (area.problem.empty()) {
      area.problem = LiveTargetProblem(settings, board, area);
    }
    // A FIFO or a device would hold up the reading of the listing, by
    // quilldex or by the board pages, for good.
    if (area.problem.empty() && !area.listing.empty()) {
      const platform::EntryInfo listing = platform::Inspect(area.listing, true);
      if (listing.error == 0 && listing.kind != platform::Kind::kFile) {
        area.problem = "its listing " + area.file.desc.file_list_path +
                       " is not a plain file";
      }
    }
  }
  ClaimPageNames(board);
  RefusePageClashes(settings, board);
  if (!decisions.noforce) return;
  const FolderNames live_names(platform::ListFolder(settings.live).names);
  const FolderNames sql_names(
      platform::ListFolder(settings.state + "/sql").names);
  for (BoardArea& area : board.areas) {
    if (area.problem.empty()) {
      area.force = decisions.due.IsDue(area.number) ||
                   NeedsMaking(settings, area, live_names, sql_names);
    }
  }
}

}  // namespace publisher
