// --file-pages.
#include "publisher/site/file_pages.h"

#include <map>
#include <set>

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
#include "publisher/files/put_live.h"
#include "publisher/files/zip_description.h"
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
  const std::string temp = settings.temp + "/file-page";
  Status status = WriteNewFile(temp, text);
  if (status.ok()) status = PutLive(temp, {settings.live, name}, settings.mode);
  if (!status.ok()) failures.push_back(status.failure());
  return status.ok();
}

// What was read of an area's files at the last publish, by name; nothing
// when there is no record or it is damaged (every file is read again).
std::map<std::string, FileRead> KeptReads(const std::string& path) {
  std::map<std::string, FileRead> kept;
  const Result<std::string> text = ReadWholeFile(path, path);
  if (!text.ok()) return kept;
  std::optional<std::vector<FileRead>> records = ParseRecords(*text);
  if (!records) return kept;
  for (FileRead& read : *records) {
    std::string name = read.name;
    kept.emplace(std::move(name), std::move(read));
  }
  return kept;
}

bool SameFile(const FileRead& read, const DiskFile& disk) {
  return read.size == disk.size &&
         read.modified_seconds ==
             static_cast<long long>(disk.modified.tv_sec) &&
         read.modified_nanoseconds == static_cast<long>(disk.modified.tv_nsec);
}

// Keeps the records of an area by a rename over the last ones.
Status KeepReads(const Settings& settings, const std::string& path,
                 const std::vector<FileRead>& reads) {
  const std::string temp = settings.temp + "/archives-record";
  Status status = WriteNewFile(temp, RecordsText(reads));
  if (!status.ok()) return status;
  if (const int replaced = platform::Replace(temp, path); replaced != 0) {
    platform::RemoveFile(temp);
    return CallFailure("rename the record of what was read to", path, replaced);
  }
  return Status::Ok();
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
  Line(page, "<p><a href=\"../../" + Escaped(file.area_page) +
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
    const std::string name = file.page ? "<a href=\"" + std::to_string(area) +
                                             "/" + Escaped(file.name) +
                                             ".htm\">" + shown + "</a>"
                                       : shown;
    Line(page, "<tr><td>" + name + "</td>" + SizeCell(file.size) + "</tr>");
  }
  Line(page, "</table>");
  AppendBoardPageFoot(page, frame);
  return page;
}

void MakeFilePages(const Settings& settings, const Board& board,
                   std::vector<AreaSummary>& summaries,
                   const DownloadListings& folders, const PageFrame& frame,
                   const runlog::DateParts& date,
                   std::vector<std::string>& files_pages,
                   std::vector<std::string>& lines) {
  std::vector<std::string> failures;
  files_pages.assign(board.areas.size(), std::string());
  if (!FilePagesMissing().empty()) return;  // refused when planned
  // The reader of the ZIP methods libarchive cannot decode, looked for once.
  const std::string unzip = FindUnzip();
  const PageFrame file_frame = FrameBelow(frame, 2);
  const PageFrame area_frame = FrameBelow(frame, 1);
  // Beside the download links of files/links, which the leftovers' removal
  // keeps too.
  const std::string records = settings.state + "/files/read";
  if (Status made = MakeFolders(records); !made.ok()) {
    failures.push_back(made.failure());
  }
  std::string sums;
  FilePagesCount count;
  for (std::size_t i = 0; i < board.areas.size() && i < summaries.size(); ++i) {
    const BoardArea& area = board.areas[i];
    const auto folder = folders.find(area.download_host);
    if (area.download_host.empty() || folder == folders.end() ||
        !folder->second.error.empty()) {
      continue;
    }
    std::map<std::string, const ListedFile*> listed;
    for (const ListedFile& file : summaries[i].listed) {
      listed.try_emplace(DosKey(file.name), &file);
    }
    const std::string below = FolderBelow(area.download_host, board.files_root,
                                          platform::NamesIgnoreCase())
                                  .value_or("");
    const std::string record = records + "/" + std::to_string(area.number);
    std::map<std::string, FileRead> kept = KeptReads(record);
    std::vector<FileRead> reads;
    std::vector<AreaFileRow> rows;
    std::set<std::string> with_page;  // DosKey of the names with a page
    bool changed = kept.size() != folder->second.files.size();
    for (const DiskFile& disk : folder->second.files) {
      const std::string path = area.download_host + "/" + disk.name;
      rows.push_back({disk.name, disk.size, false});
      FileRead read;
      if (auto at = kept.find(disk.name);
          at != kept.end() && SameFile(at->second, disk)) {
        read = std::move(at->second);
      } else {
        const Result<std::string> bytes = ReadWholeFile(path, path);
        if (!bytes.ok()) {
          failures.push_back(bytes.failure());
          continue;
        }
        ++count.read;
        changed = true;
        read.name = disk.name;
        read.size = bytes->size();
        read.modified_seconds = static_cast<long long>(disk.modified.tv_sec);
        read.modified_nanoseconds = static_cast<long>(disk.modified.tv_nsec);
        read.read_day = DayOf(date);
        read.sums = SumsOf(*bytes);
        read.contents = ReadArchive(*bytes);
        TakeZipDescription(unzip, path, read.contents);
      }
      sums += read.sums.sha256 + "  " +
              (below.empty() ? std::string() : below + "/") + disk.name + "\n";
      FilePage page;
      page.name = disk.name;
      page.size = read.size;
      page.area_page = area.file.desc.page_file_name;
      if (const auto at = listed.find(DosKey(disk.name)); at != listed.end()) {
        page.listed = true;
        page.days = at->second->days;
        page.description = at->second->description;
      }
      page.sums = read.sums;
      page.contents = read.contents;
      const runlog::DateParts read_date = DatePartsOf(read.read_day);
      reads.push_back(std::move(read));
      if (!page.contents.damage.empty()) {
        failures.push_back("file page of " + path +
                           " not made: " + page.contents.damage);
        continue;
      }
      if (!PutPage(
              settings, FilePageName(area.number, disk.name),
              FilePageText(page, file_frame, read_date, settings.code_page),
              failures)) {
        continue;
      }
      ++count.made;
      rows.back().page = true;
      with_page.insert(DosKey(disk.name));
    }
    if (changed) {
      if (Status kept_now = KeepReads(settings, record, reads);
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
      files_pages[i] = AreaFilesPageName(area.number);
    }
    for (NewFile& file : summaries[i].new_files) {
      if (file.on_board && with_page.contains(DosKey(file.name))) {
        file.file_page = FilePageName(area.number, file.name);
      }
    }
  }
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
