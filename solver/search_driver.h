// The depth-first search over an engine's states, shared by the engines.
#pragma once

#include <cstdint>

#include "solver/search.h"

namespace sudoku::engine {

// Placements tried between two looks at the stop flag; one costs about a microsecond.
inline constexpr std::uint64_t kPollMask = 0x3F;

// The last few open cells, searched directly: each takes one of its candidates that no other open
// cell of its row, column or block takes.
#ifndef RESIDUAL_CELLS
#define RESIDUAL_CELLS 24
#endif
namespace {
struct TResidual {
  static constexpr int kMaxCells = RESIDUAL_CELLS;
  int n = 0;
  std::uint8_t cell[kMaxCells];   // ascending
  std::uint16_t cand[kMaxCells];  // candidates, bit d for digit d + 1
  std::uint32_t peers[kMaxCells]; // bit j: cell j shares a row, column or block and a candidate

  void Add(int c, unsigned candidates) {
    const int r = c / 9, k = c % 9;
    peers[n] = 0;
    for (int j = 0; j < n; ++j) {
      const int rj = cell[j] / 9, kj = cell[j] % 9;
      if ((rj == r || kj == k || (rj / 3 == r / 3 && kj / 3 == k / 3)) && (cand[j] & candidates)) {
        peers[j] |= 1u << n;
        peers[n] |= 1u << j;
      }
    }
    cell[n] = static_cast<std::uint8_t>(c);
    cand[n] = static_cast<std::uint16_t>(candidates);
    ++n;
  }

  // The cells of `left` linked to cell i through peers that still share a candidate.
  unsigned Component(const std::uint16_t* candidates, unsigned left, int i) const {
    unsigned seen = 1u << i, frontier = seen;
    while (frontier) {
      const int j = __builtin_ctz(frontier);
      frontier &= frontier - 1;
      for (unsigned m = peers[j] & left & ~seen; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        if (candidates[j] & candidates[k]) {
          seen |= 1u << k;
          frontier |= 1u << k;
        }
      }
    }
    return seen;
  }
};
}  // namespace

// While blocks are still printed it branches on the first open cell in row-major order with the
// digits ascending, so the solutions come in ascending order of their 81 cells: the engine's
// deductions only drop candidates that no solution of the subtree uses, and so change nothing in
// that order. Once no further block will be printed only the count is seen, and it branches as the
// engine finds best (Choose, Take).
template <class Engine>
class Driver {
 public:
  using State = typename Engine::State;

  Driver(const Engine& engine, TSolutionSink& sink, const TSearchLimits& limits)
      : engine_(engine), sink_(sink), limits_(limits) {}

  TSearchResult Run() {
    State s;
    if (engine_.Start(s)) {
      if (Printing()) {
        InOrder(s);
      } else {
        Count(s);
      }
    }
    if (limits_.progress != nullptr) limits_.progress->store(result_.SolutionCount);
    return result_;
  }

 private:
  bool Printing() const { return result_.Printed < limits_.maxPrinted; }

  // False when the search must end now.
  bool Poll() {
    if ((++nodes_ & kPollMask) != 0) return true;
    if (limits_.progress != nullptr) {
      limits_.progress->store(result_.SolutionCount, std::memory_order_relaxed);
    }
    if (limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed)) {
      result_.Stopped = true;
    }
    return !result_.Stopped;
  }

  void InOrder(const State& s) {
    if (!Printing()) {
      State copy = s;
      Count(copy);
      return;
    }
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      ++result_.Printed;
      engine_.Write(s, board_);
      sink_.OnSolution(board_, result_.SolutionCount);
      return;
    }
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

  // s is used up.
  void Count(State& s) {
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      return;
    }
    if (Engine::OpenCount(s) <= TResidual::kMaxCells) {
      TResidual r;
      Engine::ForEachOpen(s, [&](int c) { r.Add(c, Engine::Candidates(s, c)); });
      // Cells that share no candidate in any unit fill in independently: the counts multiply.
      std::int64_t product = 1;
      for (unsigned left = (1u << r.n) - 1; left && product;) {
        const unsigned part = r.Component(r.cand, left, __builtin_ctz(left));
        left &= ~part;
        product *= Count(r, r.cand, part);
      }
      result_.SolutionCount += product;
      return;
    }
    if (!Poll()) return;
    typename Engine::Branch branch;
    engine_.Choose(s, branch);
    for (int i = 0; i + 1 < branch.count; ++i) {
      ++result_.Guesses;
      State child = s;
      if (engine_.Take(child, branch, i)) Count(child);
      if (result_.Stopped) return;
    }
    if (engine_.Take(s, branch, branch.count - 1)) Count(s);
  }

  // The residual cells of `left` take digit bit of cell i: false when that leaves one of them
  // without candidates.
  static bool Narrow(const TResidual& r, const std::uint16_t* cand, unsigned left, int i,
                     unsigned bit, std::uint16_t* next) {
    for (int j = 0; j < r.n; ++j) next[j] = cand[j];
    bool alive = true;
    for (unsigned m = r.peers[i] & left; m; m &= m - 1) {
      const int j = __builtin_ctz(m);
      next[j] = static_cast<std::uint16_t>(next[j] & ~bit);
      alive &= next[j] != 0;
    }
    return alive;
  }

  // Solutions of the residual cells `left`: cells that share no candidate in any unit fill in
  // independently, so the counts of such parts multiply; within a part it branches on the cell
  // with the fewest candidates.
  std::int64_t Count(const TResidual& r, const std::uint16_t* cand, unsigned left) {
    if (!left) return 1;
#ifdef RESIDUAL_SPLIT
    const unsigned part = r.Component(cand, left, __builtin_ctz(left));
    if (part != left) {
      const std::int64_t first = Count(r, cand, part);
      return first == 0 ? 0 : first * Count(r, cand, left & ~part);
    }
#endif
    int i = 0, fewest = 10;
    for (unsigned m = left; m; m &= m - 1) {
      const int j = __builtin_ctz(m);
      const int k = __builtin_popcount(cand[j]);
      if (k < fewest) {
        i = j;
        fewest = k;
      }
    }
    left &= ~(1u << i);
    std::int64_t total = 0;
    for (unsigned m = cand[i]; m; m &= m - 1) {
      if (!Poll()) break;
      result_.Guesses += m != cand[i];
      std::uint16_t next[TResidual::kMaxCells];
      if (Narrow(r, cand, left, i, m & -m, next)) total += Count(r, next, left);
    }
    return total;
  }

  const Engine& engine_;
  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  TSearchResult result_;
  TBoard board_{};
  std::uint64_t nodes_ = 0;
};

}  // namespace sudoku::engine
