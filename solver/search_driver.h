// The depth-first search over an engine's states, shared by the engines.
#pragma once

#include <array>
#include <cstdint>

#include "solver/search.h"

namespace sudoku::engine {

// Placements tried between two looks at the stop flag; one costs about a microsecond.
inline constexpr std::uint64_t kPollMask = 0x3F;

// Bits of a 9-bit set (a table: the portable build has no popcount instruction).
inline constexpr auto kBits9 = [] {
  std::array<std::uint8_t, 512> bits{};
  for (int x = 1; x < 512; ++x) bits[x] = static_cast<std::uint8_t>(bits[x >> 1] + (x & 1));
  return bits;
}();

// The last few open cells, searched directly: each takes one of its candidates that no other open
// cell of its row, column or block takes.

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
    if (Engine::OpenCount(s) <= kResidualCells) {
      result_.SolutionCount += CountResidual(s);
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

  // The last few open cells, counted directly: each takes one of its candidates that no other open
  // cell of its row, column or block takes. So few cells have few candidates, and the engine's
  // deductions would cost more than the dead ends they spare. Cells that share no candidate with
  // any cell of their units fill in independently, and the counts of such parts multiply.
  static constexpr int kResidualCells = 24;

  struct Residual {
    std::uint16_t cand[kResidualCells];   // bit d for digit d + 1
    std::uint32_t peers[kResidualCells];  // bit j: open cell j shares a row, column or block
  };

  std::int64_t CountResidual(const State& s) {
    Residual r;
    std::uint32_t units[27] = {};
    std::uint8_t of[kResidualCells][3];
    int n = 0;
    Engine::ForEachOpen(s, [&](int c) {
      const int row = c / 9, column = c % 9;
      of[n][0] = static_cast<std::uint8_t>(row);
      of[n][1] = static_cast<std::uint8_t>(9 + column);
      of[n][2] = static_cast<std::uint8_t>(18 + row / 3 * 3 + column / 3);
      for (const int u : of[n]) units[u] |= 1u << n;
      r.cand[n] = static_cast<std::uint16_t>(Engine::Candidates(s, c));
      ++n;
    });
    for (int i = 0; i < n; ++i) {
      r.peers[i] = (units[of[i][0]] | units[of[i][1]] | units[of[i][2]]) & ~(1u << i);
    }
    std::int64_t product = 1;
    for (unsigned left = (1u << n) - 1; left && product;) {
      // The cells linked to the first one left through peers that share a candidate.
      unsigned part = left & -left, frontier = part;
      while (frontier) {
        const int j = __builtin_ctz(frontier);
        frontier &= frontier - 1;
        for (unsigned m = r.peers[j] & left & ~part; m; m &= m - 1) {
          const int k = __builtin_ctz(m);
          if (r.cand[j] & r.cand[k]) {
            part |= 1u << k;
            frontier |= 1u << k;
          }
        }
      }
      left &= ~part;
      product *= Count(r, r.cand, part);
    }
    return product;
  }

  // Solutions of the residual cells `left`, branching on the one with the fewest candidates.
  std::int64_t Count(const Residual& r, const std::uint16_t* cand, unsigned left) {
    if (!left) return 1;
    int i = 0, fewest = 10;
    for (unsigned m = left; m; m &= m - 1) {
      const int j = __builtin_ctz(m);
      const int k = kBits9[cand[j]];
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
      // The cells of left that share a unit with cell i lose the digit; none may run out.
      std::uint16_t next[kResidualCells];
      __builtin_memcpy(next, cand, sizeof next);
      bool alive = true;
      for (unsigned p = r.peers[i] & left; p; p &= p - 1) {
        const int j = __builtin_ctz(p);
        next[j] = static_cast<std::uint16_t>(next[j] & ~(m & -m));
        alive &= next[j] != 0;
      }
      if (alive) total += Count(r, next, left);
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
