// The exhaustive search in its plain form: scan for the first empty cell, copy the board, try the
// digits 1 to 9 with CanPlace and recurse. Slow on purpose; the fast search is checked against it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "solver/board.h"

namespace sudoku::test {

struct TLiteralResult {
  std::int64_t SolutionCount = 0;
  bool finished = true;  // false when the budget ran out first
};

struct TLiteralBudget {
  std::uint64_t maxNodes = UINT64_MAX;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// onSolution gets each solution with its number, in the order found.
TLiteralResult LiteralSearch(const TBoard& board,
                             const std::function<void(const TBoard&, std::int64_t)>& onSolution,
                             const TLiteralBudget& budget = {});

}  // namespace sudoku::test
