// The board's own pages.
#include "publisher/site/make_site.h"

#include <algorithm>
#include <limits>

#include "common/platform.h"
#include "common/runlog.h"
#include "pagegen/background.h"
#include "pagegen/pagenav.h"
#include "pagegen/title.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/listings.h"
#include "publisher/board/own_names.h"
#include "publisher/files/file_work.h"
#include "publisher/files/page_parts.h"
#include "publisher/files/put_live.h"
#include "publisher/site/favicon.h"
#include "publisher/site/feed.h"
#include "publisher/site/file_pages.h"
#include "publisher/site/index_pages.h"
#include "publisher/site/search.h"
#include "publisher/site/site_inputs.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// The index row of an area. One whose file could not be taken keeps its
// row, its page linked as it is live.
IndexRow IndexRowOf(const Settings& settings, const BoardArea& area,
                    const AreaSummary& summary, BoardRows& rows) {
  const areadesc::AreaDesc& desc = area.file.desc;
  IndexRow row;
  row.number = std::to_string(area.number);
  // Title as the area's own page writes it.
  row.title = pagegen::TitleHtml(desc.page_title, settings.code_page);
  row.summed = area.file.state == AreaFileState::kWhole;
  row.files = summary.files;
  row.total_size = summary.total_size;
  row.newest = summary.newest ? summary.newest->days : 0;
  const std::string live =
      settings.live + "/" + WithSlashes(desc.page_file_name);
  const platform::EntryInfo made = platform::Inspect(live, true);
  if (made.error != 0 && !platform::IsNotFound(made.error)) {
    rows.failures.push_back(CallFailure("look at", live, made.error).words);
  }
  if (made.error == 0) {
    row.made = platform::LocalTimeText(made.modified);
    rows.sitemap.push_back({desc.page_file_name,
                            ParseIsoDate(row.made.substr(0, 10)).value_or(0)});
    // The later pages of an area in pages, each with its own day.
    for (std::uint64_t k = 2;; ++k) {
      const std::string part = pagegen::PagePartName(desc.page_file_name, k);
      const platform::EntryInfo later =
          platform::Inspect(pagegen::PagePartName(live, k), true);
      if (later.error != 0) break;
      rows.sitemap.push_back(
          {part,
           ParseIsoDate(platform::LocalTimeText(later.modified).substr(0, 10))
               .value_or(0)});
    }
  }
  // A page name refused for a whole area file is no page of this area.
  if (!desc.page_file_name.empty() &&
      (area.problem.empty() || (!row.summed && made.error == 0))) {
    row.page = desc.page_file_name;
  }
  return row;
}

void CollectRows(const Settings& settings, const Board& board,
                 bool upper_case_links,
                 const std::vector<std::string>& files_pages, BoardRows& rows) {
  for (std::size_t i = 0; i < board.areas.size(); ++i) {
    const BoardArea& area = board.areas[i];
    const areadesc::AreaDesc& desc = area.file.desc;
    const AreaSummary& summary = rows.summaries[i];
    rows.index.push_back(IndexRowOf(settings, area, summary, rows));
    if (i < files_pages.size()) rows.index.back().files_page = files_pages[i];
    const std::string& title = rows.index.back().title;
    for (const NewFile& file : summary.new_files) {
      rows.new_files.push_back(
          {RowAddress(desc.page_file_name, file), title, &file});
      rows.feed.push_back(
          {desc.page_file_name, LinkPrefix(area), upper_case_links, &file});
    }
  }
  SortNewestFirst(rows.new_files);
  std::stable_sort(rows.feed.begin(), rows.feed.end(),
                   [](const FeedEntry& a, const FeedEntry& b) {
                     return a.file->date.days > b.file->date.days;
                   });
}

// Writes a board page into the temporary folder, then puts it live.
Status PutPageLive(const Settings& settings, const std::string& name,
                   const std::string& text) {
  const std::string made = settings.temp + "/" + name;
  if (Status written = WriteNewFile(made, text); !written.ok()) {
    return written;
  }
  return PutLive(made, {settings.live, name}, settings.mode);
}

// A line for standard output when it went live, else a failure.
bool Report(const Status& put, const std::string& made,
            BoardPagesOutcome& outcome) {
  if (put.ok()) {
    outcome.lines += made;
  } else {
    outcome.failures.push_back(put.failure());
  }
  return put.ok();
}

// A page made by the publisher carries its mark.
bool IsOwnIndex(const std::string& path) {
  const Result<std::string> text = ReadWholeFile(path, path);
  return text.ok() && text->find(kGeneratorMeta) == std::string::npos;
}

// The board's own index.htm, served as it is; empty when it has none.
std::string OwnIndex(const Settings& settings, const Board& board) {
  std::string own = board.work_names.Find("index.htm");
  if (settings.web_root && !own.empty() && IsOwnIndex(own)) return own;
  std::string live = settings.live + "/index.htm";
  if (platform::Inspect(live, true).error == 0 && IsOwnIndex(live)) {
    return live;
  }
  return {};
}

// The search pieces, each live under a name of its own, the directory
// last, then search.htm that names the directory: a live page never names
// a piece that is not live.
bool MakeSearch(const Settings& settings, const Board& board,
                const PageFrame& frame, const BoardReading& reading,
                BoardPagesOutcome& outcome) {
  const SearchPiecesMade& pieces = reading.search.pieces;
  const bool index_expected =
      !settings.options.no_index || !OwnIndex(settings, board).empty();
  Status put = pieces.written;
  for (const std::string& name : pieces.to_put) {
    if (!put.ok()) break;
    put = PutLive(settings.temp + "/" + name, {settings.live, name},
                  settings.mode);
  }
  if (put.ok()) {
    put = PutPageLive(settings, std::string(kSearchPage),
                      SearchPage(frame, settings.options.title, reading.date,
                                 pieces.directory, index_expected));
  }
  return Report(put,
                "search.htm made: " + std::to_string(pieces.files) +
                    (pieces.files == 1 ? " file\n" : " files\n"),
                outcome);
}

// The pages of the index or of the new files (`first`: "index.htm",
// "new.htm") written into the temporary folder, then put live, the first
// last; the pages of a longer run behind them removed.
Status PutPartsLive(const Settings& settings, const std::string& first,
                    const std::vector<std::string>& pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string made =
        settings.temp + "/" + pagegen::PagePartName(first, i + 1);
    if (Status written = WriteNewFile(made, pages[i]); !written.ok()) {
      return written;
    }
  }
  Status put = PutPagesLive(settings.temp + "/" + first, {settings.live, first},
                            pages.size(), settings.mode);
  if (put.ok()) put = RemovePagesAfter(settings.live, first, pages.size());
  return put;
}

// index.htm: the board's own is kept (and served); else the publisher's, in
// as many pages as it takes.
bool MakeIndex(const Settings& settings, const Board& board,
               const std::vector<std::string>& pages,
               BoardPagesOutcome& outcome) {
  std::string own = OwnIndex(settings, board);
  if (!own.empty()) {
    outcome.lines += "index.htm: the board's own, kept\n";
    if (own == settings.live + "/index.htm") return true;
    return Report(CopyLive(own, {settings.live, "index.htm"}, settings.mode),
                  "", outcome);
  }
  if (settings.options.no_index) return false;
  const std::string made =
      pages.size() == 1
          ? std::string("index.htm made\n")
          : "index.htm made: " + std::to_string(pages.size()) + " pages\n";
  if (Report(PutPartsLive(settings, "index.htm", pages), made, outcome)) {
    return true;
  }
  // The index that was live stays live, and new.htm links it.
  return platform::Inspect(settings.live + "/index.htm", true).error == 0;
}

// The index's pages as text.
std::vector<std::string> IndexPageTexts(const Settings& settings,
                                        const PageFrame& frame,
                                        const BoardReading& reading,
                                        const SiteLinks& links) {
  const BoardRows& rows = reading.rows;
  std::vector<std::string> pages;
  for (const IndexPart& part :
       IndexParts(rows.index,
                  static_cast<std::size_t>(settings.options.areas_per_page))) {
    pages.push_back(IndexPage(frame, settings.options.title, reading.date,
                              rows.index, reading.window, rows.new_files.size(),
                              links, part));
  }
  return pages;
}

// The new files' pages as text.
std::vector<std::string> NewFilesPageTexts(const Settings& settings,
                                           const PageFrame& frame,
                                           const BoardReading& reading,
                                           bool link_index,
                                           const SiteLinks& links) {
  const BoardRows& rows = reading.rows;
  std::vector<std::string> pages;
  for (const IndexPart& part : NewFilesParts(
           rows.new_files.size(),
           static_cast<std::size_t>(settings.options.new_files_per_page))) {
    pages.push_back(NewFilesPage(frame, settings.options.title, reading.date,
                                 rows.new_files, reading.window, link_index,
                                 links, part));
  }
  return pages;
}

// new.xml and sitemap.xml, for a site with an address.
void MakeFeed(const Settings& settings, const NewWindow& window,
              const BoardRows& rows, std::vector<SitemapPage> pages,
              BoardPagesOutcome& outcome) {
  const std::string& url = settings.options.site_url;
  Report(PutPageLive(settings, std::string(kFeed),
                     AtomFeed(url, settings.options.title, window, rows.feed,
                              settings.code_page)),
         "new.xml made\n", outcome);
  pages.insert(pages.end(), rows.sitemap.begin(), rows.sitemap.end());
  // The files the index names first, then the index; the files of a bigger
  // sitemap behind them removed.
  const std::vector<SitemapFile> files = Sitemaps(url, pages);
  Status put = Status::Ok();
  for (const SitemapFile& file : files) {
    if (put.ok()) put = PutPageLive(settings, file.name, file.text);
  }
  for (std::size_t k = files.size() == 1 ? 1 : files.size();
       put.ok() &&
       platform::Inspect(
           settings.live + "/sitemap-" + std::to_string(k) + ".xml", false)
               .error == 0;
       ++k) {
    const std::string left =
        settings.live + "/sitemap-" + std::to_string(k) + ".xml";
    if (const int removed = platform::RemoveFile(left); removed != 0) {
      put = CallFailure("remove", left, removed);
    }
  }
  Report(put,
         files.size() == 1 ? std::string("sitemap.xml made\n")
                           : "sitemap.xml made: " +
                                 std::to_string(files.size() - 1) + " files\n",
         outcome);
}

// A board page of the sitemap, dated the day it was last made: the day of
// its live file, as the area pages are dated.
void AddLivePage(const Settings& settings, std::string_view name,
                 std::vector<SitemapPage>& pages) {
  const platform::EntryInfo live =
      platform::Inspect(settings.live + "/" + std::string(name), true);
  if (live.error != 0) return;
  const std::string made = platform::LocalTimeText(live.modified);
  pages.push_back(
      {std::string(name), ParseIsoDate(made.substr(0, 10)).value_or(0)});
}

// The pages, once the rows are read.
void MakePages(const Settings& settings, const Board& board,
               const PageFrame& frame, const BoardReading& reading,
               BoardPagesOutcome& outcome) {
  const BoardRows& rows = reading.rows;
  const NewWindow& window = reading.window;
  const bool search = !settings.options.no_search &&
                      MakeSearch(settings, board, frame, reading, outcome);
  if (settings.options.no_search &&
      RemoveOldSearch(settings, outcome.failures)) {
    outcome.lines += "search.htm removed: no search (--no-search)\n";
  }
  // A search page that could not go live leaves the one before it live,
  // whole with its own data: the other pages link it all the same.
  const bool search_live =
      search ||
      (!settings.options.no_search &&
       platform::Inspect(settings.live + "/search.htm", true).error == 0);
  const SiteLinks links{search_live, !settings.options.site_url.empty()};
  const std::vector<std::string> index_pages =
      settings.options.no_index
          ? std::vector<std::string>{}
          : IndexPageTexts(settings, frame, reading, links);
  const bool index = MakeIndex(settings, board, index_pages, outcome);
  const std::vector<std::string> new_pages =
      NewFilesPageTexts(settings, frame, reading, index, links);
  const bool new_page =
      Report(PutPartsLive(settings, std::string(kNewFilesPage), new_pages),
             "new.htm made: " + std::to_string(rows.new_files.size()) +
                 (rows.new_files.size() == 1 ? " new file" : " new files") +
                 (new_pages.size() == 1
                      ? std::string("\n")
                      : ", " + std::to_string(new_pages.size()) + " pages\n"),
             outcome);
  if (links.feed) {
    std::vector<SitemapPage> pages;
    if (index) AddLivePage(settings, kIndexPage, pages);
    for (std::size_t k = 2; index && k <= index_pages.size(); ++k) {
      AddLivePage(settings, pagegen::PagePartName(std::string(kIndexPage), k),
                  pages);
    }
    if (new_page) AddLivePage(settings, kNewFilesPage, pages);
    for (std::size_t k = 2; new_page && k <= new_pages.size(); ++k) {
      AddLivePage(settings,
                  pagegen::PagePartName(std::string(kNewFilesPage), k), pages);
    }
    if (search) AddLivePage(settings, kSearchPage, pages);
    MakeFeed(settings, window, rows, std::move(pages), outcome);
  }
}

}  // namespace

BoardPagesOutcome MakeBoardPages(const Settings& settings, const Board& board,
                                 BoardReading& reading) {
  BoardPagesOutcome outcome;
  for (const std::string& line : reading.file_findings) {
    outcome.lines += line + "\n";
  }
  if (board.page_template.empty()) {
    outcome.lines = "no quilldex.cfg: no index.htm and new.htm\n";
    return outcome;
  }
  if (!reading.frame) {
    outcome.failures.push_back(reading.frame_failure +
                               ": no index.htm and new.htm");
    return outcome;
  }
  for (const std::string& failure : reading.search.removal_failures) {
    outcome.failures.push_back(failure);
  }
  BoardRows& rows = reading.rows;
  CollectRows(settings, board, reading.frame->upper_case_links,
              reading.files_pages, rows);
  if (!rows.failures.empty()) {
    // The pages that are live stay, whole, rather than new ones that leave
    // out what could not be read.
    for (const std::string& failure : rows.failures) {
      outcome.failures.push_back(failure + ": the board's pages are kept");
    }
    return outcome;
  }
  // The icon the pages name, before them; a web root's own is kept.
  if (reading.frame->place_icon) {
    const Result<bool> icon = PlaceFavicon(settings.live);
    if (!icon.ok()) outcome.failures.push_back(icon.failure());
  }
  MakePages(settings, board, reading.frame->frame, reading, outcome);
  RemoveLeftFilePages(settings, reading.left_file_pages, outcome.failures);
  return outcome;
}

}  // namespace publisher
