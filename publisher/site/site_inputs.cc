// What the board's own pages are made of, read before they are made.
#include "publisher/site/site_inputs.h"

#include <algorithm>
#include <limits>
#include <set>
#include <system_error>

#include "common/platform.h"
#include "pagegen/background.h"
#include "pagegen/title.h"
#include "publisher/board/board_files.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/host_names.h"
#include "publisher/files/file_work.h"
#include "publisher/files/parallel.h"
#include "publisher/site/file_marks.h"
#include "publisher/site/file_pages.h"
#include "publisher/site/search_cache.h"

namespace publisher {

namespace {

// An area's listing summed up; an empty summary when there is none (its
// area failed and shows no files), and `failure` set when it is there but
// cannot be read.
AreaSummary SummarizeArea(const Settings& settings, const BoardArea& area,
                          bool upper_case_links, long new_since,
                          bool list_every_file, std::string& failure) {
  if (area.file.state != AreaFileState::kWhole) return {};
  const areadesc::AreaDesc& desc = area.file.desc;
  // Found once when the areas were checked; looked for again only to say
  // why it is not there.
  Result<std::string> listing = area.listing;
  if (area.listing.empty()) {
    listing = FindBoardName(desc.file_list_path, settings.drives);
  }
  if (!listing.ok()) {
    failure = listing.failure();
    return {};
  }
  // A FIFO or a device would hold the reading up for good.
  const platform::EntryInfo kind = platform::Inspect(*listing, true);
  if (kind.error == 0 && kind.kind != platform::Kind::kFile) return {};
  const Result<std::string> bytes = ReadWholeFile(*listing, *listing);
  if (!bytes.ok()) {
    if (!platform::IsNotFound(platform::Inspect(*listing, true).error)) {
      failure = bytes.failure();
    }
    return {};
  }
  return SummarizeListing(
      *bytes, desc.header_line_count, LinkPrefix(area), upper_case_links,
      new_since, settings.code_page, list_every_file,
      static_cast<std::uint32_t>(settings.options.rows_per_page));
}

// `summarize` called for the areas [from, to) on the -j threads; the
// summaries it gives handed to `keep` and its failures noted in area
// order, so that the pages are the same at any -j.
template <typename Summarize, typename Keep>
void EveryArea(const Settings& settings, const Board& board, std::size_t from,
               std::size_t to, const Summarize& summarize, const Keep& keep,
               BoardRows& rows) {
  std::vector<std::string> failures(to - from);
  ForEachIndex(to - from, settings.options.jobs, [&](std::size_t i) {
    keep(from + i, summarize(board.areas[from + i], failures[i]));
  });
  for (std::string& failure : failures) {
    if (!failure.empty()) rows.failures.push_back(std::move(failure));
  }
}

// The search row of area `i`: its files as its page lists them.
SearchArea SearchRow(const Settings& settings, const Board& board,
                     bool upper_case_links, const AreaSummary& summary,
                     std::size_t i) {
  const areadesc::AreaDesc& desc = board.areas[i].file.desc;
  return {desc.page_file_name,
          pagegen::TitleHtml(desc.page_title, settings.code_page),
          LinkPrefix(board.areas[i]),
          upper_case_links,
          &summary.listed,
          board.areas[i].number};
}

// Where each area's prepared search files are kept (search_cache.h), the
// leftovers of a killed publish removed; empty when the folder cannot be
// made, and then every area is prepared afresh.
std::string KeptSearchFolder(const Settings& settings) {
  std::string kept = settings.state + "/search";
  if (!MakeFolders(kept).ok()) return {};
  RemoveKeptLeftovers(kept);
  return kept;
}

// Area `i`'s files prepared for the search pieces, or as `kept` holds them.
PreparedSearchArea PrepareArea(const Settings& settings, const Board& board,
                               bool upper_case_links,
                               const AreaSummary& summary, std::size_t i,
                               const std::string& kept) {
  const SearchArea row =
      SearchRow(settings, board, upper_case_links, summary, i);
  if (kept.empty()) return PrepareSearchArea(row, settings.code_page);
  return PrepareKept(row, settings.code_page,
                     kept + "/" + std::to_string(board.areas[i].number));
}

// Every area summed up. With `pieces` every listed file goes to the search
// pieces, in board order a batch of areas at a time, and is let go: the
// memory is that of one batch, whatever the board's size. Each area's files
// are prepared for the pieces on the -j threads as it is summed up, or
// taken as the last publish kept them (search_cache.h); the writer only
// places them, in board order. With download folders the listed files are
// kept to be held against them, and are prepared and go to the pieces
// only once they are marked (AddMarkedAreas). With
// --new-since newest the window's last day is known after the last
// listing: the new files are taken in a second pass.
void SummarizeAreas(const Settings& settings, const Board& board,
                    bool upper_case_links, NewWindow& window, BoardRows& rows,
                    SearchPieceWriter* pieces) {
  const bool newest = window.mode == NewSinceMode::kNewest;
  const long first_pass_since =
      newest ? std::numeric_limits<long>::max() : window.FirstDay();
  rows.summaries.resize(board.areas.size());
  // The download folders are held against every listed file once all are
  // read, so with them the listed files are kept.
  const bool keep_listed = UsesDownloadFolders(settings.options);
  const std::size_t batch =
      static_cast<std::size_t>(std::max(settings.options.jobs, 1)) * 16;
  // Prepared here only when no download folder is to mark the files.
  const bool prepares = pieces != nullptr && !keep_listed;
  std::vector<PreparedSearchArea> prepared;
  const std::string kept = prepares ? KeptSearchFolder(settings) : "";
  for (std::size_t from = 0; from < board.areas.size(); from += batch) {
    const std::size_t to = std::min(board.areas.size(), from + batch);
    if (prepares) prepared.resize(to - from);
    EveryArea(
        settings, board, from, to,
        [&](const BoardArea& area, std::string& failure) {
          return SummarizeArea(settings, area, upper_case_links,
                               first_pass_since,
                               pieces != nullptr || keep_listed, failure);
        },
        [&](std::size_t i, AreaSummary summary) {
          rows.summaries[i] = std::move(summary);
          if (!prepares) return;
          prepared[i - from] = PrepareArea(settings, board, upper_case_links,
                                           rows.summaries[i], i, kept);
          rows.summaries[i].listed = std::vector<ListedFile>();
        },
        rows);
    if (!prepares) continue;
    for (std::size_t i = from; i < to; ++i) {
      pieces->Add(prepared[i - from]);
      prepared[i - from] = PreparedSearchArea();
    }
  }
  if (!newest) return;
  long last = 0;
  for (const AreaSummary& summary : rows.summaries) {
    if (summary.newest) last = std::max(last, summary.newest->days);
  }
  // A board without a dated file counts from today.
  if (last > 0) window.end_day = last;
  EveryArea(
      settings, board, 0, board.areas.size(),
      [&](const BoardArea& area, std::string& failure) {
        return SummarizeArea(settings, area, upper_case_links,
                             window.FirstDay(), false, failure);
      },
      [&](std::size_t i, AreaSummary summary) {
        rows.summaries[i].new_files = std::move(summary.new_files);
      },
      rows);
}

// Every area's listed files, marked against the download folders, to the
// search pieces in board order: prepared (or taken as kept) on the -j
// threads a batch of areas at a time, then placed in turn.
void AddMarkedAreas(const Settings& settings, const Board& board,
                    bool upper_case_links, const BoardRows& rows,
                    SearchPieceWriter& pieces) {
  const std::string kept = KeptSearchFolder(settings);
  const std::size_t batch =
      static_cast<std::size_t>(std::max(settings.options.jobs, 1)) * 16;
  std::vector<PreparedSearchArea> prepared;
  for (std::size_t from = 0; from < board.areas.size(); from += batch) {
    const std::size_t to = std::min(board.areas.size(), from + batch);
    prepared.assign(to - from, PreparedSearchArea());
    ForEachIndex(to - from, settings.options.jobs, [&](std::size_t i) {
      prepared[i] = PrepareArea(settings, board, upper_case_links,
                                rows.summaries[from + i], from + i, kept);
    });
    for (const PreparedSearchArea& area : prepared) pieces.Add(area);
  }
}

// The pieces the live search page loads now: its directory and what that
// names; empty when there is no live page or it names none, nothing when
// the page or its directory is there but cannot be read.
std::optional<std::set<std::string>> LivePieces(const Settings& settings) {
  const std::string page_path = settings.live + "/search.htm";
  const Result<std::string> page = ReadWholeFile(page_path, "search.htm");
  if (!page.ok()) {
    if (platform::IsNotFound(platform::Inspect(page_path, true).error)) {
      return std::set<std::string>();
    }
    return std::nullopt;
  }
  const std::string directory = SearchDataNamedBy(*page);
  if (directory.empty()) return std::set<std::string>();
  const Result<std::string> named =
      ReadWholeFile(settings.live + "/" + directory, directory);
  if (!named.ok()) return std::nullopt;
  std::set<std::string> pieces = {directory};
  for (std::string& piece : PiecesNamedBy(*named)) {
    pieces.insert(std::move(piece));
  }
  return pieces;
}

// The search pieces of the live folder go, but for those the live page
// loads (a visitor may be loading them; they go with the next publish) and
// this publish's own. Nothing goes when the live page cannot be read.
void RemoveOldSearchData(const Settings& settings,
                         const std::set<std::string>& made,
                         std::vector<std::string>& failures) {
  const std::optional<std::set<std::string>> named = LivePieces(settings);
  if (!named) return;
  for (const std::string& name : platform::ListFolder(settings.live).names) {
    if (!IsSearchDataName(name) || named->contains(name) ||
        made.contains(name)) {
      continue;
    }
    if (Status removed = RemoveTree(settings.live + "/" + name);
        !removed.ok()) {
      failures.push_back(removed.failure());
    }
  }
}

}  // namespace

NewWindow WindowOf(const Options& options, const runlog::DateParts& date) {
  NewWindow window{options.new_since,
                   DaysFromCivil(std::stoi(date.year), std::stoi(date.month),
                                 std::stoi(date.day)),
                   options.new_days};
  if (window.mode == NewSinceMode::kDate)
    window.end_day = options.new_since_day;
  return window;
}

std::unique_ptr<BoardReading> ReadForBoardPages(const Settings& settings,
                                                const Board& board) {
  auto reading = std::make_unique<BoardReading>();
  if (board.page_template.empty()) return reading;
  const std::string background =
      board.areas.empty() || board.areas[0].file.state != AreaFileState::kWhole
          ? std::string(pagegen::kNoBackground)
          : board.areas[0].file.desc.background;
  Result<BoardTemplate> frame = ReadBoardTemplate(board, background);
  if (!frame.ok()) {
    reading->frame_failure = frame.failure();
    return reading;
  }
  const bool upper_case_links = frame->upper_case_links;
  const PageFrame& board_frame =
      reading->frame.emplace(std::move(*frame)).frame;
  reading->date = runlog::TodayDateParts();
  reading->window = WindowOf(settings.options, reading->date);
  BoardRows& rows = reading->rows;
  std::optional<SearchPieceWriter> pieces;
  if (!settings.options.no_search) {
    pieces.emplace(settings.temp, settings.live, settings.code_page);
  }
  SummarizeAreas(settings, board, upper_case_links, reading->window, rows,
                 pieces.has_value() ? &pieces.value() : nullptr);
  if (UsesDownloadFolders(settings.options)) {
    const DownloadListings folders = ListDownloadFolders(settings, board);
    reading->file_findings = MarkFilesOnBoard(board, folders, rows.summaries);
    // The file pages first, so that the search links only those that were
    // made and went live (ListedFile::file_page).
    if (settings.options.file_pages) {
      MakeFilePages(settings, board, rows.summaries, folders, board_frame,
                    reading->date, reading->files_pages,
                    reading->left_file_pages, reading->file_findings);
    }
    if (pieces.has_value()) {
      AddMarkedAreas(settings, board, upper_case_links, rows, pieces.value());
    }
  }
  if (!pieces.has_value()) return reading;
  // Pieces made without a listing that could not be read are not put live.
  SearchPiecesMade made = pieces.value().Finish();
  if (!rows.failures.empty()) made.to_put.clear();
  reading->search.pieces = std::move(made);
  RemoveOldSearchData(settings, reading->search.pieces.names,
                      reading->search.removal_failures);
  return reading;
}

bool RemoveOldSearch(const Settings& settings,
                     std::vector<std::string>& failures) {
  const std::string page_path = settings.live + "/" + std::string(kSearchPage);
  const Result<std::string> page = ReadWholeFile(page_path, kSearchPage);
  bool removed = false;
  if (page.ok()) {
    if (page->find(kGeneratorMeta) == std::string::npos ||
        SearchDataNamedBy(*page).empty()) {
      return false;
    }
    if (const int gone = platform::RemoveFile(page_path); gone != 0) {
      failures.push_back(CallFailure("remove", kSearchPage, gone).words);
      return false;
    }
    removed = true;
  }
  // No live page loads any piece now (one that cannot be read keeps them).
  RemoveOldSearchData(settings, {}, failures);
  return removed;
}

std::future<std::unique_ptr<BoardReading>> StartReadingAhead(
    const Settings& settings, const Board& board) {
  if (!board.legacy_template.empty() ||
      settings.options.headers == HeaderMode::kAuto) {
    return {};
  }
  try {
    return std::async(std::launch::async, [&settings, &board] {
      return ReadForBoardPages(settings, board);
    });
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace publisher
