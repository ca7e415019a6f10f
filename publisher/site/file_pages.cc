// --file-pages.
#include "publisher/site/file_pages.h"

#include <map>

#include "common/platform.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"
#include "pagegen/names.h"
#include "publisher/board/board_files.h"
#include "publisher/board/download_folders.h"
#include "publisher/files/file_work.h"
#include "publisher/files/put_live.h"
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

// A size as the board pages write it, with its bytes in a title.
std::string SizeCell(std::uint64_t bytes) {
  return "<span title=\"" + std::to_string(bytes) + " bytes\">" +
         HumanSize(bytes) + "</span>";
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
    Line(page, "<tr><td>" +
                   pagegen::ConvertDescription(member.path, code_page) +
                   "</td><td>" + SizeCell(member.size) + "</td><td>" + date +
                   "</td></tr>");
  }
  Line(page, "</table>");
  for (const std::string& note : contents.notes) {
    Line(page, "<p><em>" + Escaped(note) + "</em></p>");
  }
}

}  // namespace

std::string FilePageName(unsigned long long area, std::string_view name) {
  return "files/" + std::to_string(area) + "/" + std::string(name) + ".htm";
}

std::string FilePageText(const FilePage& file, pagegen::CodePage code_page) {
  std::string page;
  const std::string title = pagegen::ConvertDescription(file.name, code_page);
  Line(page,
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  Line(page, "<html lang=\"en\">");
  Line(page, "<head>");
  Line(page,
       "<meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=utf-8\">");
  Line(page,
       "<meta name=\"viewport\" content=\"width=device-width, "
       "initial-scale=1\">");
  Line(page, "<title>" + title + "</title>");
  Line(page, "</head>");
  Line(page, "<body>");
  Line(page, "<h1>" + title + "</h1>");
  Line(page, "<table border=\"0\" cellpadding=\"3\" summary=\"The file\">");
  Line(page, "<tr><th align=\"left\">Size</th><td>" + SizeCell(file.size) +
                 "</td></tr>");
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
  Line(page, "</body>");
  Line(page, "</html>");
  return page;
}

void MakeFilePages(const Settings& settings, const Board& board,
                   const std::vector<AreaSummary>& summaries,
                   const DownloadListings& folders,
                   std::vector<std::string>& lines) {
  std::vector<std::string> failures;
  if (!FilePagesMissing().empty()) return;  // refused when planned
  std::string sums;
  std::size_t made = 0;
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
    for (const DiskFile& disk : folder->second.files) {
      const std::string path = area.download_host + "/" + disk.name;
      const Result<std::string> bytes = ReadWholeFile(path, path);
      if (!bytes.ok()) {
        failures.push_back(bytes.failure());
        continue;
      }
      FilePage page;
      page.name = disk.name;
      page.size = bytes->size();
      page.area_page = area.file.desc.page_file_name;
      if (const auto at = listed.find(DosKey(disk.name)); at != listed.end()) {
        page.listed = true;
        page.days = at->second->days;
        page.description = at->second->description;
      }
      page.sums = SumsOf(*bytes);
      page.contents = ReadArchive(*bytes);
      sums += page.sums.sha256 + "  " +
              (below.empty() ? std::string() : below + "/") + disk.name + "\n";
      if (!page.contents.damage.empty()) {
        failures.push_back("file page of " + path +
                           " not made: " + page.contents.damage);
        continue;
      }
      const std::string name = FilePageName(area.number, disk.name);
      const std::string temp = settings.temp + "/file-page";
      Status status =
          WriteNewFile(temp, FilePageText(page, settings.code_page));
      if (status.ok())
        status = PutLive(temp, {settings.live, name}, settings.mode);
      if (!status.ok()) {
        failures.push_back(status.failure());
        continue;
      }
      ++made;
    }
  }
  const std::string temp = settings.temp + "/SHA256SUMS";
  Status status = WriteNewFile(temp, sums);
  if (status.ok()) {
    status = PutLive(temp, {settings.live, "SHA256SUMS"}, settings.mode);
  }
  if (!status.ok()) failures.push_back(status.failure());
  lines.insert(lines.end(), failures.begin(), failures.end());
  lines.push_back("file pages: " + std::to_string(made) + " made, " +
                  std::to_string(failures.size()) + " failed");
}

}  // namespace publisher
