// One area's run, step by step.
#include "publisher/run/one_area.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/runlog.h"
#include "pagegen/pagenav.h"
#include "pagegen/updatecheck.h"
#include "publisher/board/page_clash.h"
#include "publisher/files/file_work.h"
#include "publisher/files/live_journal.h"
#include "publisher/files/page_parts.h"
#include "publisher/run/due_areas.h"
#include "publisher/run/header_count.h"
#include "publisher/run/stopped_pages.h"

namespace publisher {

namespace {

bool SaysNoUpdate(std::string_view said) {
  return said.starts_with(pagegen::kNoUpdateStart) ||
         said.find("\n" + std::string(pagegen::kNoUpdateStart)) !=
             std::string_view::npos;
}

// With noforce, an area whose listing is not newer than its area file, as
// quilldex's update check would find: nothing to run. Any doubt (a listing
// not found, a time not read) leaves the decision to quilldex.
bool IsUnchanged(const Decisions& decisions, const BoardArea& area) {
  if (!decisions.noforce || area.force || area.listing.empty()) return false;
  const platform::EntryInfo entry = platform::Inspect(area.listing, true);
  if (entry.error != 0 || entry.kind != platform::Kind::kFile) return false;
  const timespec& list = entry.modified;
  const timespec& dat = area.file.modified;
  return list.tv_sec != dat.tv_sec ? list.tv_sec < dat.tv_sec
                                   : list.tv_nsec <= dat.tv_nsec;
}

// quilldex's command line for the area, run in its folder.
platform::ChildCommand CommandOf(const Settings& settings,
                                 const Decisions& decisions,
                                 const BoardArea& area,
                                 const AreaFolder& folder) {
  platform::ChildCommand command;
  command.program = settings.quilldex;
  command.args = {area.dat};
  if (decisions.noforce && !area.force) command.args.emplace_back("noforce");
  if (settings.options.sql) command.args.emplace_back("sql");
  command.cwd = folder.folder;
  command.extra_env = settings.quilldex_env;
  return command;
}

// What comes before an area's run: its problem, --headers auto, and with
// noforce the update check. False when the area does not run, its report
// saying why.
bool ReadyToRun(const Settings& settings, const Decisions& decisions,
                AreaRun& run) {
  BoardArea& area = *run.area;
  if (!area.problem.empty()) {
    run.report.reason = area.problem;
    return false;
  }
  if (settings.options.headers == HeaderMode::kAuto) {
    const Result<std::string> note = AdjustHeaderCount(area);
    if (!note.ok()) {
      run.report.reason = note.failure();
      return false;
    }
    run.report.note = *note;
  }
  if (IsUnchanged(decisions, area)) {
    run.report.outcome = AreaOutcome::kSkipped;
    return false;
  }
  return true;
}

// The template's legacy name, renamed by the area's quilldex in its own
// folder, is renamed in the work folder too, as quilldex would have done it
// there.
Status FollowLegacyRename(const AreaRun& run, Board& board) {
  if (board.legacy_template.empty()) return Status::Ok();
  const std::string there = run.folder.folder + "/header.dat";
  if (platform::Inspect(there, false).error == 0) return Status::Ok();
  const int renamed =
      platform::RenameNoReplace(board.legacy_template, "quilldex.cfg");
  if (renamed != 0) {
    return CallFailure("rename " + board.legacy_template + " to",
                       "quilldex.cfg", renamed);
  }
  board.legacy_template.clear();
  board.page_template = "quilldex.cfg";
  return Status::Ok();
}

// The area's statements in: kept as its statements of its last complete
// run, or appended to pcboard.sql with --sql-append.
Status TakeStatements(const Settings& settings, const Board& board,
                      std::mutex& appends, const AreaRun& run) {
  if (!settings.options.sql) return Status::Ok();
  const std::string made = run.folder.folder + "/pcboard.sql";
  if (settings.options.sql_append) {
    const std::string sql_file = SqlFileName(board);
    const std::lock_guard lock(appends);
    return AppendWhole(made, sql_file, "pcboard.sql");
  }
  const std::string kept =
      settings.state + "/sql/" + std::to_string(run.area->number) + ".sql";
  if (const int replaced = platform::Replace(made, kept); replaced != 0) {
    return CallFailure("keep the statements of", run.area->dat, replaced);
  }
  return Status::Ok();
}

// The stamp quilldex gave the area's copy of its area file, on the area
// file of the work folder: the area is published.
Status Stamp(const Settings& settings, const AreaRun& run) {
  const BoardArea& area = *run.area;
  const platform::EntryInfo copy =
      platform::Inspect(run.folder.folder + "/" + area.dat, true);
  if (copy.error != 0) return CallFailure("look at", area.dat, copy.error);
  const int set = platform::SetExactModificationTimeOf(
      settings.work + "/" + area.dat_path, copy.modified);
  if (set != 0) return CallFailure("stamp", area.dat, set);
  return Status::Ok();
}

// The lines the area's quilldex logged in its own folder, appended to the
// work folder's run log.
Status TakeRunLog(const AreaRun& run, const Board& board, std::mutex& appends) {
  const std::lock_guard lock(appends);
  return AppendRunLog(run.folder, board);
}

// The area's pages live as one unit: the later pages first, the first page
// last, then the pages a longer listing left behind them removed, all
// through a journal that a stopped publish leaves for the next. A page
// left behind that is another area's own page stays.
Status PutAreaPagesLive(const Settings& settings, const Board& board,
                        const AreaRun& run) {
  const std::string page = WithSlashes(run.area->file.desc.page_file_name);
  const std::uint64_t pages =
      std::max<std::uint64_t>(PagesIn(run.folder.folder, page), 1);
  LiveJournal journal;
  journal.live = settings.live;
  for (std::uint64_t k = pages; k >= 1; --k) {
    journal.pages.push_back(
        {pagegen::PagePartName(run.folder.folder + "/" + page, k),
         pagegen::PagePartName(page, k)});
  }
  for (std::string& name : PagesAfter(settings.live, page, pages)) {
    if (!board.page_keys.contains(PageKey(name))) {
      journal.leftover.push_back(std::move(name));
    }
  }
  return PutLiveAsOne(journal, PagesJournal(settings.state, run.area->number),
                      settings.temp, settings.mode);
}

// Pages live (the pages a longer listing left behind them removed),
// statements in, run log lines over, area file stamped, in this order:
// whatever fails on the way leaves the area to be made again.
Status PublishArea(const Settings& settings, Board& board, std::mutex& appends,
                   AreaRun& run) {
  Status status = FollowLegacyRename(run, board);
  if (status.ok()) {
    status = PutAreaPagesLive(settings, board, run);
    run.folder.page_gone = status.ok();
  }
  // The run log before the statements: with --sql-append only the stamp
  // may then fail after them, and an area made again appends its
  // statements twice only when that fails.
  if (status.ok()) status = TakeRunLog(run, board, appends);
  if (status.ok()) status = TakeStatements(settings, board, appends, run);
  if (status.ok()) status = Stamp(settings, run);
  return status;
}

}  // namespace

// Prepares the area's folder and starts quilldex there; false when the area
// does not run, with the reason in its report.
bool StartArea(const Settings& settings, const Decisions& decisions,
               AreaFolders& folders, AreaRun& run) {
  if (!ReadyToRun(settings, decisions, run)) return false;
  Result<AreaFolder> folder = folders.Take(*run.area);
  if (!folder.ok()) {
    run.report.reason = folder.failure();
    return false;
  }
  run.folder = *folder;
  run.has_folder = true;
  run.child = platform::StartChild(
      CommandOf(settings, decisions, *run.area, run.folder));
  if (run.child.pid < 0) {
    run.report.reason =
        CallFailure("start", settings.quilldex, run.child.error).words;
    return false;
  }
  run.report.started = true;
  return true;
}

// What an ended quilldex run made of its area.
void FinishArea(const Settings& settings, const Decisions& decisions,
                Board& board, std::mutex& appends, AreaRun& run,
                const platform::ChildEnd& end) {
  AreaReport& report = run.report;
  report.exit_code = end.exit_code;
  report.said = AfterBanner(end.output);
  if (end.exit_code != 0) {
    report.outcome = AreaOutcome::kFailed;
    TakeRunLog(run, board, appends);
  } else if (SaysNoUpdate(report.said)) {
    report.outcome = AreaOutcome::kSkipped;
  } else if (Status published = PublishArea(settings, board, appends, run);
             published.ok()) {
    report.outcome = AreaOutcome::kMade;
    report.page = run.area->file.desc.page_file_name;
    // After the stamp: a stop before the note leaves the area due.
    if (decisions.due.marked) {
      if (Status noted = NoteAreaDone(settings.state, run.area->number);
          !noted.ok()) {
        report.unnoted = noted.failure() + " (the next publish makes " +
                         run.area->dat + " again)";
      }
    }
  } else {
    report.outcome = AreaOutcome::kFailed;
    report.reason = published.failure();
  }
}

void Clean(AreaFolders& folders, AreaRun& run) {
  if (!run.has_folder) return;
  if (Status cleaned = folders.Give(run.folder, *run.area); !cleaned.ok()) {
    run.report.cleanup = cleaned.failure();
  }
}

std::string AfterBanner(std::string_view output) {
  const auto quilldex = runlog::BannerLines(textfile::Dialect::kPageGen);
  const auto corvine = runlog::BannerLines(textfile::Dialect::kAreaGen);
  const std::string_view kBannerEnds[] = {quilldex[6], corvine[6]};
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

}  // namespace publisher
