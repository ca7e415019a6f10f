// --file-pages.
#include "publisher/site/file_pages.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "common/dosname.h"
#include "common/platform.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"
#include "pagegen/names.h"
#include "pagegen/title.h"
#include "publisher/board/board_files.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/own_names.h"
#include "publisher/files/archive_cache.h"
#include "publisher/files/file_work.h"
#include "publisher/files/parallel.h"
#include "publisher/files/put_live.h"
#include "publisher/files/zip_description.h"
#include "publisher/site/file_owners.h"
#include "publisher/site/file_read.h"
#include "publisher/site/read_records.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

void Line(std::string& page, std::string_view text) {
  page.append(text);
  page.append("\r\n");
}

std::string Escaped(std::string_view text) {
  std::string out;
  pagegen::AppendEscapedHtml(out, text);
  return out;
}

// A size cell as the board pages write it: the size as people read it,
// with its bytes in the cell's title, as the index and new.htm have it.
std::string SizeCell(std::uint64_t bytes) {
  return "<td class=\"right\" title=\"" + std::to_string(bytes) + " bytes\">" +
         HumanSize(bytes) + "</td>";
}

// Text lines of the board (split at CR LF, LF or CR) as the area pages
// show a description: converted in the code page, its first address linked.
std::string ShownLines(std::string_view text, pagegen::CodePage code_page) {
  std::string shown;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string line =
        pagegen::ConvertDescription(text.substr(start, end - start), code_page);
    pagegen::LinkFirstAddress(line);
    if (!shown.empty()) shown += "\r\n";
    shown += line;
    start = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
  }
  return shown;
}

void AppendMembers(std::string& page, const FilePage& file,
                   pagegen::CodePage code_page) {
  const ArchiveContents& contents = file.contents;
  Line(page, "<h2>Contents</h2>");
  Line(page,
       "<table border=\"1\" cellpadding=\"3\" summary=\"The members of the "
       "archive with path, size and date\">");
  Line(page, "<tr><th>Path</th><th>Size</th><th>Date</th></tr>");
  for (const ArchiveMember& member : contents.members) {
    const std::string date =
        member.modified > 0
            ? IsoDate(static_cast<long>(member.modified / 86400))
            : std::string();
    Line(page,
         std::string(member.nested ? "<tr><td>&nbsp;&nbsp;" : "<tr><td>") +
             pagegen::ConvertDescription(member.path, code_page) + "</td>" +
             SizeCell(member.size) + "<td>" + date + "</td></tr>");
  }
  Line(page, "</table>");
  for (const std::string& note : contents.notes) {
    Line(page, "<p><em>" + Escaped(note) + "</em></p>");
  }
}

// A relative address of a frame line made to climb `up` folders: the value
// of each href, src and background attribute that has no scheme and does
// not start at the root or with "#".
std::string Climbed(std::string_view line, int up) {
  std::string prefix;
  for (int i = 0; i < up; ++i) prefix += "../";
  std::string out;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t found = std::string_view::npos;
    std::size_t value = 0;
    for (const std::string_view attribute :
         {"href=\"", "src=\"", "background=\"", "HREF=\"", "SRC=\"",
          "BACKGROUND=\""}) {
      const std::size_t where = line.find(attribute, at);
      if (where < found) {
        found = where;
        value = where + attribute.size();
      }
    }
    if (found == std::string_view::npos) break;
    out.append(line.substr(at, value - at));
    const std::string_view rest = line.substr(value);
    const std::size_t colon = rest.find(':');
    const std::size_t end = rest.find_first_of("\"/?#");
    const bool scheme = colon != std::string_view::npos && colon < end;
    if (!scheme && !rest.starts_with("/") && !rest.starts_with("#") &&
        !rest.starts_with("\"")) {
      out += prefix;
    }
    at = value;
  }
  out.append(line.substr(at));
  return out;
}

runlog::DateParts DatePartsOf(long days) {
  const std::string iso = IsoDate(days);
  return runlog::MakeDateParts(std::stoi(iso.substr(0, 4)),
                               std::stoi(iso.substr(5, 2)),
                               std::stoi(iso.substr(8, 2)));
}

long DayOf(const runlog::DateParts& date) {
  return DaysFromCivil(std::stoi(date.year), std::stoi(date.month),
                       std::stoi(date.day));
}

// Writes `text` as the live `name` unless it is live with these bytes;
// true when it is live now, else its failure in `failures`.
bool PutPage(const Settings& settings, const std::string& name,
             const std::string& text, std::vector<std::string>& failures) {
  if (HoldsExactly(settings.live + "/" + name, text)) return true;
  const Status status =
      PutBytesLive(text, {settings.live, name}, settings.mode);
  if (!status.ok()) failures.push_back(status.failure());
  return status.ok();
}

bool SameFile(const FileRead& read, const DiskFile& disk) {
  return read.size == disk.size &&
         read.modified_seconds ==
             static_cast<long long>(disk.modified.tv_sec) &&
         read.modified_nanoseconds == static_cast<long>(disk.modified.tv_nsec);
}

// What one publish counts of the file pages.
struct FilePagesCount {
  std::size_t made = 0;
  std::size_t read = 0;
};

}  // namespace

std::string FilePageName(unsigned long long area, std::string_view name) {
  return "files/" + std::to_string(area) + "/" + std::string(name) + ".htm";
}

std::string FilePageLink(unsigned long long area, std::string_view name) {
  return "files/" + std::to_string(area) + "/" +
         PathPartEncoded(std::string(name) + ".htm");
}

std::string AreaFilesPageName(unsigned long long area) {
  return "files/" + std::to_string(area) + ".htm";
}

PageFrame FrameBelow(const PageFrame& frame, int up) {
  PageFrame below;
  for (const std::string& line : frame.head_lines) {
    below.head_lines.push_back(Climbed(line, up));
  }
  below.body_line = Climbed(frame.body_line, up);
  for (const std::string& line : frame.footer_lines) {
    below.footer_lines.push_back(Climbed(line, up));
  }
  below.icon_line = Climbed(frame.icon_line, up);
  return below;
}

std::string FilePageText(const FilePage& file, const PageFrame& frame,
                         const runlog::DateParts& date,
                         pagegen::CodePage code_page) {
  std::string page;
  const std::string title = pagegen::ConvertDescription(file.name, code_page);
  AppendBoardPageHead(page, frame, date, title, {});
  Line(page, "<table border=\"0\" cellpadding=\"3\" summary=\"The file\">");
  Line(page,
       "<tr><th align=\"left\">Size</th>" + SizeCell(file.size) + "</tr>");
  if (file.days > 0) {
    Line(page, "<tr><th align=\"left\">Date</th><td>" + IsoDate(file.days) +
                   "</td></tr>");
  }
  Line(page, "<tr><th align=\"left\">SHA-256</th><td><tt>" + file.sums.sha256 +
                 "</tt></td></tr>");
  Line(page, "<tr><th align=\"left\">CRC-32</th><td><tt>" + file.sums.crc32 +
                 "</tt></td></tr>");
  Line(page, "</table>");
  if (file.listed) {
    Line(page, "<pre>" + ShownLines(file.description, code_page) + "</pre>");
  } else {
    Line(page, "<p><em>not in the area's listing</em></p>");
  }
  if (file.contents.archive) AppendMembers(page, file, code_page);
  if (!file.contents.description.empty()) {
    Line(page, "<h2>FILE_ID.DIZ</h2>");
    Line(page,
         "<pre>" + ShownLines(file.contents.description, code_page) + "</pre>");
  }
  // A listed file's own row, on the page of the area that holds it.
  const std::string& area_link =
      file.area_row.empty() ? file.area_page : file.area_row;
  Line(page, "<p><a href=\"../../" + Escaped(area_link) +
                 "\">the area's page</a></p>");
  AppendBoardPageFoot(page, frame);
  return page;
}

std::string AreaFilesPageText(unsigned long long area,
                              std::string_view area_title,
                              std::string_view area_page,
                              const std::vector<AreaFileRow>& files,
                              const PageFrame& frame,
                              const runlog::DateParts& date,
                              pagegen::CodePage code_page) {
  std::string page;
  AppendBoardPageHead(page, frame, date,
                      std::string(area_title) + ": the files on the board", {});
  Line(page, "<p class=\"center\"><a href=\"../" + Escaped(area_page) +
                 "\">the area's page</a></p>");
  Line(page,
       "<table border=\"1\" cellpadding=\"3\" summary=\"The files in the "
       "download folder of the area, with name and size\">");
  Line(page, "<tr><th>Name</th><th>Size</th></tr>");
  for (const AreaFileRow& file : files) {
    const std::string shown = pagegen::ConvertDescription(file.name, code_page);
    const std::string name = file.page
                                 ? "<a href=\"" + std::to_string(area) + "/" +
                                       PathPartEncoded(file.name + ".htm") +
                                       "\">" + shown + "</a>"
                                 : shown;
    Line(page, "<tr><td>" + name + "</td>" + SizeCell(file.size) + "</tr>");
  }
  Line(page, "</table>");
  AppendBoardPageFoot(page, frame);
  return page;
}

namespace {

// One file of a download folder, read once for every area that shares the
// folder: what an earlier publish read of it (under any of those areas),
// the areas that get its page, and what came of it. Each is done on one of
// the -j threads; the results are taken in the areas' and the folders'
// order, so the output is the same at any -j.
struct FileJob {
  std::size_t folder = 0;  // index into the folders' jobs
  const DiskFile* disk = nullptr;
  std::vector<std::size_t> owners;  // indices into the folder's areas
  std::optional<FileRead> kept;     // read before, unchanged since
  std::optional<FileRead> read;     // none: it could not be read
  bool read_now = false;
  std::vector<bool> pages;    // each owner's page is live
  std::size_t uses_left = 0;  // owners whose area has not taken it yet
  std::vector<std::string> failures;
};

// A download folder whose files get pages, and the areas that share it.
struct FolderJobs {
  std::string host;
  std::string below;               // its folder below the files root
  std::vector<std::size_t> areas;  // the board's, lowest number first
  // Each area's listed files, by dosname::CaseKey.
  std::vector<std::map<std::string, const ListedFile*>> listed;
};

// An area whose files get pages: the jobs of the files it has them for,
// in the folder's order, and its record of what was read of them.
struct AreaJobs {
  std::size_t area = 0;  // index into the board's areas
  std::vector<std::pair<std::size_t, std::size_t>> jobs;  // job, owner slot
  std::string record;
  std::map<std::string, FileRead> kept;  // its record as the last one left it
  std::vector<FileRead> departed;        // its pages that are no longer its own
  bool changed = false;                  // its record is to be written anew
};

// What one file's job needs that is the same for every file.
struct JobFrame {
  const Settings& settings;
  const Board& board;
  const PageFrame& frame;
  long day = 0;
  std::string unzip;
};

void DoFileJob(const JobFrame& shared, const FolderJobs& folder, FileJob& job) {
  const DiskFile& disk = *job.disk;
  const std::string path = folder.host + "/" + disk.name;
  if (job.kept) {
    job.read = std::move(job.kept);
    job.kept.reset();
  } else {
    Result<FileRead> read = ReadBoardFile(
        path, disk.name, disk.size, disk.modified, shared.day, shared.unzip);
    if (!read.ok()) {
      job.failures.push_back(read.failure());
      return;
    }
    job.read = std::move(*read);
    job.read_now = true;
  }
  const FileRead& read = *job.read;
  if (!read.contents.damage.empty()) {
    job.failures.push_back("file page of " + path +
                           " not made: " + read.contents.damage);
    return;
  }
  if (const std::string problem = UnservableNameProblem(disk.name + ".htm");
      !problem.empty()) {
    job.failures.push_back("file page of " + path + " not made: " + disk.name +
                           ".htm " + problem);
    return;
  }
  const std::string key = dosname::CaseKey(disk.name);
  for (const std::size_t owner : job.owners) {
    const BoardArea& area = shared.board.areas[folder.areas[owner]];
    FilePage page;
    page.name = disk.name;
    page.size = read.size;
    page.area_page = area.file.desc.page_file_name;
    const auto& listed = folder.listed[owner];
    if (const auto at = listed.find(key); at != listed.end()) {
      page.listed = true;
      page.area_row = RowAddress(page.area_page, *at->second);
      page.days = at->second->days;
      page.description = at->second->description;
    }
    page.sums = read.sums;
    page.contents = read.contents;
    job.pages.push_back(
        PutPage(shared.settings, FilePageName(area.number, disk.name),
                FilePageText(page, shared.frame, DatePartsOf(read.read_day),
                             shared.settings.code_page),
                job.failures));
  }
}

// The jobs of a folder's files, one per file whatever the number of areas
// sharing it: each file's page goes to each area that lists it, else to
// the first area; what was kept of an unchanged file is taken from the
// record of any of them, and each area's pages that are no longer its own
// (the file left, or another area has it now) are noted.
void PlanFolder(const Board& board, const std::vector<AreaSummary>& summaries,
                const FolderFiles& files, std::size_t f,
                const std::string& records, std::vector<FolderJobs>& folders,
                std::vector<AreaJobs>& areas, std::vector<FileJob>& all) {
  FolderJobs& folder = folders[f];
  std::vector<std::set<std::string>> listed_keys;
  const std::size_t first_area = areas.size();
  for (const std::size_t i : folder.areas) {
    std::map<std::string, const ListedFile*> listed;
    std::set<std::string> keys;
    for (const ListedFile& file : summaries[i].listed) {
      listed.try_emplace(dosname::CaseKey(file.name), &file);
      keys.insert(dosname::CaseKey(file.name));
    }
    folder.listed.push_back(std::move(listed));
    listed_keys.push_back(std::move(keys));
    AreaJobs jobs;
    jobs.area = i;
    jobs.record = records + "/" + std::to_string(board.areas[i].number);
    jobs.kept = ReadRecords(jobs.record);
    areas.push_back(std::move(jobs));
  }
  const std::span<AreaJobs> sharing = std::span(areas).subspan(first_area);
  const std::vector<std::vector<std::size_t>> owners =
      FilePageOwners(files, listed_keys);
  std::vector<std::set<std::string>> own_names(sharing.size());
  std::vector<std::set<std::string>> own_keys(sharing.size());
  for (std::size_t k = 0; k < files.files.size(); ++k) {
    const DiskFile& disk = files.files[k];
    FileJob job;
    job.folder = f;
    job.disk = &disk;
    job.owners = owners[k];
    job.uses_left = job.owners.size();
    for (std::size_t slot = 0; slot < job.owners.size(); ++slot) {
      const std::size_t owner = job.owners[slot];
      AreaJobs& area = sharing[owner];
      area.jobs.emplace_back(all.size(), slot);
      own_names[owner].insert(disk.name);
      own_keys[owner].insert(dosname::CaseKey(disk.name));
      const auto at = area.kept.find(disk.name);
      if (at == area.kept.end() || !SameFile(at->second, disk)) {
        area.changed = true;
      }
    }
    // What was read of it is taken from its owners' records first.
    std::vector<std::size_t> order = job.owners;
    for (std::size_t a = 0; a < sharing.size(); ++a) order.push_back(a);
    for (const std::size_t a : order) {
      const auto at = sharing[a].kept.find(disk.name);
      if (at != sharing[a].kept.end() && SameFile(at->second, disk)) {
        job.kept = at->second;
        break;
      }
    }
    all.push_back(std::move(job));
  }
  // A name taken as gone on a host that ignores letter case may be the
  // page of a file the area has now in another case: it is dropped, not
  // removed.
  for (std::size_t a = 0; a < sharing.size(); ++a) {
    AreaJobs& area = sharing[a];
    if (area.kept.size() != own_names[a].size()) area.changed = true;
    for (auto& [name, read] : area.kept) {
      if (own_names[a].contains(name)) continue;
      if (platform::NamesIgnoreCase() &&
          own_keys[a].contains(dosname::CaseKey(name))) {
        continue;
      }
      area.departed.push_back(read);
    }
  }
}

// The records of the areas that left the board: every page they name goes.
void NoteLeftAreas(const std::string& records,
                   const std::set<unsigned long long>& on_board,
                   LeftFilePages& left) {
  for (const std::string& name : platform::ListFolder(records).names) {
    unsigned long long number = 0;
    const auto [end, error] =
        std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size() ||
        std::to_string(number) != name || on_board.contains(number)) {
      continue;
    }
    LeftFilePages::Area gone{number, true, {}};
    for (const auto& [file, read] : ReadRecords(records + "/" + name)) {
      gone.names.push_back(file);
    }
    left.areas.push_back(std::move(gone));
  }
}

// A page of the publisher's own removed: gone already, or anything but a
// plain file (a link, a folder: never its own), counts as removed.
Status RemoveOwnPage(const std::string& path) {
  const platform::EntryInfo entry = platform::Inspect(path, false);
  if (entry.error != 0) {
    if (platform::IsNotFound(entry.error)) return Status::Ok();
    return CallFailure("look at", path, entry.error);
  }
  if (entry.kind != platform::Kind::kFile) return Status::Ok();
  if (const int removed = platform::RemoveFile(path); removed != 0) {
    return CallFailure("remove the page of a file no longer there,", path,
                       removed);
  }
  return Status::Ok();
}

bool IsRealFolder(const std::string& path) {
  const platform::EntryInfo entry = platform::Inspect(path, false);
  return entry.error == 0 && entry.kind == platform::Kind::kFolder;
}

}  // namespace

void RemoveLeftFilePages(const Settings& settings, const LeftFilePages& left,
                         std::vector<std::string>& failures) {
  const std::string records = settings.state + "/files/read";
  const std::string files = settings.live + "/files";
  const bool files_folder = IsRealFolder(files);
  for (const LeftFilePages::Area& area : left.areas) {
    const std::string number = std::to_string(area.number);
    const std::string folder = files + "/" + number;
    // Pages are looked for only in real folders: through a link they
    // would be some other files.
    const bool real = files_folder && IsRealFolder(folder);
    std::set<std::string> gone;
    for (const std::string& name : area.names) {
      Status removed =
          real ? RemoveOwnPage(folder + "/" + name + ".htm") : Status::Ok();
      if (removed.ok()) {
        gone.insert(name);
      } else {
        failures.push_back(removed.failure());
      }
    }
    const std::string record = records + "/" + number;
    if (area.whole_area) {
      if (gone.size() != area.names.size()) continue;
      Status page = files_folder ? RemoveOwnPage(files + "/" + number + ".htm")
                                 : Status::Ok();
      if (!page.ok()) {
        failures.push_back(page.failure());
        continue;
      }
      // Left when it holds anything else.
      if (real) platform::RemoveFolder(folder);
      if (const int removed = platform::RemoveFile(record);
          removed != 0 && !platform::IsNotFound(removed)) {
        failures.push_back(
            CallFailure("remove the record of what was read,", record, removed)
                .words);
      }
      continue;
    }
    std::map<std::string, FileRead> kept = ReadRecords(record);
    std::vector<FileRead> reads;
    for (auto& [name, read] : kept) {
      if (!gone.contains(name)) reads.push_back(std::move(read));
    }
    if (reads.size() == kept.size()) continue;
    if (Status kept_now = KeepRecords(settings.temp, record, reads);
        !kept_now.ok()) {
      failures.push_back(kept_now.failure());
    }
  }
}

void MakeFilePages(const Settings& settings, const Board& board,
                   std::vector<AreaSummary>& summaries,
                   const DownloadListings& folders, const PageFrame& frame,
                   const runlog::DateParts& date,
                   std::vector<std::string>& files_pages, LeftFilePages& left,
                   std::vector<std::string>& lines) {
  std::vector<std::string> failures;
  files_pages.assign(board.areas.size(), std::string());
  if (!FilePagesMissing().empty()) return;  // refused when planned
  const PageFrame file_frame = FrameBelow(frame, 2);
  const PageFrame area_frame = FrameBelow(frame, 1);
  // Beside the download links of files/links, which the leftovers' removal
  // keeps too.
  const std::string records = settings.state + "/files/read";
  // The listing of an area's folder, none when it has none or it cannot
  // be read.
  const auto folders_listed =
      [&folders](const std::string& host) -> const FolderFiles* {
    const auto at = folders.find(host);
    if (host.empty() || at == folders.end() || !at->second.error.empty()) {
      return nullptr;
    }
    return &at->second;
  };
  if (Status made = MakeFolders(records); !made.ok()) {
    failures.push_back(made.failure());
  }
  std::vector<FileJob> all;
  std::vector<FolderJobs> folder_jobs;
  std::vector<AreaJobs> areas;
  std::set<unsigned long long> on_board;
  std::map<std::string, std::size_t> folder_of;  // by host folder
  for (std::size_t i = 0; i < board.areas.size() && i < summaries.size(); ++i) {
    const BoardArea& area = board.areas[i];
    on_board.insert(area.number);
    const auto folder = folders_listed(area.download_host);
    if (folder == nullptr) continue;
    const auto [at, added] =
        folder_of.try_emplace(area.download_host, folder_jobs.size());
    if (added) {
      FolderJobs jobs;
      jobs.host = area.download_host;
      jobs.below = FolderBelow(area.download_host, board.files_root,
                               platform::NamesIgnoreCase())
                       .value_or("");
      folder_jobs.push_back(std::move(jobs));
    }
    folder_jobs[at->second].areas.push_back(i);
  }
  for (std::size_t f = 0; f < folder_jobs.size(); ++f) {
    std::stable_sort(folder_jobs[f].areas.begin(), folder_jobs[f].areas.end(),
                     [&board](std::size_t a, std::size_t b) {
                       return board.areas[a].number < board.areas[b].number;
                     });
    PlanFolder(board, summaries, *folders_listed(folder_jobs[f].host), f,
               records, folder_jobs, areas, all);
  }
  // The areas taken in the board's order.
  std::stable_sort(
      areas.begin(), areas.end(),
      [](const AreaJobs& a, const AreaJobs& b) { return a.area < b.area; });
  // The reader of the ZIP methods libarchive cannot decode, looked for once.
  const JobFrame shared{settings, board, file_frame, DayOf(date), FindUnzip()};
  ForEachIndex(all.size(), settings.options.jobs, [&](std::size_t k) {
    DoFileJob(shared, folder_jobs[all[k].folder], all[k]);
  });
  std::string sums;
  FilePagesCount count;
  for (AreaJobs& jobs : areas) {
    const BoardArea& area = board.areas[jobs.area];
    std::vector<FileRead> reads;
    std::vector<AreaFileRow> rows;
    // The names with a page, as the folder has them, by case key.
    std::map<std::string, std::string> with_page;
    for (const auto& [k, slot] : jobs.jobs) {
      FileJob& job = all[k];
      const bool page = slot < job.pages.size() && job.pages[slot];
      rows.push_back({job.disk->name, job.disk->size, page});
      // A file is said, counted and summed once, by the first of its areas
      // to take it.
      const bool first = job.uses_left == job.owners.size();
      --job.uses_left;
      if (first) {
        failures.insert(failures.end(), job.failures.begin(),
                        job.failures.end());
      }
      if (!job.read) continue;
      if (first) {
        count.read += job.read_now ? 1 : 0;
        const std::string& below = folder_jobs[job.folder].below;
        sums += job.read->sums.sha256 + "  " +
                (below.empty() ? std::string() : below + "/") + job.disk->name +
                "\n";
      }
      if (page) {
        ++count.made;
        with_page.emplace(dosname::CaseKey(job.disk->name), job.disk->name);
      }
      if (job.uses_left == 0) {
        reads.push_back(std::move(*job.read));
      } else {
        reads.push_back(*job.read);
      }
    }
    // The pages no longer its own stay in the record until they are gone.
    if (!jobs.departed.empty()) {
      LeftFilePages::Area gone{area.number, false, {}};
      for (FileRead& read : jobs.departed) {
        gone.names.push_back(read.name);
        reads.push_back(std::move(read));
      }
      left.areas.push_back(std::move(gone));
    }
    if (jobs.changed) {
      if (Status kept_now = KeepRecords(settings.temp, jobs.record, reads);
          !kept_now.ok()) {
        failures.push_back(kept_now.failure());
      }
    }
    const std::string title =
        pagegen::TitleHtml(area.file.desc.page_title, settings.code_page);
    if (PutPage(
            settings, AreaFilesPageName(area.number),
            AreaFilesPageText(area.number, title, area.file.desc.page_file_name,
                              rows, area_frame, date, settings.code_page),
            failures)) {
      files_pages[jobs.area] = AreaFilesPageName(area.number);
    }
    // Linked by the name the page was made under, which may differ from
    // the listing's in letter case.
    for (NewFile& file : summaries[jobs.area].new_files) {
      const auto at = with_page.find(dosname::CaseKey(file.name));
      if (file.on_board && at != with_page.end()) {
        file.file_page = FilePageLink(area.number, at->second);
      }
    }
    for (ListedFile& file : summaries[jobs.area].listed) {
      const auto at = with_page.find(dosname::CaseKey(file.name));
      if (file.on_board && at != with_page.end()) file.file_page = at->second;
    }
  }
  NoteLeftAreas(records, on_board, left);
  const std::string temp = settings.temp + "/" + std::string(kChecksums);
  Status status = WriteNewFile(temp, sums);
  if (status.ok()) {
    status =
        PutLive(temp, {settings.live, std::string(kChecksums)}, settings.mode);
  }
  if (!status.ok()) failures.push_back(status.failure());
  lines.insert(lines.end(), failures.begin(), failures.end());
  lines.push_back("file pages: " + std::to_string(count.made) + " made, " +
                  std::to_string(failures.size()) + " failed, " +
                  std::to_string(count.read) + " files read");
}

}  // namespace publisher
