#include "run/background_run.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "run/failure.h"
#include "run/processors.h"
#include "solver/threads.h"

namespace sudoku {

class TBackgroundRun::TQueueReport final : public TReport {
 public:
  explicit TQueueReport(TBackgroundRun& run) : run_(run) {}
  void Clear() override { run_.ClearPending(); }
  void Add(std::string_view line) override { run_.Push(line); }

 private:
  TBackgroundRun& run_;
};

TBackgroundRun::TBackgroundRun(const TCellValues& values, TRunOptions options,
                               std::int64_t maxPrinted, std::size_t maxPendingLines)
    : maxPending_(maxPendingLines > 0 ? maxPendingLines : 1) {
  try {
    worker_ = StartThread([this, values, options, maxPrinted] {
      pthread_setname_np(pthread_self(), kThreadName);
      // Below the window's thread, so that the window is served at once even while the
      // count keeps every processor busy; the threads it starts inherit this.
      const auto self = static_cast<id_t>(gettid());
      errno = 0;
      const int nice = getpriority(PRIO_PROCESS, self);
      if (errno == 0) setpriority(PRIO_PROCESS, self, nice + kNicer);
      Work(values, options, maxPrinted);
    });
  } catch (const std::exception& e) {
    // A run that cannot start ends at once, with the error for the window to show.
    std::lock_guard lock(mutex_);
    error_ = FailureText(e);
    ended_ = true;
  }
}

TBackgroundRun::~TBackgroundRun() {
  {
    std::lock_guard lock(mutex_);
    discard_ = true;
  }
  stop_.store(true);
  spaceFree_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void TBackgroundRun::Work(const TCellValues& values, TRunOptions options, std::int64_t maxPrinted) {
  std::string error;
  try {
    TQueueReport report(*this);
    // The count past the cap may use every processor; the lines printed come from this thread.
    SolveRun(values, options, report,
             TSearchLimits{.maxPrinted = maxPrinted,
                           .stop = &stop_,
                           .progress = &progress_,
                           .threads = UsableProcessors()});
  } catch (const std::exception& e) {
    // From this thread or from one the search started.
    error = FailureText(e);
  }
  std::lock_guard lock(mutex_);
  error_ = std::move(error);
  ended_ = true;
}

void TBackgroundRun::Push(std::string_view line) {
  std::unique_lock lock(mutex_);
  spaceFree_.wait(lock, [this] { return discard_ || pending_.size() < maxPending_; });
  if (!discard_) pending_.emplace_back(line);
}

void TBackgroundRun::ClearPending() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  cleared_ = true;
  spaceFree_.notify_all();
}

TBackgroundRun::TBatch TBackgroundRun::Take(std::size_t maxLines) {
  TBatch batch;
  {
    std::lock_guard lock(mutex_);
    if (std::exchange(cleared_, false)) {
      batch.cleared = true;
      return batch;
    }
    const std::size_t count = std::min(maxLines, pending_.size());
    batch.lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      batch.lines.push_back(std::move(pending_.front()));
      pending_.pop_front();
    }
    if (ended_ && pending_.empty()) {
      batch.finished = true;
      batch.error = error_;
    }
  }
  if (!batch.lines.empty()) spaceFree_.notify_all();
  return batch;
}

}  // namespace sudoku
