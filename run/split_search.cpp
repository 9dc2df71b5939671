#include "run/split_search.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "solver/threads.h"

namespace sudoku {
namespace {

// Solutions are handed over in blocks, so that a lock is taken once per thousand of them.
constexpr std::size_t kBoardsPerBlock = 1024;
// Blocks searched ahead of the part being printed (about 10 MB), before its threads wait.
constexpr std::size_t kMaxWaitingBlocks = 128;
// Blocks of the part being printed, before its thread waits for the output.
constexpr std::size_t kMaxPrintingBlocks = 16;
// Far more parts than threads, since their sizes differ by orders of magnitude: a thread that
// has finished its part moves on to the next one while the part before is still printed.
constexpr std::size_t kPartsPerThread = 256;
constexpr int kMaxSplitCells = 16;
// Solutions a board may have and still be searched on the calling thread alone: most boards have
// one, and their whole search costs less than starting the threads.
constexpr std::size_t kAloneSolutions = 4096;

// The plain search's placement test: no digit of the cell's row, column or block equals it.
bool Admits(const TBoard& board, std::size_t cell, int digit) {
  const std::size_t row = cell / 9, column = cell % 9;
  const std::size_t top = row / 3 * 3, left = column / 3 * 3;
  for (std::size_t k = 0; k < 9; ++k) {
    if (board[9 * row + k] == digit || board[9 * k + column] == digit ||
        board[9 * (top + k / 3) + left + k % 3] == digit) {
      return false;
    }
  }
  return true;
}

// The subtrees of the plain search a few levels down, in its order.
std::vector<TBoard> Parts(const TBoard& board, std::size_t wanted) {
  std::vector<TBoard> parts{board};
  for (int depth = 0; depth < kMaxSplitCells && parts.size() < wanted; ++depth) {
    std::vector<TBoard> next;
    bool split = false;
    for (const TBoard& part : parts) {
      const auto empty = std::find(part.begin(), part.end(), 0);
      if (empty == part.end()) {
        next.push_back(part);  // one solution as it stands
        continue;
      }
      split = true;
      const auto cell = static_cast<std::size_t>(empty - part.begin());
      for (int digit = 1; digit <= 9; ++digit) {
        if (!Admits(part, cell, digit)) continue;
        next.push_back(part);
        next.back()[cell] = static_cast<std::int8_t>(digit);
      }
    }
    parts.swap(next);
    if (!split) break;
  }
  return parts;
}

class TSplit {
 public:
  TSplit(const TBoard& board, const TSearchLimits& limits, int threads)
      : limits_(limits), threads_(threads) {
    const std::vector<TBoard> starts =
        Parts(board, kPartsPerThread * static_cast<std::size_t>(threads));
    parts_.reserve(starts.size());
    for (const TBoard& start : starts) parts_.emplace_back(start);
  }

  // Throws what a worker threw, or what the sink threw, once every worker has ended.
  TSearchResult Run(TSolutionSink& sink) {
    // However the printing ends (a sink that throws, a thread that cannot start), the workers
    // are told to end and joined before the parts go.
    struct TJoin {
      TSplit& split;
      std::vector<std::jthread> workers;
      ~TJoin() {
        split.Abandon();
        workers.clear();
      }
    } join{*this, {}};
    join.workers.reserve(static_cast<std::size_t>(threads_));
    for (int k = 0; k < threads_; ++k) {
      join.workers.push_back(StartThread([this] {
        try {
          Work();
        } catch (...) {
          Abandon(std::current_exception());
        }
      }));
    }
    TSearchResult result;
    for (TPart& part : parts_) {
      if (!Print(part, sink, result)) break;
    }
    Abandon();
    join.workers.clear();
    if (failure_) std::rethrow_exception(failure_);
    if (limits_.progress != nullptr) limits_.progress->store(result.SolutionCount);
    return result;
  }

 private:
  using TBlock = std::vector<TBoard>;

  struct TPart {
    explicit TPart(const TBoard& start) : board(start) {}
    TBoard board;
    // Guarded by the mutex.
    std::deque<TBlock> blocks;
    bool done = false;
    bool stopped = false;
  };

  class TPartSink final : public TSolutionSink {
   public:
    TPartSink(TSplit& split, TPart& part) : split_(split), part_(part), block_(split.NewBlock()) {}
    void OnSolution(const TBoard& solution, std::int64_t) override {
      block_.push_back(solution);
      if (block_.size() == kBoardsPerBlock) HandOver();
    }
    void HandOver() {
      std::unique_lock lock(split_.mutex_);
      // The part being printed waits only for its own blocks to be printed, not for those of
      // the parts after it, which cannot go before it.
      split_.changed_.wait(lock, [&] {
        if (split_.abandoned_) return true;
        if (&part_ == split_.printing_) return part_.blocks.size() < kMaxPrintingBlocks;
        return split_.waiting_ < kMaxWaitingBlocks;
      });
      if (!split_.abandoned_ && !block_.empty()) {
        part_.blocks.push_back(std::move(block_));
        ++split_.waiting_;
        block_ = split_.NewBlockLocked();
      }
      block_.clear();
      lock.unlock();
      split_.changed_.notify_all();
    }

   private:
    TSplit& split_;
    TPart& part_;
    TBlock block_;
  };

  // The parts left are dropped, and the threads waiting are woken; failure is kept for Run.
  void Abandon(std::exception_ptr failure = nullptr) {
    {
      std::lock_guard lock(mutex_);
      abandoned_ = true;
      if (failure && !failure_) failure_ = failure;
    }
    changed_.notify_all();
  }

  TBlock NewBlock() {
    std::lock_guard lock(mutex_);
    return NewBlockLocked();
  }

  TBlock NewBlockLocked() {
    TBlock block;
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
    block.clear();
    block.reserve(kBoardsPerBlock);
    return block;
  }

  void Work() {
    while (true) {
      TPart* part = nullptr;
      {
        std::lock_guard lock(mutex_);
        if (abandoned_ || next_ == parts_.size()) return;
        part = &parts_[next_++];
      }
      TPartSink sink(*this, *part);
      const TSearchResult found =
          EnhancedSearch(part->board, sink, {.maxPrinted = kNoPrintCap, .stop = limits_.stop});
      sink.HandOver();
      {
        std::lock_guard lock(mutex_);
        part->done = true;
        part->stopped = found.Stopped;
      }
      changed_.notify_all();
    }
  }

  // Passes the part's solutions on as they come; false when the search ends here.
  bool Print(TPart& part, TSolutionSink& sink, TSearchResult& result) {
    std::unique_lock lock(mutex_);
    printing_ = &part;
    changed_.notify_all();
    while (true) {
      changed_.wait(lock, [&] { return !part.blocks.empty() || part.done || failure_; });
      if (failure_) return false;
      if (part.blocks.empty()) {
        result.Stopped = part.stopped;
        return !part.stopped;
      }
      TBlock block = std::move(part.blocks.front());
      part.blocks.pop_front();
      --waiting_;
      lock.unlock();
      changed_.notify_all();
      for (const TBoard& solution : block) {
        sink.OnSolution(solution, ++result.SolutionCount);
      }
      result.Printed = result.SolutionCount;
      if (limits_.progress != nullptr) {
        limits_.progress->store(result.SolutionCount, std::memory_order_relaxed);
      }
      lock.lock();
      spare_.push_back(std::move(block));
      if (limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed)) {
        result.Stopped = true;
        return false;
      }
    }
  }

  const TSearchLimits& limits_;
  std::vector<TPart> parts_;
  const int threads_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_, with the parts' blocks and flags:
  std::size_t next_ = 0;  // parts taken by a thread
  const TPart* printing_ = nullptr;
  std::size_t waiting_ = 0;  // blocks of all parts
  bool abandoned_ = false;
  std::exception_ptr failure_;  // the first a worker threw
  std::vector<TBlock> spare_;
};

// Keeps the first solutions of a search; past the last one kept it ends the search by throwing.
class TFirstSolutions final : public TSolutionSink {
 public:
  struct TTooMany {};

  void OnSolution(const TBoard& solution, std::int64_t) override {
    if (boards.size() == kAloneSolutions) throw TTooMany{};
    boards.push_back(solution);
  }

  std::vector<TBoard> boards;
};

}  // namespace

TSearchResult SplitSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits,
                          int threads) {
  TFirstSolutions first;
  TSearchResult alone;
  try {
    alone = EnhancedSearch(board, first, {.stop = limits.stop});
  } catch (const TFirstSolutions::TTooMany&) {
    return TSplit(board, limits, threads).Run(sink);
  }
  TSearchResult result;
  for (const TBoard& solution : first.boards) sink.OnSolution(solution, ++result.SolutionCount);
  result.Printed = result.SolutionCount;
  result.Stopped = alone.Stopped;
  if (limits.progress != nullptr) limits.progress->store(result.SolutionCount);
  return result;
}

}  // namespace sudoku
