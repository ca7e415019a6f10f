// The area runs.
#include "publisher/run/area_loop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/platform_process.h"
#include "publisher/run/area_folders.h"
#include "publisher/run/one_area.h"

namespace publisher {

namespace {

// How long the reporting thread waits for news of the areas before it looks
// for a stop request again.
constexpr std::chrono::milliseconds kStopLook{10};

// The areas of one publish on their way. Each area's whole run (its folder,
// quilldex, the wait for it, the area put live) is done on one thread: on
// the calling thread while the template has its legacy name (the area that
// renames it runs alone), then on `-j` worker threads at once. Starting a
// program holds up the thread that starts it until the program is under way
// (a fraction of a millisecond each), and so does the file work around each
// run: on one thread these, not the runs, would set the pace of a large
// board. The calling thread alone reports, in number order, and takes the
// stop requests.
class AreaLoop {
 public:
  AreaLoop(const Settings& settings, const Decisions& decisions, Board& board,
           const AreaRunHooks& hooks)
      : settings_(settings),
        decisions_(decisions),
        board_(board),
        hooks_(hooks),
        folders_(settings, board, settings.options.jobs),
        runs_(board.areas.size()) {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      runs_[i].area = &board.areas[i];
      runs_[i].report.number = board.areas[i].number;
      runs_[i].report.dat = board.areas[i].dat;
    }
  }

  AreaRunsEnd Run() {
    Report();
    RunAlone();
    RunOnWorkers();
    Report();
    return end_;
  }

 private:
  // False once a stop request came or the top level goes no further.
  bool MayStart() {
    if (end_.stop_signal == 0) end_.stop_signal = platform::TakeStopRequest(0);
    return end_.stop_signal == 0 && hooks_.keep_going();
  }

  // While the template has its legacy name, one area after the other.
  void RunAlone() {
    while (next_ < runs_.size() && !board_.legacy_template.empty() &&
           MayStart()) {
      RunArea(runs_[next_++]);
      Report();
    }
  }

  // The other areas on the worker threads, reported as they are done.
  void RunOnWorkers() {
    if (next_ >= runs_.size() || !MayStart()) return;
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(settings_.options.jobs, 1)),
                 runs_.size() - next_);
    workers_left_ = count;
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < count; ++i) {
      // A thread the system will not start leaves its share to the others;
      // with none started, this thread runs the areas one after the other.
      try {
        workers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    if (workers.size() < count) {
      std::unique_lock lock(mutex_);
      workers_left_ -= count - workers.size();
    }
    if (workers.empty()) {
      while (next_ < runs_.size() && MayStart()) {
        RunArea(runs_[next_++]);
        Report();
      }
      return;
    }
    std::unique_lock lock(mutex_);
    while (workers_left_ > 0) {
      changed_.wait_for(lock, kStopLook);
      lock.unlock();
      Report();
      const bool go_on = MayStart();
      lock.lock();
      if (!go_on) stopping_ = true;
    }
    lock.unlock();
    for (std::thread& worker : workers) worker.join();
  }

  // A worker thread: the next area, until none is left or a stop came.
  void Work() {
    while (true) {
      AreaRun* run = nullptr;
      {
        const std::lock_guard lock(mutex_);
        if (stopping_ || next_ >= runs_.size()) break;
        run = &runs_[next_++];
      }
      RunArea(*run);
    }
    const std::lock_guard lock(mutex_);
    --workers_left_;
    changed_.notify_one();
  }

  void RunArea(AreaRun& run) {
    if (StartArea(settings_, decisions_, folders_, run)) {
      const platform::ChildEnd end = platform::WaitChild(run.child);
      if (end.error != 0) {
        LoseRun(run, end.error);
      } else {
        FinishArea(settings_, decisions_, board_, appends_, run, end);
      }
    }
    End(run);
  }

  // The wait itself failed: the run is lost to it, and its area failed. Its
  // folder stays its own, as it may still be at work there.
  void LoseRun(AreaRun& run, int error) {
    run.report.reason =
        CallFailure("wait for quilldex on", run.area->dat, error).words;
    run.has_folder = false;
    run.lost = true;
  }

  void End(AreaRun& run) {
    Clean(folders_, run);
    const std::lock_guard lock(mutex_);
    run.done = true;
    ++done_;
    if (run.report.outcome == AreaOutcome::kFailed) ++failed_;
    if (run.lost) end_.runs_lost = true;
    changed_.notify_one();
  }

  // The reports of the areas done, in number order, as far as they go; and
  // the progress when it moved.
  void Report() {
    std::vector<const AreaReport*> ready;
    std::size_t done = 0, failed = 0;
    {
      const std::lock_guard lock(mutex_);
      while (next_report_ < runs_.size() && runs_[next_report_].done) {
        ready.push_back(&runs_[next_report_++].report);
      }
      done = done_;
      failed = failed_;
    }
    for (const AreaReport* report : ready) hooks_.report(*report);
    if (done != shown_done_ || failed != shown_failed_ || !shown_) {
      hooks_.progress(done, runs_.size(), failed);
      shown_done_ = done;
      shown_failed_ = failed;
      shown_ = true;
    }
  }

  const Settings& settings_;
  const Decisions& decisions_;
  Board& board_;
  const AreaRunHooks& hooks_;
  AreaFolders folders_;
  std::mutex appends_;
  std::vector<AreaRun> runs_;
  // The lock of what the threads share below, and the news that one of them
  // changed it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0, done_ = 0, failed_ = 0, workers_left_ = 0;
  bool stopping_ = false;
  AreaRunsEnd end_;
  // The reporting thread's own.
  std::size_t next_report_ = 0, shown_done_ = 0, shown_failed_ = 0;
  bool shown_ = false;
};

}  // namespace

AreaRunsEnd RunAreas(const Settings& settings, const Decisions& decisions,
                     Board& board, const AreaRunHooks& hooks) {
  return AreaLoop(settings, decisions, board, hooks).Run();
}

}  // namespace publisher
