// The depth-first search over an engine's states, shared by the engines.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "solver/engine/band.h"
#include "solver/engine/build.h"
#include "solver/engine/row_fill.h"
#include "solver/search_types.h"
#include "solver/threads.h"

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
    return Driver(engine, sink, limits).Run();
  }

  TSearchResult Run() {
    State s;
    if (engine_.Start(s)) {
      if (Printing()) {
        InOrder(s);
      } else {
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

  void InOrder(const State& s) {
    if (!Printing()) {
      State copy = s;
      CountTree(copy);
      return;
    }
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      ++result_.Printed;
      engine_.Write(s, board_);
      sink_.OnSolution(board_, result_.SolutionCount);
      CheckLimit();
      return;
    }
    if (Engine::OpenCount(s) <= TRowFill::kMaxOpen && InRows(s)) return;
    const int cell = Engine::FirstOpen(s);
    const unsigned all = Engine::Candidates(s, cell);
    for (unsigned m = all; m; m &= m - 1) {
      if (!Poll()) return;
      result_.Guesses += m != all;
      State child = s;
      if (engine_.Place(child, __builtin_ctz(m), cell)) InOrder(child);
      if (result_.Stopped) return;
    }
  }

  // The open cells left, filled row by row; false when a row has too many ways to fill it. The
  // solutions past the print cap are counted here too: they are few and cheap by now.
  bool InRows(const State& s) {
    TRowFill::TOpenCell open[TRowFill::kMaxOpen];
    std::size_t n = 0;
    Engine::ForEachOpen(s, [&](int cell) { open[n++] = {cell, Engine::Candidates(s, cell)}; });
    engine_.Write(s, board_);
    if (!rows_.Start(board_, std::span(open, n))) return false;
    rows_.Fill(
        board_,
        [this] {
          ++result_.SolutionCount;
          if (Printing()) {
            ++result_.Printed;
            sink_.OnSolution(board_, result_.SolutionCount);
          }
          CheckLimit();
        },
        [this] { return !result_.Stopped && Poll(); });
    return true;
  }

  // s is used up.
  void CountTree(State& s) {
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      CheckLimit();
      return;
    }
    if (Engine::OpenCount(s) <= kResidualCells) {
      CountResidual(s);
      return;
    }
    if (!Poll()) return;
    typename Engine::Branch branch;
    engine_.Choose(s, branch);
    if (limits_.threads == 1) {
      for (int i = 0; i + 1 < branch.count; ++i) {
        ++result_.Guesses;
        State child = s;
        if (engine_.Take(child, branch, i)) CountTree(child);
        if (result_.Stopped) return;
      }
      if (engine_.Take(s, branch, branch.count - 1)) CountTree(s);
      return;
    }
    // With other threads the children go one by one, so that a thread waiting for work can be
    // handed the shallowest ones left, the largest subtrees (see Share).
    const std::size_t depth = frames_.size();
    frames_.push_back({&s, &branch, 0});
    for (int i; (i = frames_[depth].next++) < branch.count && !result_.Stopped;) {
      if (pool_ && pool_->hungry.load(std::memory_order_relaxed) > 0) Share();
      result_.Guesses += i > 0;
      if (i + 1 < branch.count) {
        State child = s;
        if (engine_.Take(child, branch, i)) CountTree(child);
      } else if (engine_.Take(s, branch, i)) {
        CountTree(s);
      }
    }
    frames_.pop_back();
  }

  // The last few open cells, counted directly: each takes one of its candidates that no other open
  // cell of its row, column or block takes. So few cells have few candidates, and the engine's
  // deductions would cost more than the dead ends they spare. Cells that share no candidate with
  // any cell of their units fill in independently, and the counts of such parts multiply.
  static constexpr int kResidualCells = 24;

  struct Residual {
    std::uint16_t cand[kResidualCells];   // bit d for digit d + 1
    std::uint32_t peers[kResidualCells];  // bit j: open cell j shares a row, column or block
  };

  void CountResidual(const State& s) {
    Residual r;
    std::uint32_t units[27] = {};
    std::uint32_t holds[9] = {};  // bit j: open cell j may take digit d + 1
    std::uint8_t of[kResidualCells][3];
    int n = 0;
    Engine::ForEachOpen(s, [&](int c) {
      const int row = c / 9, column = c % 9;
      of[n][0] = static_cast<std::uint8_t>(row);
      of[n][1] = static_cast<std::uint8_t>(9 + column);
      of[n][2] = static_cast<std::uint8_t>(18 + row / 3 * 3 + column / 3);
      for (const int u : of[n]) units[u] |= 1u << n;
      r.cand[n] = static_cast<std::uint16_t>(Engine::Candidates(s, c));
      for (unsigned m = r.cand[n]; m; m &= m - 1) holds[__builtin_ctz(m)] |= 1u << n;
      ++n;
    });
    // The peers of each cell that share a candidate with it.
    std::uint32_t linked[kResidualCells];
    for (int i = 0; i < n; ++i) {
      r.peers[i] = (units[of[i][0]] | units[of[i][1]] | units[of[i][2]]) & ~(1u << i);
      std::uint32_t sharing = 0;
      for (unsigned m = r.cand[i]; m; m &= m - 1) sharing |= holds[__builtin_ctz(m)];
      linked[i] = r.peers[i] & sharing;
    }
    // Every part but the largest is counted first; the largest, counted last with the product of
    // the others as the weight of each of its solutions, is the one other threads may share.
    std::int64_t product = 1;
    unsigned largest = 0;
    for (unsigned left = (1u << n) - 1; left && product;) {
      // The cells linked to the first one left through peers that share a candidate.
      unsigned part = left & -left, frontier = part;
      while (frontier) {
        const int j = __builtin_ctz(frontier);
        frontier &= frontier - 1;
        const unsigned more = linked[j] & left & ~part;
        part |= more;
        frontier |= more;
      }
      left &= ~part;
      if (__builtin_popcount(part) > __builtin_popcount(largest)) std::swap(part, largest);
      // A part counted up to the solutions wanted is enough: the others have one at least.
      if (part) product *= CountResidualPart(r, r.cand, part, 1, false, Wanted());
    }
    if (product) {
      result_.SolutionCount +=
          CountResidualPart(r, r.cand, largest, product, limits_.threads > 1, Wanted());
      CheckLimit();
    }
  }

  // Solutions of the residual cells `left`, each of weight `weight`, branching on the cell with the
  // fewest candidates: the sum of the weights found here (shared ones are counted where they go),
  // which stops growing once it reaches `wanted`.
  std::int64_t CountResidualPart(const Residual& r, const std::uint16_t* cand, unsigned left,
                                 std::int64_t weight, bool shared, std::int64_t wanted) {
    // Cells left with one candidate take it here, without a branch.
    std::uint16_t placed[kResidualCells];
    int i = 0;
    while (true) {
      if (!left) return weight;
      int fewest = 10;
      for (unsigned m = left; m; m &= m - 1) {
        const int j = __builtin_ctz(m);
        const int k = kBits9[cand[j]];
        if (k < fewest) {
          i = j;
          fewest = k;
          if (k == 1) break;
        }
      }
      left &= ~(1u << i);
      if (fewest > 1) break;
      if (!Narrow(r, cand, left, i, cand[i], placed)) return 0;
      cand = placed;
    }
    std::int64_t total = 0;
    const std::size_t depth = residualFrames_.size();
    if (shared) residualFrames_.push_back({&r, cand, left, i, cand[i], weight});
    for (unsigned m = cand[i]; m; m &= m - 1) {
      if (shared) {
        // The digits go one by one for the same reason as the engine's children.
        m = residualFrames_[depth].pending;
        if (!m) break;
        residualFrames_[depth].pending = m & (m - 1);
        if (pool_ && pool_->hungry.load(std::memory_order_relaxed) > 0) Share();
      }
      if (total >= wanted || !Poll()) break;
      result_.Guesses += (m & -m) != (cand[i] & -cand[i]);
      std::uint16_t next[kResidualCells];
      if (Narrow(r, cand, left, i, m & -m, next)) {
        total += CountResidualPart(r, next, left, weight, shared, wanted - total);
      }
    }
    if (shared) residualFrames_.pop_back();
    return total;
  }

  // The cells of `left` that share a unit with cell i lose digit bit; false when one runs out.
  // next may be cand itself.
  static bool Narrow(const Residual& r, const std::uint16_t* cand, unsigned left, int i,
                     unsigned bit, std::uint16_t* next) {
    if (next != cand) __builtin_memcpy(next, cand, sizeof(std::uint16_t) * kResidualCells);
    bool alive = true;
    for (unsigned p = r.peers[i] & left; p; p &= p - 1) {
      const int j = __builtin_ctz(p);
      next[j] = static_cast<std::uint16_t>(next[j] & ~bit);
      alive &= next[j] != 0;
    }
    return alive;
  }

  // Sharing the count among threads. The search starts alone; once it has visited kShareAfter
  // nodes (some milliseconds: most boards are counted sooner and never pay for threads) the other
  // threads start, and whenever one of them waits for work a thread that is counting hands over
  // the shallowest subtree it has not begun, instead of searching it itself. Each thread counts in
  // a Driver of its own and adds its count to `found` as it goes, which also feeds progress.
  static constexpr std::uint64_t kShareAfter = 1 << 14;

  // A subtree of the residual cells.
  struct Part {
    Residual r;
    std::uint16_t cand[kResidualCells];
    unsigned left;
    std::int64_t weight;
  };

  struct Pool {
    // However the search ends, by an exception above all, the helpers end before the pool goes.
    ~Pool() {
      Stop();
      threads.Clear();
    }
    void Stop() {
      {
        const std::lock_guard lock(mutex);
        stopped = true;
      }
      wake.notify_all();
    }
    // What a helper threw ends the count, and reaches the caller from the first thread.
    void Fail(std::exception_ptr e) {
      {
        const std::lock_guard lock(mutex);
        if (!failure) failure = e;
      }
      Stop();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<State> states;  // subtrees no thread has taken yet
    std::vector<Part> parts;
    int idle = 0;          // threads waiting for work
    int size = 1;          // threads counting, the first one included
    bool closing = false;  // the first thread has gone through its own tree
    bool done = false;     // nothing is left to count
    bool always = false;   // limits.handOverEveryChance
    std::exception_ptr failure;
    TThreadGroup threads;
    // Read at every node: a cache line of their own, which the counts below do not share.
    alignas(64) std::atomic<int> hungry{0};  // idle, read without the lock
    std::atomic<bool> stopped{false};
    alignas(64) std::atomic<std::int64_t> found{0};
    std::atomic<std::int64_t> guesses{0};
  };

  // A branch under way in this thread: the state it branches from (changed only by its last
  // child) and the next child to go; or the same for a residual cell and its digits.
  struct Frame {
    State* s;
    const typename Engine::Branch* branch;
    int next;
  };
  struct ResidualFrame {
    const Residual* r;
    const std::uint16_t* cand;
    unsigned left;
    int cell;
    unsigned pending;  // digits not gone yet
    std::int64_t weight;
  };

  Driver(const Driver& first, Pool* pool)
      : engine_(first.engine_), sink_(first.sink_), limits_(first.limits_), pool_(pool) {}

  void StartPool() {
    owned_ = std::make_unique<Pool>();
    pool_ = owned_.get();
    pool_->found = result_.SolutionCount;
    flushed_ = result_.SolutionCount;
    if (limits_.handOverEveryChance) {
      // Some thread always looks hungry, and is given every subtree it may be.
      pool_->always = true;
      pool_->hungry = 1 << 20;
    }
    pool_->threads.Reserve(limits_.threads - 1);
    const std::lock_guard lock(pool_->mutex);
    try {
      while (pool_->size < limits_.threads) {
        pool_->threads.Start(&Driver::Helper, this);
        ++pool_->size;
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the ones that started share the count.
    }
  }

  // A helper thread's body; first is the first thread's Driver.
  static void Helper(void* first) {
    Driver& self = *static_cast<Driver*>(first);
    try {
      Driver helper(self, self.pool_);
      helper.Work();
      self.pool_->guesses += helper.result_.Guesses;
    } catch (...) {
      self.pool_->Fail(std::current_exception());
    }
  }

  // Counts subtrees from the pool until none is left and no thread can give more.
  void Work() {
    std::unique_lock lock(pool_->mutex);
    if (owned_) pool_->closing = true;
    while (!pool_->done) {
      if (!pool_->states.empty()) {
        State s = pool_->states.back();
        pool_->states.pop_back();
        lock.unlock();
        CountTree(s);
      } else if (!pool_->parts.empty()) {
        const Part p = pool_->parts.back();
        pool_->parts.pop_back();
        lock.unlock();
        result_.SolutionCount += CountResidualPart(p.r, p.cand, p.left, p.weight, true, Wanted());
        CheckLimit();
      } else if ((pool_->closing && pool_->idle + 1 == pool_->size) || pool_->stopped) {
        pool_->done = true;
        pool_->states.clear();
        pool_->parts.clear();
        pool_->wake.notify_all();
        continue;
      } else {
        ++pool_->idle;
        ++pool_->hungry;
        pool_->wake.wait(lock);
        --pool_->idle;
        --pool_->hungry;
        continue;
      }
      Flush();
      lock.lock();
    }
  }

  // Hands the first child not gone yet of the shallowest branch to a waiting thread, or counts it
  // here when no thread is waiting any more. It must return straight after counting that child:
  // the count pushes frames of its own, which may reallocate frames_ and residualFrames_ and so
  // leave f dangling.
  void Share() {
    for (Frame& f : frames_) {
      if (f.next >= f.branch->count) continue;
      ++result_.Guesses;
      State child = *f.s;
      if (engine_.Take(child, *f.branch, f.next++) && !Give(pool_->states, child)) CountTree(child);
      return;
    }
    for (ResidualFrame& f : residualFrames_) {
      if (!f.pending) continue;
      ++result_.Guesses;
      Part p{*f.r, {}, f.left, f.weight};
      const unsigned bit = f.pending & -f.pending;
      f.pending &= f.pending - 1;
      if (Narrow(*f.r, f.cand, f.left, f.cell, bit, p.cand) && !Give(pool_->parts, p)) {
        result_.SolutionCount += CountResidualPart(p.r, p.cand, p.left, p.weight, true, Wanted());
        CheckLimit();
      }
      return;
    }
  }

  // False when no thread is left waiting for work.
  template <class T>
  bool Give(std::vector<T>& queue, const T& item) {
    const std::lock_guard lock(pool_->mutex);
    if (!pool_->always &&
        static_cast<int>(pool_->states.size() + pool_->parts.size()) >= pool_->idle) {
      return false;
    }
    queue.push_back(item);
    pool_->wake.notify_one();
    return true;
  }

  // Adds this thread's new solutions to the count of all threads, and refreshes progress, which
  // only grows.
  void Flush() {
    const std::int64_t total = pool_->found += result_.SolutionCount - flushed_;
    flushed_ = result_.SolutionCount;
    if (total >= limits_.maxSolutions) {
      result_.Stopped = true;
      pool_->stopped = true;
    }
    if (limits_.progress != nullptr) {
      std::int64_t shown = limits_.progress->load(std::memory_order_relaxed);
      const std::int64_t upTo = UpToLimit(total);
      while (shown < upTo && !limits_.progress->compare_exchange_weak(shown, upTo)) {
      }
    }
  }

  const Engine& engine_;
  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  // Braces set the aggregate's members in place: no call of its implicit constructor, which would
  // be a weak symbol that every build defines.
  TSearchResult result_{};
  TBoard board_{};
  std::uint64_t nodes_ = 0;
  TRowFill rows_;
  Pool* pool_ = nullptr;         // the threads sharing the count, once they have started
  std::unique_ptr<Pool> owned_;  // in the first thread
  std::int64_t flushed_ = 0;     // solutions already in pool_->found
  std::vector<Frame> frames_;    // the branches under way, shallowest first
  std::vector<ResidualFrame> residualFrames_;
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
