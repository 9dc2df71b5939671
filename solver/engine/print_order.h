// Printing in the plain order: the search branches on the first open cell in row-major order with
// the digits ascending, so the solutions come as the plain search finds them, with its numbers.
// Once few cells are open the row fill (row_fill.h) takes the rest; once no further block will be
// printed the rest of the subtree is only counted.
#pragma once

#include <cstddef>
#include <span>

#include "solver/engine/build.h"
#include "solver/engine/driver.h"
#include "solver/engine/row_fill.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

template <class Engine>
inline void Driver<Engine>::InOrder(const State& s) {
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
template <class Engine>
inline bool Driver<Engine>::InRows(const State& s) {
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

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
