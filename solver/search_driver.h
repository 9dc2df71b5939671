// The depth-first search over an engine's states, shared by the engines.
#pragma once

#include <cstdint>

#include "solver/search.h"

namespace sudoku::engine {

// Placements tried between two looks at the stop flag; one costs about a microsecond.
inline constexpr std::uint64_t kPollMask = 0x3F;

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

  const Engine& engine_;
  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  TSearchResult result_;
  TBoard board_{};
  std::uint64_t nodes_ = 0;
};

}  // namespace sudoku::engine
