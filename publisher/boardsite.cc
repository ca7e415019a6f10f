// The board's own pages and the files the served pages need.
#include "publisher/boardsite.h"

#include <optional>
#include <set>

#include "common/platform.h"
#include "common/runlog.h"
#include "pagegen/background.h"
#include "pagegen/names.h"
#include "pagegen/pageframe.h"
#include "pagegen/title.h"
#include "publisher/boardpages.h"
#include "publisher/listing.h"
#include "publisher/livefiles.h"

namespace publisher {

namespace {

// What the board pages take from quilldex.cfg and include.cfg: the page
// frame and the link case flag of line 1.
struct BoardTemplate {
  PageFrame frame;
  // Passed on to SummarizeListing, so the rows of new.htm are made with the template's own setting
  // for links.
  bool upper_case_links = false;
};

// Gives the file's lines as read in the board's dialect, or the failure to read the file at all.
Result<std::vector<std::string>> LinesOf(const std::string& path) {
  const Result<std::string> bytes = ReadWholeFile(path, path);
  if (!bytes.ok()) return Failure{bytes.failure()};
  BoardLines lines(*bytes, kBoardDialect, path);
  std::vector<std::string> all;
  while (!lines.AtEnd()) lines.ReadLine(all.emplace_back());
  return all;
}

Result<BoardTemplate> ReadBoardTemplate(const Board& board,
                                        std::string_view background) {
  const Result<std::string> bytes =
      ReadWholeFile(board.page_template, board.page_template);
  if (!bytes.ok()) return Failure{bytes.failure()};
  BoardLines lines(*bytes, kBoardDialect, board.page_template);
  BoardTemplate made;
  // ReadTemplate passes the head lines to the callback one by one and returns what else it found,
  // the body line and the link case flag among it.
  const pagegen::TemplateStart start =
      pagegen::ReadTemplate(lines, [&made](std::string_view line) {
        made.frame.head_lines.emplace_back(line);
      });
  // Checked before anything from start is used, so a template that broke off midway doesn't become
  // a frame.
  if (!lines.failure().empty()) return Failure{lines.failure()};
  made.upper_case_links = start.upper_case_links;
  made.frame.body_line = pagegen::InsertBackground(start.body_line, background);
  // An empty name means the board has no footer file, and the pages go without footer lines. A
  // footer that is named but can't be read fails the whole template.
  if (!board.footer.empty()) {
    Result<std::vector<std::string>> footer = LinesOf(board.footer);
    if (!footer.ok()) return Failure{footer.failure()};
    made.frame.footer_lines = std::move(*footer);
  }
  return made;
}

// Every area's row of the index and its new files, from its listing.
struct BoardRows {
  // Holds one entry for each area, an empty one where the area file was not whole.
  std::vector<AreaSummary> summaries;  // the new rows point into these
  std::vector<IndexRow> index;
  std::vector<NewRow> new_files;
  // Listings and live pages that are there but could not be read: rows
  // made without them would tell of files and pages that are not so.
  std::vector<std::string> failures;
};

// A failure to read a listing, unless the listing is simply not there (its
// area failed and shows no files).
bool IsReadFailure(const Result<std::string>& listing) {
  // A name that could not be resolved counts as a read failure. If it was resolved but the read
  // failed, the file is looked at again: gone means the area just has no files, anything else is a
  // failure.
  if (!listing.ok()) return true;
  return !platform::IsNotFound(platform::Inspect(*listing, true).error);
}

BoardRows SummarizeAreas(const Settings& settings, const Board& board,
                         bool upper_case_links, long new_since) {
  BoardRows rows;
  // Reserved for all areas at once so that the vector doesn't grow in the loop. Growth would move
  // the summaries while the reference below and the pointers in new_files refer to them.
  rows.summaries.reserve(board.areas.size());
  for (const BoardArea& area : board.areas) {
    AreaSummary& summary = rows.summaries.emplace_back();
    // An area whose file is not whole gets no row in the index and no new files, but keeps its
    // empty summary.
    if (area.file.state != AreaFileState::kWhole) continue;
    const areadesc::AreaDesc& desc = area.file.desc;
    const Result<std::string> listing =
        FindBoardName(desc.file_list_path, settings.drives);
    // A failed name lookup is turned into a failed read, so one test below covers both.
    const Result<std::string> bytes =
        listing.ok() ? ReadWholeFile(*listing, *listing)
                     : Result<std::string>(Failure{listing.failure()});
    if (bytes.ok()) {
      summary =
          SummarizeListing(*bytes, desc.header_line_count, desc.download_prefix,
                           upper_case_links, new_since, settings.code_page);
    } else if (IsReadFailure(listing)) {
      // The row is still added below, but any entry in failures makes MakeBoardPages drop all rows
      // and keep the live pages.
      rows.failures.push_back(bytes.failure());
    }
    IndexRow& row = rows.index.emplace_back();
    row.number = std::to_string(area.number);
    // Title and date as the area's own page writes them.
    row.title = pagegen::TitleHtml(desc.page_title, settings.code_page);
    row.page = desc.page_file_name;
    row.files = summary.files;
    row.total_size = summary.total_size;
    row.newest = pagegen::EscapeHtml(summary.newest_text, settings.code_page);
    const std::string live =
        settings.live + "/" + WithSlashes(desc.page_file_name);
    // The time shown as "Page made" is that of the live file, so the area pages must be live
    // before this runs or the index shows their earlier times. A page that is not there leaves the
    // cell blank, while any other error counts as a failure.
    const platform::EntryInfo made = platform::Inspect(live, true);
    if (made.error == 0) {
      row.made = platform::LocalTimeText(made.modified);
    } else if (!platform::IsNotFound(made.error)) {
      rows.failures.push_back(CallFailure("look at", live, made.error).words);
    }
    for (const NewFile& file : summary.new_files) {
      // Stores a pointer into summary.new_files, so nothing may be added to or removed from that
      // vector afterwards.
      rows.new_files.push_back({desc.page_file_name, row.title, &file});
    }
  }
  // The rows were added by area and then in listing order, which the stable sort keeps within a
  // day.
  SortNewestFirst(rows.new_files);
  // Moving the result keeps the heap storage that the rows in new_files point into. A copy of
  // BoardRows would still point into the summaries of its source.
  return rows;
}

// Writes a board page into the temporary folder, then puts it live.
Status PutPageLive(const Settings& settings, const std::string& name,
                   const std::string& text) {
  const std::string made = settings.temp + "/" + name;
  // If the text can't be written in full, the function ends here and the live page is untouched.
  if (const Status written = WriteNewFile(made, text); !written.ok()) {
    return written;
  }
  return PutLive(made, {settings.live, name}, settings.mode);
}

// A page made by the publisher carries its mark.
bool IsOwnIndex(const std::string& path) {
  // "Own" means the board's own, not the publisher's: true for a file that was read and lacks the
  // generator mark.
  const Result<std::string> text = ReadWholeFile(path, path);
  return text.ok() && text->find(kGeneratorMeta) == std::string::npos;
}

// index.htm: the board's own is kept (and served); else the publisher's.
bool MakeIndex(const Settings& settings, const Board& board,
               const std::string& page, BoardPagesOutcome& outcome) {
  // The result tells whether new.htm may link to an index.htm. The board's own index is looked for
  // first in the work folder, then among the live pages, and only then is one made.
  const std::string own = board.work_names.Find("index.htm");
  const std::string live = settings.live + "/index.htm";
  // Only with a separate web root does the board's index have to be copied. Without one the live
  // folder is the work folder, and the next test finds the file in place.
  if (settings.web_root && !own.empty() && IsOwnIndex(own)) {
    const Status copied =
        CopyLive(own, {settings.live, "index.htm"}, settings.mode);
    outcome.lines += "index.htm: the board's own, kept\n";
    if (!copied.ok()) outcome.failures.push_back(copied.failure());
    return copied.ok();
  }
  if (platform::Inspect(live, true).error == 0 && IsOwnIndex(live)) {
    outcome.lines += "index.htm: the board's own, kept\n";
    return true;
  }
  // Tested after the board's own index, so --no-index stops only the index made here and a board's
  // own is still served and linked.
  if (settings.options.no_index) return false;
  const Status put = PutPageLive(settings, "index.htm", page);
  if (put.ok()) {
    outcome.lines += "index.htm made\n";
    return true;
  }
  outcome.failures.push_back(put.failure());
  // The index that was live stays live, and new.htm links it.
  return platform::Inspect(live, true).error == 0;
}

}  // namespace

BoardPagesOutcome MakeBoardPages(const Settings& settings, const Board& board) {
  BoardPagesOutcome outcome;
  // A board without a template is no failure: the outcome gets a line for standard output and the
  // exit status is not affected.
  if (board.page_template.empty()) {
    outcome.lines = "no quilldex.cfg: no index.htm and new.htm\n";
    return outcome;
  }
  // The board pages take the background of the first area. The test for an empty list comes first
  // because areas[0] may not exist.
  const std::string background =
      board.areas.empty() || board.areas[0].file.state != AreaFileState::kWhole
          ? std::string(pagegen::kNoBackground)
          : board.areas[0].file.desc.background;
  const Result<BoardTemplate> frame = ReadBoardTemplate(board, background);
  if (!frame.ok()) {
    outcome.failures.push_back(frame.failure() + ": no index.htm and new.htm");
    return outcome;
  }
  const runlog::DateParts date = runlog::TodayDateParts();
  // Days are counted as plain numbers, so the limit is a subtraction that crosses months and
  // years: with today as day 20000 and 7 new days, the limit is 19993.
  const long today = DaysFromCivil(std::stoi(date.year), std::stoi(date.month),
                                   std::stoi(date.day));
  const BoardRows rows =
      SummarizeAreas(settings, board, frame->upper_case_links,
                     today - settings.options.new_days);
  if (!rows.failures.empty()) {
    // The pages that are live stay, whole, rather than new ones that leave
    // out what could not be read.
    for (const std::string& failure : rows.failures) {
      outcome.failures.push_back(failure + ": no index.htm and new.htm");
    }
    return outcome;
  }
  // The index goes first because new.htm needs to know whether there is one to link. A failed
  // index is noted in the outcome and doesn't stop new.htm.
  const bool index_there = MakeIndex(
      settings, board,
      IndexPage(frame->frame, settings.options.title, date, rows.index,
                settings.options.new_days, rows.new_files.size()),
      outcome);
  const Status put = PutPageLive(
      settings, "new.htm",
      NewFilesPage(frame->frame, settings.options.title, date, rows.new_files,
                   settings.options.new_days, index_there));
  if (put.ok()) {
    outcome.lines += "new.htm made: " + std::to_string(rows.new_files.size()) +
                     " new files\n";
  } else {
    outcome.failures.push_back(put.failure());
  }
  return outcome;
}

std::string WorkFileAsset(const Settings& settings, const Board& board) {
  for (const std::string& asset : settings.options.assets) {
    const platform::EntryInfo entry = platform::Inspect(asset, true);
    // The test uses the file's identity, so a link or another spelling of a work file's name is
    // refused too. The first such asset ends the search.
    if (entry.error == 0 && board.work_files.contains(entry.id)) {
      return "--asset " + asset +
             " is a work file of the board: work files never go into the web "
             "root";
    }
  }
  return {};
}

std::vector<std::string> CopyServedFiles(const Settings& settings,
                                         const Board& board) {
  // A set, as several areas may share one background. Names go in with forward slashes, so
  // "img\a.gif" and "img/a.gif" are copied once.
  std::set<std::string> backgrounds;
  for (const BoardArea& area : board.areas) {
    const std::string& background = area.file.desc.background;
    if (area.file.state != AreaFileState::kWhole ||
        background == pagegen::kNoBackground || !IsInsideName(background)) {
      continue;
    }
    // The name is used relative to the current folder, both here and in the copy below, so the
    // work folder must be the current one.
    const platform::EntryInfo entry =
        platform::Inspect(WithSlashes(background), true);
    // A background that is missing, is not a plain file or is a work file is passed over without a
    // failure.
    if (entry.error == 0 && entry.kind == platform::Kind::kFile &&
        !board.work_files.contains(entry.id)) {
      backgrounds.insert(WithSlashes(background));
    }
  }
  std::vector<std::string> failures;
  for (const std::string& name : backgrounds) {
    // The background keeps its subfolder in the web root, because the pages refer to it by that
    // name. A failed copy is noted and the rest go on.
    const Status copied = CopyLive(name, {settings.live, name}, settings.mode);
    if (!copied.ok()) failures.push_back(copied.failure());
  }
  for (const std::string& asset : settings.options.assets) {
    // An asset lands at the top of the web root under its last part: "art/logo.gif" becomes
    // "logo.gif". Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is
    // taken.
    const std::string base = asset.substr(asset.rfind('/') + 1);
    const Status copied = CopyLive(asset, {settings.live, base}, settings.mode);
    if (!copied.ok()) failures.push_back(copied.failure());
  }
  return failures;
}

}  // namespace publisher
