// One solve run on a worker thread. Its report lines wait in a bounded queue until the window
// takes them, so the window never blocks on the search and memory stays bounded when the search
// writes faster than the window can show.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/solve_run.h"

namespace sudoku {

class TBackgroundRun {
 public:
  // The worker's thread name, as tools such as top and gdb show it.
  static constexpr const char* kThreadName = "sudoku-run";
  // How much nicer than the window's thread the run's threads are.
  static constexpr int kNicer = 5;

  // About a megabyte of lines; the window shows them in well under a second.
  static constexpr std::size_t kMaxPendingLines = 16384;

  struct TBatch {
    // The report was cleared. Such a batch holds nothing else, so that emptying a long report
    // box can be a step of its own; the lines after the clear come with the next batch.
    bool cleared = false;
    std::vector<std::string> lines;
    bool finished = false;  // the run has ended and every line of it has been taken
    std::string error;      // why the run failed (out of memory, a thread that cannot start)
  };

  // Starts the run at once. A run that fails, even to start, ends with its error.
  TBackgroundRun(const TCellValues& values, TRunOptions options, std::int64_t maxPrinted,
                 std::size_t maxPendingLines = kMaxPendingLines);
  // Stops the run, drops the lines nobody has taken and waits for the thread: quick, since
  // the search polls the stop flag and nothing waits for the window any more.
  ~TBackgroundRun();
  TBackgroundRun(const TBackgroundRun&) = delete;
  TBackgroundRun& operator=(const TBackgroundRun&) = delete;

  // The search ends soon after; its stop lines and end lines still arrive through Take.
  void RequestStop() { stop_.store(true); }
  std::int64_t SolutionsSoFar() const { return progress_.load(std::memory_order_relaxed); }

  // Never blocks: the lines waiting, up to maxLines, oldest first.
  TBatch Take(std::size_t maxLines);

 private:
  class TQueueReport;

  void Work(const TCellValues& values, TRunOptions options, std::int64_t maxPrinted);
  void Push(std::string_view line);
  void ClearPending();

  const std::size_t maxPending_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> progress_{0};

  std::mutex mutex_;
  std::condition_variable spaceFree_;
  std::deque<std::string> pending_;  // guarded by mutex_, like the four below
  bool cleared_ = false;
  bool ended_ = false;
  bool discard_ = false;
  std::string error_;

  std::jthread worker_;  // last: starts once everything above exists
};

}  // namespace sudoku
