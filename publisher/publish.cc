// The publisher's run, as one straight procedure: find the programs, run
// corvine when due, run quilldex per area (N at a time), put the complete
// pages live, make the board's own pages, and sum up.
#include "publisher/publish.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "areagen/dirlist.h"
#include "common/areadesc.h"
#include "common/dosname.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/background.h"
#include "pagegen/codepage.h"
#include "pagegen/names.h"
#include "pagegen/pageframe.h"
#include "pagegen/title.h"
#include "publisher/boardpages.h"
#include "publisher/check.h"
#include "publisher/files.h"
#include "publisher/listing.h"
#include "publisher/process.h"

namespace publisher {

namespace {

constexpr std::string_view kProgram = "quilldex-publish";

// Standard output and standard error of the run. On a terminal one progress
// line stands in for the per-area lines. Once standard output is closed (a
// reader such as "head" went away) nothing more is written and no further
// area is started.
struct Console {
  bool terminal = false;
  bool closed = false;
  bool progress_shown = false;

  void Out(const std::string& text) {
    if (closed) return;
    std::string all = text;
    if (progress_shown) {
      all = "\r\x1b[K" + all;
      progress_shown = false;
    }
    if (!WriteAll(1, all)) closed = true;
  }
  void Progress(std::size_t done, std::size_t total, std::size_t failed) {
    if (closed || !terminal) return;
    const std::string text = "\r\x1b[Kareas " + std::to_string(done) + " of " +
                             std::to_string(total) + " done, " +
                             std::to_string(failed) + " failed";
    if (!WriteAll(1, text)) closed = true;
    progress_shown = true;
  }
  void EndProgress() {
    if (progress_shown && !closed && !WriteAll(1, "\n")) closed = true;
    progress_shown = false;
  }
};

void Error(std::string_view text) {
  WriteAll(2, std::string(kProgram) + ": " + std::string(text) + "\n");
}

int UsageError(std::string_view text) {
  Error(text);
  WriteAll(2, "Try \"quilldex-publish -h\".\n");
  return kExitUsage;
}

std::string Indented(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out += "  ";
    out.append(text.substr(start, end - start));
    out += "\n";
    start = end + 1;
  }
  return out;
}

std::string ReadWhole(const std::string& path) {
  std::string text;
  if (!IsRegularFile(path)) return text;
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(path, kBoardDialect);
  const std::uint64_t size = file.Size();
  text.resize(size);
  if (size > 0) file.ReadRecord(text.data(), size);
  file.Close();
  return text;
}

// A program in BINDIR, else beside this program, else in the PATH.
std::string FindProgram(std::string_view name, const std::string& bin_dir) {
  const std::string file = ProgramFileName(name);
  if (!bin_dir.empty()) {
    const std::string path = bin_dir + "/" + file;
    return IsRunnable(path) ? path : std::string();
  }
  const std::string own = OwnProgramFolder();
  if (!own.empty() && IsRunnable(own + "/" + file)) {
    return own + "/" + file;
  }
  const char* path_variable = getenv("PATH");
  std::string_view folders = path_variable != nullptr ? path_variable : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(PathListSeparator());
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + file;
    if (IsRunnable(candidate) && IsRegularFile(candidate)) {
      return AbsolutePath(candidate);
    }
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return {};
}

// The extra environment of both programs: the drive map, and for quilldex
// the code page.
std::vector<std::string> ChildEnvironment(const Options& options,
                                          bool for_quilldex) {
  std::vector<std::string> env;
  for (const auto& [letter, folder] : options.drives) {
    env.push_back(std::string(dosname::kDriveVariablePrefix) + letter + "=" +
                  folder);
  }
  if (for_quilldex && !options.code_page.empty()) {
    env.push_back(std::string(pagegen::kCodePageVariable) + "=" +
                  options.code_page);
  }
  return env;
}

// The first line of the configuration file: the path of DIR.LST.
std::string DirListPath(const std::string& config) {
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(config, textfile::Dialect::kAreaGen);
  std::string line = file.ReadLine();
  file.Close();
  return line;
}

// The area files of the work folder in number order.
std::vector<unsigned long long> AreaFiles() {
  std::vector<unsigned long long> numbers;
  for (const std::string& name : ListFolder(".")) {
    const unsigned long long number = AreaNumber(name);
    if (number > 0 && IsRegularFile(name)) numbers.push_back(number);
  }
  // 1.dat and 1.DAT are one area to the programs.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

areadesc::AreaDesc ReadArea(const std::string& dat) {
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(dat, kBoardDialect);
  areadesc::AreaDesc area = areadesc::Read(file);
  file.Close();
  return area;
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

// A relative path that stays inside the work folder: no drive, no "..".
bool IsInsideName(std::string_view name) {
  if (name.empty() || name.starts_with("/") || name.starts_with("\\")) {
    return false;
  }
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string HostPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A file of the work folder as the programs find it: the name as written
// when it is there, else the entry that differs from it in letter case
// alone, else the name as written.
std::string OnDisk(std::string_view name) {
  return ResolveBoardName(name, dosname::kNoDrives);
}

// The first part of a listing path, when it is relative: what an area run
// in a folder of its own needs a link to.
std::string FirstPart(std::string_view listing_path) {
  const std::string path = HostPath(listing_path);
  if (path.empty() || path.starts_with("/")) return {};
  return path.substr(0, path.find('/'));
}

// --headers auto: line 9 of the area file set to the header lines that the
// listing has, the file's time kept so that noforce decides as before.
void AdjustHeaderCount(const std::string& dat, const dosname::DriveMap& drives,
                       Console& console) {
  areadesc::AreaDesc area = ReadArea(dat);
  const std::string listing = ResolveBoardName(area.file_list_path, drives);
  if (!IsRegularFile(listing)) return;
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(listing, kBoardDialect);
  const std::optional<int> count = CountHeaderLines(file);
  if (!count || *count == area.header_line_count) return;
  // The file that was read, in whatever letter case it has.
  const std::string on_disk = OnDisk(dat);
  const std::optional<timespec> time = ModificationTime(on_disk);
  console.Out(dat + ": " + std::to_string(*count) + " header lines (was " +
              std::to_string(area.header_line_count) + ")\n");
  area.header_line_count = static_cast<std::uint8_t>(*count);
  textfile::TextFile out = textfile::TextFile::Create(on_disk, kBoardDialect);
  areadesc::Write(out, area);
  out.Close();
  if (time) SetModificationTime(on_disk, *time);
}

enum class Outcome { kMade, kSkipped, kFailed };

struct AreaRun {
  unsigned long long number = 0;
  std::string dat;
  std::string folder;  // where it runs: "." or a folder of its own
  long pid = -1;
  bool done = false;
  int exit_code = -1;
  Outcome outcome = Outcome::kFailed;
  std::string page;  // line 5 of the area file, for made pages
  std::string note;  // why the page could not be made or go live
};

// The temporary folder of the run, inside the work folder (so that a page
// moves out of it in one rename), removed with everything in it at the end
// of the run, however it ends.
struct TempFolder {
  std::string path;
  ~TempFolder() {
    if (!path.empty()) RemoveTree(path);
  }
};

// The settings of one publishing run, fixed before the first area.
struct Run {
  const Options& options;
  std::string work;  // absolute
  std::string quilldex;
  std::string temp;
  dosname::DriveMap drives;
  bool private_folders = false;  // sql with folders of their own
  std::vector<std::string> words;
  // The work folder's files that every area run uses, as found on the
  // disk once before the first run (a search ignoring case reads the
  // whole folder, too slow to repeat per area on a large board).
  std::string template_file, include_file, run_log, sql_file;
  pagegen::CodePage code_page = pagegen::CodePage::kClassic;
};

// A relative listing path with a folder in it ("dirs\\DIR1"), as "/"
// separated parts; empty for a listing in the work folder itself or one
// named from the root or a drive.
std::string ListingInFolder(std::string_view listing_path) {
  std::string path = HostPath(listing_path);
  if (path.empty() || path.starts_with("/") ||
      (path.size() >= 2 && path[1] == ':') ||
      path.find('/') == std::string::npos) {
    return {};
  }
  return path;
}

// A folder of its own for an area run with sql: links to what quilldex
// reads in the work folder, so that its pcboard.sql and page are its own.
bool PrepareFolder(const Run& run, AreaRun& area) {
  area.folder = run.temp + "/area-" + std::to_string(area.number);
  if (!MakeFolders(area.folder)) return false;
  // Each link has the name quilldex asks for and points at the file in
  // whatever letter case the work folder has it.
  std::map<std::string, std::string> links = {
      {area.dat, OnDisk(area.dat)},
      {"quilldex.cfg", run.template_file},
      {"include.cfg", run.include_file},
      {"error.txt", run.run_log}};
  const std::string listing_path = ReadArea(area.dat).file_list_path;
  const std::string first = FirstPart(listing_path);
  if (LinksFolders()) {
    if (!first.empty()) links.emplace(first, OnDisk(first));
  } else if (const std::string inner = ListingInFolder(listing_path);
             !inner.empty()) {
    // Only files can be linked: the listing alone, under its folders.
    if (!MakeFolders(area.folder + "/" + inner.substr(0, inner.rfind('/')))) {
      return false;
    }
    links.emplace(inner, OnDisk(inner));
  } else if (!first.empty()) {
    links.emplace(first, OnDisk(first));
  }
  for (const auto& [name, target] : links) {
    if (!LinkFile(run.work + "/" + target, area.folder + "/" + name)) {
      return false;
    }
  }
  return true;
}

// With a web root only a page in the work folder itself can go live; one
// named with a folder would be written elsewhere before anything could
// refuse it, so its area is not run at all.
std::string PageNameRefusal(const std::string& page) {
  return "page name \"" + page +
         "\" is no plain file name: not put into the web root";
}

bool StartArea(const Run& run, AreaRun& area, Children& children) {
  if (!run.options.web_root.empty()) {
    const std::string page = ReadArea(area.dat).page_file_name;
    if (!IsPlainName(page)) {
      area.note = PageNameRefusal(page);
      return false;
    }
  }
  area.folder = ".";
  if (run.private_folders && !PrepareFolder(run, area)) return false;
  ChildCommand command;
  command.program = run.quilldex;
  command.args = {area.dat};
  command.args.insert(command.args.end(), run.words.begin(), run.words.end());
  command.cwd = area.folder;
  command.extra_env = ChildEnvironment(run.options, true);
  command.log_path = run.temp + "/" + std::to_string(area.number) + ".log";
  area.pid = StartChild(command, children);
  return area.pid >= 0;
}

std::string LogOf(const Run& run, const AreaRun& area) {
  return ReadWhole(run.temp + "/" + std::to_string(area.number) + ".log");
}

// Classifies an ended run and puts its page live.
void FinishArea(const Run& run, AreaRun& area) {
  area.done = true;
  if (area.exit_code != 0) {
    area.outcome = Outcome::kFailed;
    return;
  }
  const std::string log = LogOf(run, area);
  if (log.find("\nNo update on ") != std::string::npos ||
      log.starts_with("No update on ")) {
    area.outcome = Outcome::kSkipped;
    return;
  }
  area.outcome = Outcome::kMade;
  area.page = ReadArea(area.dat).page_file_name;
  const std::string made = area.folder + "/" + HostPath(area.page);
  std::string live;
  if (!run.options.web_root.empty()) {
    if (!IsPlainName(area.page)) {  // changed while the area ran
      area.outcome = Outcome::kFailed;
      area.note = PageNameRefusal(area.page);
      return;
    }
    live = run.options.web_root + "/" + area.page;
  } else if (run.private_folders) {
    live = HostPath(area.page);
  }
  if (!live.empty() && !ReplaceByRename(made, live)) {
    area.outcome = Outcome::kFailed;
    area.note = "cannot put " + area.page + " live";
  }
}

// The report of an area, and its statements appended to pcboard.sql, in
// number order.
void ReportArea(const Run& run, AreaRun& area, Console& console,
                std::vector<unsigned long long>& failed,
                std::size_t counts[3]) {
  const std::string log = AfterBanner(LogOf(run, area));
  if (area.outcome == Outcome::kMade && run.private_folders) {
    const std::string sql = area.folder + "/pcboard.sql";
    if (IsRegularFile(sql) && !AppendFile(sql, run.sql_file)) {
      area.outcome = Outcome::kFailed;
      area.note = "cannot append its statements to pcboard.sql";
    }
  }
  if (run.private_folders && area.folder != ".") {
    // A run log that quilldex began in the area's folder, as no run log was
    // there to link to (a hard link cannot name a missing file), goes into
    // the work folder's.
    const std::string log = area.folder + "/error.txt";
    if (IsRegularFile(log) && !SameFile(log, run.run_log) &&
        !AppendFile(log, run.run_log)) {
      area.outcome = Outcome::kFailed;
      area.note = "cannot append its run log lines to error.txt";
    }
  }
  if (run.private_folders && area.folder != ".") RemoveTree(area.folder);
  std::string text;
  switch (area.outcome) {
    case Outcome::kMade:
      ++counts[0];
      text = area.dat + ": " + area.page + " made\n" + Indented(log);
      break;
    case Outcome::kSkipped:
      ++counts[1];
      text = area.dat + ": no update, page kept\n";
      break;
    case Outcome::kFailed:
      ++counts[2];
      failed.push_back(area.number);
      if (area.pid < 0 && !area.note.empty()) {
        text = area.dat + ": FAILED (" + area.note + ")\n";
      } else if (area.pid < 0) {
        text = area.dat + ": FAILED (quilldex not started)\n";
      } else if (!area.note.empty()) {
        text = area.dat + ": FAILED (" + area.note + ")\n" + Indented(log);
      } else {
        text = area.dat + ": FAILED (exit " + std::to_string(area.exit_code) +
               ")\n" + Indented(log);
      }
      break;
  }
  if (!console.terminal || area.outcome == Outcome::kFailed) console.Out(text);
}

// Runs quilldex on every area, at most `jobs` at a time, one alone while a
// template still has its legacy name; reports in number order. Stops
// starting areas when standard output is closed or a stop signal came (its
// number is given back, 0 when none came); the runs under way are finished.
int RunAreas(const Run& run, std::vector<AreaRun>& areas, Console& console,
             std::vector<unsigned long long>& failed, std::size_t counts[3]) {
  int stop_signal = 0;
  Children children;
  std::size_t next = 0, next_report = 0, done = 0;
  auto report_ready = [&] {
    while (next_report < next && areas[next_report].done) {
      ReportArea(run, areas[next_report], console, failed, counts);
      ++next_report;
    }
    console.Progress(done, areas.size(), counts[2]);
  };
  // A template under its legacy name is looked for again only while it
  // was there: the first run renames it.
  bool legacy = PathExists(OnDisk("header.dat"));
  while (true) {
    if (legacy) legacy = PathExists(OnDisk("header.dat"));
    const std::size_t limit =
        legacy ? 1 : static_cast<std::size_t>(run.options.jobs);
    while (!console.closed && stop_signal == 0 && next < areas.size() &&
           children.running.size() < limit) {
      AreaRun& area = areas[next++];
      if (!StartArea(run, area, children)) {
        area.done = true;
        ++done;
      }
      if (legacy) break;
    }
    report_ready();
    if (children.running.empty()) break;
    const ChildEnd end = WaitAnyChild(children);
    if (end.pid == kStopSignal) {
      stop_signal = end.exit_code;
      continue;
    }
    if (end.pid < 0) break;
    for (AreaRun& area : areas) {
      if (area.pid == end.pid && !area.done) {
        area.exit_code = end.exit_code;
        FinishArea(run, area);
        ++done;
        break;
      }
    }
  }
  report_ready();
  console.EndProgress();
  return stop_signal;
}

// Whether area runs with sql can have folders of their own: not while a
// template has its legacy name (the first run renames it in the work
// folder), nor for listings named from outside the work folder by "..".
bool PrivateFoldersWork(const std::vector<unsigned long long>& numbers) {
  if (PathExists(OnDisk("header.dat"))) return false;
  for (unsigned long long number : numbers) {
    const areadesc::AreaDesc area = ReadArea(areagen::AreaFileName(number));
    const std::string first = FirstPart(area.file_list_path);
    if (first == ".." || first == "." || !IsPlainName(area.page_file_name) ||
        first == area.page_file_name || first == "pcboard.sql") {
      return false;
    }
  }
  return true;
}

// What the board pages take from quilldex.cfg and include.cfg, the
// template read once: the page frame and the link case flag of line 1.
struct BoardTemplate {
  PageFrame frame;
  bool upper_case_links = false;  // not 0 in line 1 of the template
};

std::optional<BoardTemplate> ReadBoardTemplate(std::string_view background) {
  const std::string template_name = OnDisk(pagegen::kTemplateName);
  if (!IsRegularFile(template_name)) return std::nullopt;
  BoardTemplate board;
  PageFrame& frame = board.frame;
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(template_name, kBoardDialect);
  board.upper_case_links = (file.ReadNumberLine() % 256) != 0;
  frame.body_line = pagegen::InsertBackground(file.ReadLine(), background);
  while (!file.AtEnd()) frame.head_lines.push_back(file.ReadLine());
  file.Close();
  if (const std::string include_name = OnDisk(pagegen::kFooterIncludeName);
      IsRegularFile(include_name)) {
    textfile::TextFile include =
        textfile::TextFile::OpenForReading(include_name, kBoardDialect);
    while (!include.AtEnd()) frame.footer_lines.push_back(include.ReadLine());
    include.Close();
  }
  return board;
}

// A page made by the publisher carries its mark.
bool IsOwnIndex(const std::string& path) {
  return PathExists(path) &&
         ReadWhole(path).find(kGeneratorMeta) == std::string::npos;
}

// Writes a board page into the temporary folder, then renames it over the
// live one.
bool PutPageLive(const Run& run, const std::string& name,
                 const std::string& text, const std::string& live_folder) {
  const std::string made = run.temp + "/" + name;
  textfile::TextFile page = textfile::TextFile::Create(made, kBoardDialect);
  page.Write(text);
  page.Close();
  return ReplaceByRename(made, live_folder + "/" + name);
}

// index.htm and new.htm from every area's listing, read once each.
void MakeBoardPages(const Run& run,
                    const std::vector<unsigned long long>& numbers,
                    Console& console) {
  const Options& options = run.options;
  const std::string live_folder =
      options.web_root.empty() ? std::string(".") : options.web_root;
  std::string background = std::string(pagegen::kNoBackground);
  if (!numbers.empty())
    background = ReadArea(areagen::AreaFileName(numbers[0])).background;
  const std::optional<BoardTemplate> board = ReadBoardTemplate(background);
  if (!board) {
    console.Out("no quilldex.cfg: no index.htm and new.htm\n");
    return;
  }
  const PageFrame& frame = board->frame;
  const bool upper_case_links = board->upper_case_links;
  const runlog::DateParts date = runlog::TodayDateParts();
  const long today = DaysFromCivil(std::stoi(date.year), std::stoi(date.month),
                                   std::stoi(date.day));
  const long new_since = today - options.new_days;

  std::vector<AreaSummary> summaries;
  summaries.reserve(numbers.size());
  std::vector<IndexRow> index_rows;
  std::vector<NewRow> new_rows;
  for (unsigned long long number : numbers) {
    const areadesc::AreaDesc area = ReadArea(areagen::AreaFileName(number));
    const std::string listing =
        ResolveBoardName(area.file_list_path, run.drives);
    AreaSummary& summary = summaries.emplace_back();
    if (IsRegularFile(listing)) {
      textfile::TextFile file =
          textfile::TextFile::OpenForReading(listing, kBoardDialect);
      summary =
          SummarizeListing(file, area.header_line_count, area.download_prefix,
                           upper_case_links, new_since, run.code_page);
    }
    IndexRow row;
    row.number = std::to_string(number);
    // Title and date as the area's own page writes them.
    row.title = pagegen::TitleHtml(area.page_title, run.code_page);
    row.page = area.page_file_name;
    row.files = summary.files;
    row.total_size = summary.total_size;
    row.newest = pagegen::EscapeHtml(summary.newest_text, run.code_page);
    if (const std::optional<timespec> made = ModificationTime(
            live_folder + "/" + HostPath(area.page_file_name))) {
      row.made = LocalTimeText(*made);
    }
    index_rows.push_back(row);
    for (const NewFile& file : summary.new_files) {
      new_rows.push_back({area.page_file_name, row.title, &file});
    }
  }
  SortNewestFirst(new_rows);

  bool index_there = false;
  const std::string work_index = OnDisk("index.htm");
  if (!options.web_root.empty() && IsOwnIndex(work_index)) {
    // The board's own index page is served as it is.
    index_there = CopyReplacing(work_index, live_folder + "/index.htm");
    console.Out("index.htm: the board's own, kept\n");
  } else if (IsOwnIndex(live_folder + "/index.htm")) {
    index_there = true;
    console.Out("index.htm: the board's own, kept\n");
  } else if (!options.no_index) {
    index_there = PutPageLive(run, "index.htm",
                              IndexPage(frame, options.title, date, index_rows,
                                        options.new_days, new_rows.size()),
                              live_folder);
    console.Out(index_there ? "index.htm made\n"
                            : "index.htm: cannot put it live\n");
  }
  const bool new_made =
      PutPageLive(run, "new.htm",
                  NewFilesPage(frame, options.title, date, new_rows,
                               options.new_days, index_there),
                  live_folder);
  console.Out(new_made ? "new.htm made: " + std::to_string(new_rows.size()) +
                             " new files\n"
                       : "new.htm: cannot put it live\n");
}

// The work files of the board, as absolute names: the configuration file,
// DIR.LST, the area files, their listings, the templates, the run log and
// pcboard.sql. None of them is ever served.
std::set<std::string> WorkFiles(const std::string& work,
                                const std::vector<std::string>& named,
                                const std::vector<unsigned long long>& numbers,
                                const dosname::DriveMap& drives) {
  std::set<std::string> files;
  for (const std::string& name : named) files.insert(AbsolutePath(name));
  for (const char* name : {"quilldex.cfg", "include.cfg", "header.dat",
                           "error.txt", "pcboard.sql"}) {
    files.insert(work + "/" + OnDisk(name));
  }
  for (unsigned long long number : numbers) {
    files.insert(work + "/" + OnDisk(areagen::AreaFileName(number)));
    files.insert(AbsolutePath(ResolveBoardName(
        ReadArea(areagen::AreaFileName(number)).file_list_path, drives)));
  }
  return files;
}

// The files the served pages need: the backgrounds of the area files that
// are files in the work folder (and no work files), and every --asset.
bool CopyAssets(const Options& options,
                const std::vector<unsigned long long>& numbers,
                const std::string& work,
                const std::set<std::string>& work_files) {
  std::set<std::string> backgrounds;
  for (unsigned long long number : numbers) {
    const std::string background =
        ReadArea(areagen::AreaFileName(number)).background;
    if (background != pagegen::kNoBackground && IsInsideName(background) &&
        IsRegularFile(OnDisk(HostPath(background))) &&
        !work_files.contains(work + "/" + OnDisk(HostPath(background)))) {
      backgrounds.insert(HostPath(background));
    }
  }
  bool all = true;
  for (const std::string& name : backgrounds) {
    const std::string to = options.web_root + "/" + name;
    const std::size_t slash = to.rfind('/');
    all &= MakeFolders(to.substr(0, slash)) && CopyReplacing(OnDisk(name), to);
  }
  for (const std::string& asset : options.assets) {
    const std::string base = asset.substr(asset.rfind('/') + 1);
    if (!CopyReplacing(asset, options.web_root + "/" + base)) {
      Error("cannot copy " + asset + " into " + options.web_root);
      all = false;
    }
  }
  return all;
}

}  // namespace

std::string AfterBanner(std::string_view output) {
  static constexpr std::string_view kBannerEnds[] = {
      "If you are using this program, let me know by email, thanks.",
      "dont forget to modify line 6 of each .DAT which were created"};
  std::string text;
  for (char c : output) {
    if (c != '\r') text += c;
  }
  std::size_t start = 0;
  for (std::string_view end : kBannerEnds) {
    std::size_t at = text.find(end);
    if (at == std::string::npos) continue;
    at = text.find('\n', at);
    // The banner's empty eighth line follows its seventh.
    if (at != std::string::npos) at = text.find('\n', at + 1);
    start = at == std::string::npos ? text.size() : at + 1;
  }
  return text.substr(start);
}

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

int Publish(const Options& given) {
  textfile::IgnoreWriteSignals();
  Options options = given;
  // Every name of the caller's counts from the caller's folder.
  if (!options.bin_dir.empty()) options.bin_dir = AbsolutePath(options.bin_dir);
  if (!options.web_root.empty())
    options.web_root = AbsolutePath(options.web_root);
  for (auto& [letter, folder] : options.drives) {
    if (!IsFolder(folder)) {
      return UsageError("-d " + std::string(1, letter) + "=" + folder +
                        ": no folder " + folder);
    }
    folder = AbsolutePath(folder);
  }
  const dosname::DriveMap drives = BoardDrives(options.drives);
  // The code page quilldex will use: -u, else QUILLDEX_CODEPAGE as it is.
  const char* code_page_value = options.code_page.empty()
                                    ? getenv(pagegen::kCodePageVariable.data())
                                    : options.code_page.c_str();
  const std::optional<pagegen::CodePage> code_page =
      pagegen::CodePageOf(code_page_value);
  if (!code_page) {
    return UsageError(pagegen::BadCodePageText(code_page_value));
  }
  for (std::string& asset : options.assets) {
    asset = AbsolutePath(asset);
    if (!IsRegularFile(asset))
      return UsageError("asset " + asset + " not found");
  }
  const std::string config_file = ResolveBoardName(options.config, drives);
  if (!IsRegularFile(config_file)) {
    return UsageError("configuration file " + options.config + " not found");
  }
  const std::string config_path = AbsolutePath(config_file);
  const std::string work = AbsolutePath(options.out_dir);
  if (!options.web_root.empty() && (IsSameOrInside(work, options.web_root))) {
    return UsageError("the web root " + options.web_root +
                      " must not hold the work folder " + work +
                      ": the work files would be served");
  }
  if (options.check) {
    if (!EnterFolder(work)) return UsageError("cannot enter " + work);
    return CheckBoard(config_path, options, drives,
                      *code_page != pagegen::CodePage::kClassic);
  }

  HoldStopSignals();
  const std::string quilldex = FindProgram("quilldex", options.bin_dir);
  if (quilldex.empty()) {
    return UsageError(
        "cannot find the program quilldex (give its folder with -b)");
  }
  if (!MakeFolders(work) || !EnterFolder(work)) {
    return UsageError("cannot make or enter the work folder " + work);
  }
  if (!options.web_root.empty() && !MakeFolders(options.web_root)) {
    return UsageError("cannot make the web root " + options.web_root);
  }
  // corvine names its argument in its messages: kept short when it can be.
  const std::string config_arg =
      options.out_dir == "." ? options.config : config_path;

  TempFolder temp;
  if (const std::optional<std::string> made =
          MakeTempFolder(work + "/.quilldex-publish-")) {
    temp.path = *made;
  } else {
    return UsageError("cannot make a temporary folder in " + work);
  }
  Console console;
  console.terminal = IsTerminal(1);

  // corvine, when due: its area files are newer than every listing, so
  // noforce would skip every area this time.
  const std::string dir_list_line = DirListPath(config_path);
  const std::string dir_list = ResolveBoardName(dir_list_line, drives);
  const std::string first_area = OnDisk("1.dat");
  bool run_corvine = options.corvine == CorvineMode::kAlways;
  if (options.corvine == CorvineMode::kAuto) {
    run_corvine = !PathExists(first_area) || IsNewer(config_path, first_area) ||
                  (!dir_list.empty() && IsNewer(dir_list, first_area));
  }
  bool noforce = options.noforce;
  unsigned long long records = 0;
  if (run_corvine) {
    const std::string corvine = FindProgram("corvine", options.bin_dir);
    if (corvine.empty()) {
      return UsageError(
          "cannot find the program corvine (give its folder with -b)");
    }
    ChildCommand command;
    command.program = corvine;
    command.args = {config_arg};
    command.cwd = ".";
    command.extra_env = ChildEnvironment(options, false);
    command.log_path = temp.path + "/corvine.log";
    const int code = RunChild(command);
    if (code != 0) {
      Error("corvine failed (exit " + std::to_string(code) + ") on " +
            options.config + ":");
      WriteAll(2, Indented(AfterBanner(ReadWhole(command.log_path))));
      return 1;
    }
    records = FileSize(dir_list).value_or(0) / areagen::kRecordSize;
    console.Out("corvine: " + std::to_string(records) + " area files from " +
                HostPath(dir_list_line) + "\n");
    if (noforce) {
      console.Out(
          "noforce left out this time: the area files were just written "
          "anew\n");
      noforce = false;
    }
  }

  const std::vector<unsigned long long> numbers = AreaFiles();
  if (numbers.empty()) {
    Error("no area files (1.dat, 2.dat, ...) in " + work);
    return 1;
  }
  if (run_corvine) {
    for (unsigned long long number : numbers) {
      if (number > records) {
        console.Out("note: " + areagen::AreaFileName(number) +
                    " is left from an earlier board with more areas\n");
      }
    }
  }
  if (options.headers == HeaderMode::kAuto) {
    for (unsigned long long number : numbers) {
      AdjustHeaderCount(areagen::AreaFileName(number), drives, console);
    }
  }
  if (!options.web_root.empty()) {
    const std::set<std::string> work_files =
        WorkFiles(work, {config_path, dir_list}, numbers, drives);
    for (const std::string& asset : options.assets) {
      if (work_files.contains(asset)) {
        return UsageError("--asset " + asset +
                          " is a work file of the board: work files never go "
                          "into the web root");
      }
    }
    if (!CopyAssets(options, numbers, work, work_files)) {
      Error("cannot copy the files the pages need into " + options.web_root);
      return 1;
    }
  }

  // With sql each area runs in a folder of its own when it can, so that
  // runs side by side keep their statements apart; else one at a time.
  Options area_options = options;
  bool private_folders = false;
  if (options.sql) {
    private_folders = PrivateFoldersWork(numbers);
    if (private_folders && !LinksWorkIn(temp.path)) {
      private_folders = false;
      if (options.jobs > 1) {
        area_options.jobs = 1;
        console.Out(
            "sql: the areas run one at a time, as the file system of the "
            "work folder has no hard links\n");
      }
    } else if (!private_folders && options.jobs > 1) {
      area_options.jobs = 1;
      console.Out(
          "sql: the areas run one at a time, as header.dat is still "
          "to be renamed or a listing or page lies outside the work "
          "folder\n");
    }
  }
  Run used{area_options,
           work,
           quilldex,
           temp.path,
           drives,
           private_folders,
           {},
           OnDisk("quilldex.cfg"),
           OnDisk("include.cfg"),
           OnDisk("error.txt"),
           OnDisk("pcboard.sql"),
           *code_page};
  if (noforce) used.words.push_back("noforce");
  if (options.sql) used.words.push_back("sql");

  std::vector<AreaRun> areas;
  for (unsigned long long number : numbers) {
    AreaRun& area = areas.emplace_back();
    area.number = number;
    area.dat = areagen::AreaFileName(number);
  }
  std::vector<unsigned long long> failed;
  std::size_t counts[3] = {0, 0, 0};
  const int stop_signal = RunAreas(used, areas, console, failed, counts);
  const bool stopped = console.closed || stop_signal != 0;
  if (!stopped) MakeBoardPages(used, numbers, console);

  console.Out(std::to_string(numbers.size()) +
              " areas: " + std::to_string(counts[0]) + " made, " +
              std::to_string(counts[1]) + " without update, " +
              std::to_string(counts[2]) + " failed\n");
  if (stop_signal != 0) {
    Error("stopped by signal " + std::to_string(stop_signal) +
          ": the areas under way were finished, no other area was started");
    return 128 + stop_signal;
  }
  if (stopped) {
    Error(
        "standard output was closed: the areas under way were finished, no "
        "other area was started");
    return 1;
  }
  if (!failed.empty()) {
    std::string list;
    for (unsigned long long number : failed)
      list += " " + std::to_string(number);
    Error("failed areas:" + list + " (see " + work + "/error.txt)");
    return 1;
  }
  return 0;
}

}  // namespace publisher
