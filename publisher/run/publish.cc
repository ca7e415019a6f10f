// The publisher's run, as a straight list of phases: plan the run, make the
// work folder ready, corvine when due, the area runs (each area's page put
// live as it is done), pcboard.sql, the board pages, and the summary. The
// phases give back what they did; only this file prints.
#include "publisher/run/publish.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"
#include "common/platform_console.h"
#include "common/platform_process.h"
#include "publisher/board/areas.h"
#include "publisher/board/decisions.h"
#include "publisher/files/file_work.h"
#include "publisher/run/area_loop.h"
#include "publisher/run/check.h"
#include "publisher/run/console.h"
#include "publisher/run/corvine.h"
#include "publisher/run/download_links.h"
#include "publisher/run/due_areas.h"
#include "publisher/run/plan.h"
#include "publisher/run/served_files.h"
#include "publisher/run/statements.h"
#include "publisher/site/make_site.h"
#include "publisher/site/site_inputs.h"

namespace publisher {

namespace {

// What the run did, counted as the areas' reports come in.
struct Tally {
  std::size_t made = 0, skipped = 0, failed = 0;
  std::vector<unsigned long long> failed_areas;
  bool logged = false;        // a failed run wrote its failure into error.txt
  bool board_failed = false;  // a board page, pcboard.sql or a served file
  int stop_signal = 0;
  bool runs_lost = false;  // a failed wait left runs at work
};

int EndEarly(const EarlyEnd& end) {
  for (const std::string& line : end.lines) Console::Error(line);
  platform::WriteAll(2, end.detail);
  if (end.usage) platform::WriteAll(2, "Try \"quilldex-publish -h\".\n");
  return end.exit_code;
}

void ShowFailure(Tally& tally, std::string_view words) {
  Console::Error(words);
  tally.board_failed = true;
}

// Counts what an area did.
void Count(const AreaReport& report, Tally& tally) {
  if (report.outcome == AreaOutcome::kMade) {
    ++tally.made;
  } else if (report.outcome == AreaOutcome::kSkipped) {
    ++tally.skipped;
  } else {
    ++tally.failed;
    tally.failed_areas.push_back(report.number);
    if (report.exit_code == 1) tally.logged = true;
  }
}

// An area's lines on standard output.
std::string AreaText(const AreaReport& report) {
  const std::string said = Indented(report.said);
  if (report.outcome == AreaOutcome::kMade) {
    return report.note + report.dat + ": " + report.page + " made\n" + said;
  }
  if (report.outcome == AreaOutcome::kSkipped) {
    return report.note + report.dat + ": no update, page kept\n";
  }
  const std::string why = !report.reason.empty()
                              ? report.reason
                              : "exit " + std::to_string(report.exit_code);
  return report.note + report.dat + ": FAILED (" + why + ")\n" +
         (report.started ? said : std::string());
}

// One area's lines, in number order: all of them, or on a terminal only
// the failed ones (the progress line stands in for the rest).
void ShowArea(Console& console, const AreaReport& report) {
  if (!report.unnoted.empty()) Console::Error(report.unnoted);
  if (!report.cleanup.empty()) Console::Error(report.cleanup);
  if (!console.terminal() || report.outcome == AreaOutcome::kFailed ||
      !report.note.empty()) {
    console.Out(AreaText(report));
  }
}

// corvine when due, the areas marked due before it, and the board read
// again after it; the end of the publish when it cannot go on.
std::optional<EarlyEnd> TakeCorvine(const Settings& settings, Board& board,
                                    Decisions& decisions, Console& console) {
  if (!CorvineDue(settings, board)) return std::nullopt;
  // corvine would open a FIFO or a device in place of an area file to
  // write it and wait there for good: the areas go on with the files they
  // have, that area fails alone, and corvine stays due for the next publish.
  for (const BoardArea& area : board.areas) {
    if (area.file.state == AreaFileState::kNotPlain) {
      console.Out("corvine not run: " + area.file.problem + "\n");
      return std::nullopt;
    }
  }
  // Marked before corvine writes an area file: a publish stopped at any
  // point after it leaves every area due for the next one.
  if (Status marked = MarkAreasDue(settings.state); !marked.ok()) {
    return FailureEnd(marked.failure() + ": corvine not run");
  }
  decisions.due = DueAreas{true, {}};
  if (std::optional<EarlyEnd> end = RunCorvine(settings)) return end;
  Result<Board> written = ReadBoard(settings);
  if (!written.ok()) return FailureEnd(written.failure());
  board = std::move(*written);
  console.Out("corvine: " + std::to_string(board.records) +
              " area files from " + WithSlashes(board.dir_list_line) + "\n");
  // Area files just written are newer than every listing: noforce would
  // skip every area.
  if (decisions.noforce) {
    console.Out(
        "noforce left out this time: the area files were just written anew\n");
    decisions.noforce = false;
  }
  return std::nullopt;
}

// A board with areas to publish, or the end of the publish.
std::optional<EarlyEnd> BoardReady(const Board& board) {
  if (!board.dir_list_read) {
    return FailureEnd("the directory list " + board.dir_list_line +
                      " is missing");
  }
  if (board.areas.empty()) {
    return FailureEnd("no areas: " + board.dir_list_line + " holds no record");
  }
  return std::nullopt;
}

// With noforce, the areas corvine wrote anew in an earlier publish that no
// publish has made since: said once, as noforce does not hold for them.
void ShowDueAreas(const Board& board, const Decisions& decisions,
                  Console& console) {
  if (!decisions.noforce || !decisions.due.marked) return;
  std::size_t due = 0;
  for (const BoardArea& area : board.areas) {
    due += area.problem.empty() && decisions.due.IsDue(area.number) ? 1 : 0;
  }
  if (due == 0) return;
  console.Out("noforce left out for " + std::to_string(due) +
              (due == 1 ? " area" : " areas") +
              " not made since corvine wrote the area files anew\n");
}

// Once the areas are done: corvine's mark removed when every area has been
// made since.
void ClearDueMark(const Settings& settings, const Board& board,
                  const Decisions& decisions) {
  if (!decisions.due.marked) return;
  if (Status cleared = ClearWhenAllDone(settings.state, board.records);
      !cleared.ok()) {
    Console::Error(cleared.failure());
  }
}

// The files the served pages need, and the statements' place; the end of
// the publish when an --asset is a work file.
std::optional<EarlyEnd> PrepareServing(const Settings& settings,
                                       const Board& board, Tally& tally) {
  if (settings.web_root) {
    if (const std::string refused = WorkFileAsset(settings, board);
        !refused.empty()) {
      return UsageEnd(refused);
    }
    for (const std::string& failure : CopyServedFiles(settings, board)) {
      ShowFailure(tally, failure);
    }
  }
  if (!settings.options.sql) return std::nullopt;
  if (settings.options.sql_append) {
    const Result<std::string> repaired = RepairSqlFile(settings, board);
    if (!repaired.ok()) ShowFailure(tally, repaired.failure());
    if (repaired.ok()) platform::WriteAll(2, *repaired);
  } else if (Status made = MakeStatementFolder(settings); !made.ok()) {
    ShowFailure(tally, made.failure());
  }
  return std::nullopt;
}

void RunTheAreas(const Settings& settings, const Decisions& decisions,
                 Board& board, Console& console, Tally& tally) {
  const AreaRunHooks hooks = {
      [&](const AreaReport& report) {
        Count(report, tally);
        ShowArea(console, report);
      },
      [&](std::size_t done, std::size_t total, std::size_t failed) {
        console.Progress(done, total, failed);
      },
      [&] { return !console.closed(); }};
  const AreaRunsEnd end = RunAreas(settings, decisions, board, hooks);
  tally.stop_signal = end.stop_signal;
  tally.runs_lost = end.runs_lost;
  console.EndProgress();
}

// pcboard.sql and the board pages, after the areas; `ahead` is what the
// board pages read while the areas ran, when they could.
void FinishBoard(const Settings& settings, const Board& board, Console& console,
                 Tally& tally,
                 std::future<std::unique_ptr<BoardReading>>& ahead) {
  if (settings.options.sql && !settings.options.sql_append) {
    if (Status written = WriteSqlFile(settings, board); !written.ok()) {
      ShowFailure(tally, written.failure());
    }
  }
  if (console.closed() || tally.stop_signal != 0) return;
  const std::unique_ptr<BoardReading> reading =
      ahead.valid() ? ahead.get() : ReadForBoardPages(settings, board);
  const BoardPagesOutcome pages = MakeBoardPages(settings, board, *reading);
  console.Out(pages.lines);
  for (const std::string& failure : pages.failures) {
    ShowFailure(tally, failure);
  }
}

int Summary(const Settings& settings, const Board& board, Console& console,
            const Tally& tally) {
  console.Out(std::to_string(board.areas.size()) +
              (board.areas.size() == 1 ? " area: " : " areas: ") +
              std::to_string(tally.made) + " made, " +
              std::to_string(tally.skipped) + " without update, " +
              std::to_string(tally.failed) + " failed\n");
  const std::string rest =
      ": the areas under way were finished, no other area was started";
  if (tally.stop_signal != 0) {
    Console::Error("stopped by signal " + std::to_string(tally.stop_signal) +
                   rest);
    return 128 + tally.stop_signal;
  }
  if (console.closed()) {
    Console::Error("standard output was closed" + rest);
    return 1;
  }
  if (!tally.failed_areas.empty()) {
    std::string list;
    for (unsigned long long number : tally.failed_areas) {
      list += " " + std::to_string(number);
    }
    // The run log is named only when a failed run wrote a line into it.
    const std::string run_log = RunLogName(board);
    const bool log_there =
        tally.logged &&
        platform::Inspect(settings.work + "/" + run_log, true).error == 0;
    Console::Error("failed areas:" + list +
                   (log_there ? " (see " + settings.work + "/" + run_log + ")"
                              : std::string()));
    return 1;
  }
  return tally.board_failed ? 1 : 0;
}

// How the publish of the board ended: its exit code, and whether a failed
// wait left runs at work in the temporary folder.
struct BoardEnd {
  int exit_code = 0;
  bool runs_lost = false;
};

// The publish of the board, once the work folder is ready.
BoardEnd PublishBoard(const Settings& settings) {
  Console console = Console::OfProcess();
  Result<Board> board = ReadBoard(settings);
  if (!board.ok()) return {EndEarly(FailureEnd(board.failure()))};
  Decisions decisions{settings.options.noforce, ReadDueAreas(settings.state)};
  if (const auto end = TakeCorvine(settings, *board, decisions, console)) {
    return {EndEarly(*end)};
  }
  if (const auto end = BoardReady(*board)) return {EndEarly(*end)};
  for (unsigned long long number : board->left_over) {
    console.Out("note: " + std::to_string(number) +
                ".dat is left from an earlier board with more areas: not "
                "published\n");
  }
  // Links made anew reach every page only when every area is made.
  if (decisions.noforce && DownloadLinksChanged(settings, *board)) {
    console.Out(
        "noforce left out this time: the download links have changed\n");
    decisions.noforce = false;
  }
  CheckAreas(settings, decisions, *board);
  ShowDueAreas(*board, decisions, console);
  Tally tally;
  if (const auto end = PrepareServing(settings, *board, tally)) {
    return {EndEarly(*end)};
  }
  std::future<std::unique_ptr<BoardReading>> ahead =
      StartReadingAhead(settings, *board);
  RunTheAreas(settings, decisions, *board, console, tally);
  ClearDueMark(settings, *board, decisions);
  if (tally.failed == 0 && tally.stop_signal == 0 && !console.closed()) {
    if (Status kept = KeepDownloadLinks(settings, *board); !kept.ok()) {
      ShowFailure(tally, kept.failure());
    }
  }
  FinishBoard(settings, *board, console, tally, ahead);
  return {Summary(settings, *board, console, tally), tally.runs_lost};
}

}  // namespace

int Publish(const Options& options) {
  platform::IgnoreWriteSignals();
  Plan plan = PlanRun(options);
  if (!plan.settings) return EndEarly(plan.end);
  if (options.check) {
    const CheckReport report = CheckBoard(*plan.settings);
    platform::WriteAll(1, report.text);
    return report.exit_code;
  }
  platform::HoldStopSignals();
  Prepared prepared;
  if (const auto end = PrepareWork(*plan.settings, prepared)) {
    return EndEarly(*end);
  }
  for (const std::string& note : prepared.notes) Console::Error(note);
  const Settings settings = ReadyToRun(std::move(*plan.settings), prepared);
  const BoardEnd end = PublishBoard(settings);
  if (end.runs_lost) {
    Console::Error("left " + settings.temp +
                   " to the quilldex runs it lost track of; the next publish "
                   "removes it");
  } else if (Status removed = RemoveTree(settings.temp); !removed.ok()) {
    Console::Error(removed.failure());
  }
  return end.exit_code;
}

}  // namespace publisher
