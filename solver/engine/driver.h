// The depth-first search over an engine's states, shared by the engines. The class and what every
// search needs (the limits, the stop flag, the counting tree) are here; the rest is by concern, in
// the headers included at the end:
//   print_order.h     the plain order while blocks are printed, and the row fill near the leaves
//   count_residual.h  the last few open cells of a count, counted without the engine
//   count_pool.h      the count shared out among threads
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "solver/engine/band.h"
#include "solver/engine/build.h"
#include "solver/engine/row_fill.h"
#include "solver/search_types.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

// Placements tried between two looks at the stop flag; one costs about a microsecond.
inline constexpr std::uint64_t kPollMask = 0x3F;

// While blocks are still printed it branches on the first open cell in row-major order with the
// digits ascending, so the solutions come in ascending order of their 81 cells: the engine's
// deductions only drop candidates that no solution of the subtree uses, and so change nothing in
// that order. Once no further block will be printed only the count is seen: it branches as the
// engine finds best (Choose, Take), counts the last few open cells directly, and may share the
// count out among threads.
template <class Engine>
class Driver {
 public:
  using State = typename Engine::State;

  Driver(const Engine& engine, TSolutionSink& sink, const TSearchLimits& limits)
      : engine_(engine), sink_(sink), limits_(limits) {}

  static TSearchResult Search(const TBoard& board, TSolutionSink& sink,
                              const TSearchLimits& limits) {
    const Engine engine(board);
    Driver driver(engine, sink, limits);
    driver.puzzle_ = &board;
    return driver.Run();
  }

  TSearchResult Run() {
    State s;
    if (engine_.Start(s)) {
      if (Printing()) {
        InOrder(s);
      } else if (!Probe(s)) {
        CountTree(s);
      }
    }
    if (owned_) {
      Flush();
      Work();  // helps with what is left; then the helpers end
      pool_->threads.Clear();
      if (pool_->failure) std::rethrow_exception(pool_->failure);
      result_.SolutionCount = pool_->found.load();
      result_.Guesses += pool_->guesses.load();
      result_.Stopped |= pool_->stopped.load();
    }
    // Counted directly, the last cells may take the count past the limit: it is cut back here.
    if (result_.SolutionCount >= limits_.maxSolutions) {
      result_.SolutionCount = limits_.maxSolutions;
      result_.LimitReached = true;
      result_.Stopped = false;
    }
    if (limits_.progress != nullptr) limits_.progress->store(result_.SolutionCount);
    return result_;
  }

 private:
  bool Printing() const { return result_.Printed < limits_.maxPrinted; }

  // Ends the search once the solutions found reach the limit.
  void CheckLimit() {
    if (result_.SolutionCount < limits_.maxSolutions) return;
    result_.Stopped = true;
    if (pool_) pool_->stopped = true;
  }

  // No std::min here: the lane engine builds this header for a wider instruction set, and must
  // share no template instantiation with the other files.
  std::int64_t UpToLimit(std::int64_t count) const {
    return count < limits_.maxSolutions ? count : limits_.maxSolutions;
  }

  // Solutions still wanted before the limit: a count of the last cells may stop there.
  std::int64_t Wanted() const { return limits_.maxSolutions - result_.SolutionCount; }

  // False when the search must end now.
  bool Poll() {
    if ((++nodes_ & kPollMask) != 0) return true;
    if (!pool_ && limits_.threads > 1 && !Printing() &&
        (nodes_ >= kShareAfter || limits_.handOverEveryChance)) {
      StartPool();
    }
    if (pool_) {
      Flush();
      if (pool_->stopped.load(std::memory_order_relaxed)) result_.Stopped = true;
    } else if (limits_.progress != nullptr) {
      limits_.progress->store(UpToLimit(result_.SolutionCount), std::memory_order_relaxed);
    }
    if (limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed)) {
      result_.Stopped = true;
      if (pool_) pool_->stopped = true;
    }
    return !result_.Stopped;
  }

  // Printing in the plain order (print_order.h).
  void InOrder(const State& s);
  bool InRows(const State& s);

  // s is used up.
  void CountTree(State& s) {
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      CheckLimit();
      return;
    }
    if (Engine::OpenCount(s) <= (Many() ? kResidualMany : kResidualFew)) {
      CountResidual(s);
      return;
    }
    if (!Poll()) return;
    typename Engine::Branch branch;
    Choose(s, branch);
    if (limits_.threads == 1) {
      bool live = false;
      for (int i = 0; i + 1 < branch.count; ++i) {
        ++result_.Guesses;
        State child = s;
        if (Take(child, branch, i)) {
          live = true;
          CountTree(child);
        }
        if (result_.Stopped) return;
      }
      if (Take(s, branch, branch.count - 1)) {
        CountTree(s);
      } else if (!live) {
        AllFailed(branch);
      }
      return;
    }
    // With other threads the children go one by one, so that a thread waiting for work can be
    // handed the shallowest ones left, the largest subtrees (see Share).
    const std::size_t depth = frames_.size();
    frames_.push_back({&s, &branch, 0});
    int dead = 0;  // children failed at once here (others may be handed over)
    for (int i; (i = frames_[depth].next++) < branch.count && !result_.Stopped;) {
      if (pool_ && pool_->hungry.load(std::memory_order_relaxed) > 0) Share();
      result_.Guesses += i > 0;
      if (i + 1 < branch.count) {
        State child = s;
        if (Take(child, branch, i)) {
          CountTree(child);
        } else {
          ++dead;
        }
      } else if (Take(s, branch, i)) {
        CountTree(s);
      } else if (++dead == branch.count) {
        AllFailed(branch);
      }
    }
    frames_.pop_back();
  }

  // The engine's branch, where it weighs the lines by the children that failed there (TFailures).
  // With limits.sharedTree none are counted: the threads then share out the tree of one thread.
  static constexpr bool kWeighs = requires(const Engine& engine, const State& s,
                                           const TFailures& failed, typename Engine::Branch& b) {
    engine.Choose(s, failed, b);
  };
  void Choose(const State& s, typename Engine::Branch& branch) {
    if constexpr (kWeighs) {
      engine_.Choose(s, failures_, branch);
    } else {
      engine_.Choose(s, branch);
    }
  }
  void AllFailed(const typename Engine::Branch& branch) {
    if constexpr (kWeighs) {
      if (!limits_.sharedTree) {
        engine::SUDOKU_BUILD::AllFailed(failures_, branch.line, branch.digit);
      }
    }
  }
  bool Take(State& s, const typename Engine::Branch& branch, int i) {
    if (engine_.Take(s, branch, i)) return true;
    if constexpr (kWeighs) {
      if (!limits_.sharedTree) {
        Failed(failures_, branch.line, branch.digit);
      }
    }
    return false;
  }

  // A count stopped at a limit tries the residual count first, within kProbeBudget of its nodes,
  // where the start leaves at most kResidualMany open cells and its deductions settled fewer than
  // kLoose of them: such a puzzle is loose, and most of its branches end in solutions, which the
  // residual count reaches with far less work than the engine. A puzzle that turns out tighter is
  // given back to the engine, the probe's count dropped. True when the probe counted s.
  bool Probe(const State& s) {
    const int open = Engine::OpenCount(s);
    if (puzzle_ == nullptr || limits_.maxSolutions == kNoSolutionLimit || limits_.threads > 1 ||
        limits_.sharedTree || open <= kResidualFew || open > kResidualMany) {
      return false;
    }
    // Counted only here, not for every puzzle: most never get this far.
    int empty = 0;
    for (std::size_t cell = 0; cell < 81; ++cell) empty += (*puzzle_)[cell] == 0;
    return empty - open < kLoose && CountResidual(s, kProbeBudget);
  }
  static constexpr int kLoose = 8;
  static constexpr std::int64_t kProbeBudget = 32;

  // The last few open cells, counted without the engine (count_residual.h): from kResidualFew
  // open cells on, and from kResidualMany once the count has found two solutions, since in a
  // puzzle of many solutions most branches end in one, and the engine's deductions seldom pay;
  // the counts of subtrees are remembered then too. Not with limits.sharedTree.
  // On several threads Flush sets it from the solutions of all of them.
  bool Many() {
    if (!many_ && !limits_.sharedTree && result_.SolutionCount > 1) many_ = true;
    return many_;
  }
  static constexpr int kResidualCells = 64;  // the most that Cells holds
  using Cells = std::uint64_t;               // a bit per residual cell
  static constexpr int kResidualFew = 24;
  static constexpr int kResidualMany = 48;
  static constexpr int kRememberedBits = 10;  // 1 024 slots of 88 bytes
  // Smaller subtrees cost less to count again than to look up.
  static constexpr int kRememberFrom = 4;
  struct Residual;
  struct ResidualCands;
  struct Remembered;
  struct Remembrances;
  static Remembrances& Remembrance();
  void NewResidual();
  bool CountResidual(const State& s, std::int64_t budget = -1);
  std::int64_t CountResidualPart(const Residual& r, const ResidualCands& c, Cells left,
                                 std::int64_t weight, bool shared, std::int64_t wanted);
  static void Narrow(const Residual& r, const ResidualCands& c, int i, int d, ResidualCands& next);

  // The count shared out among threads (count_pool.h): nodes visited alone before they start.
  static constexpr std::uint64_t kShareAfter = 1 << 14;
  struct Part;
  struct Pool;
  struct Frame;
  struct ResidualFrame;
  Driver(const Driver& first, Pool* pool);
  void StartPool();
  static void Helper(void* first);
  void Work();
  void Share();
  bool Waiting() const;
  template <class T>
  bool Give(std::vector<T>& queue, const T& item);
  void Flush();

  const Engine& engine_;
  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  // Braces set the aggregate's members in place: no call of its implicit constructor, which would
  // be a weak symbol that every build defines.
  TSearchResult result_{};
  TBoard board_{};
  std::uint64_t nodes_ = 0;
  const TBoard* puzzle_ = nullptr;  // the board searched, where Search knows it (Probe)
  std::int64_t budget_ = -1;        // residual nodes left to a probe; -1 when none runs
  TRowFill rows_;
  Pool* pool_ = nullptr;         // the threads sharing the count, once they have started
  std::unique_ptr<Pool> owned_;  // in the first thread
  std::int64_t flushed_ = 0;     // solutions already in pool_->found
  std::vector<Frame> frames_;    // the branches under way, shallowest first
  std::vector<ResidualFrame> residualFrames_;
  // Counts of residual subtrees met before, on one thread (count_residual.h).
  Remembrances* remembered_ = nullptr;
  std::uint64_t residualCall_ = 0;
  bool many_ = false;     // Many(), once true
  TFailures failures_{};  // of this thread's count
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine

// The members of each concern; each of these headers includes this one.
#include "solver/engine/count_pool.h"
#include "solver/engine/count_residual.h"
#include "solver/engine/print_order.h"
