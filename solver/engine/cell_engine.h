// The general engine: a candidate mask per cell, for any board, including givens that repeat a
// digit in a unit and values outside 0..9. A digit placed into an empty cell must differ from
// every digit among its peers; nothing else is required. So an empty cell without candidates
// always ends a branch, while "a digit must appear in this unit" holds only in a unit whose
// givens are distinct digits: there the empty cells are exactly as many as the missing digits.
#pragma once

#include <array>
#include <cstdint>

#include "solver/board.h"
#include "solver/engine/build.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

namespace cells {

struct Tables {
  std::array<std::array<std::uint8_t, 9>, 27> unitCells{};  // rows, columns, blocks
  std::array<std::array<std::uint8_t, 3>, 81> unitsOf{};
  std::array<std::array<std::uint8_t, 20>, 81> peers{};
};

constexpr Tables MakeTables() {
  Tables t;
  for (std::size_t cell = 0; cell < 81; ++cell) {
    const std::size_t r = cell / 9, c = cell % 9, k = 3 * (r / 3) + c / 3;
    t.unitsOf[cell] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(9 + c),
                       static_cast<std::uint8_t>(18 + k)};
  }
  std::size_t fill[27] = {};
  for (std::size_t cell = 0; cell < 81; ++cell) {
    for (const std::size_t u : t.unitsOf[cell]) {
      t.unitCells[u][fill[u]++] = static_cast<std::uint8_t>(cell);
    }
  }
  for (std::size_t cell = 0; cell < 81; ++cell) {
    std::size_t n = 0;
    for (std::size_t other = 0; other < 81; ++other) {
      if (other == cell) continue;
      const bool peer = other / 9 == cell / 9 || other % 9 == cell % 9 ||
                        (other / 27 == cell / 27 && (other % 9) / 3 == (cell % 9) / 3);
      if (peer) t.peers[cell][n++] = static_cast<std::uint8_t>(other);
    }
  }
  return t;
}

inline constexpr Tables kTables = MakeTables();

}  // namespace cells

class CellEngine {
 public:
  struct State {
    std::int8_t value[81];         // the board so far
    std::uint16_t candidates[81];  // of empty cells; 0 for filled ones
    std::uint16_t present[27];     // digits standing in each unit
    int open;                      // empty cells left
  };

  explicit CellEngine(const TBoard& board);

  bool Start(State& s) const;
  static bool Solved(const State& s) { return s.open == 0; }
  static int OpenCount(const State& s) { return s.open; }
  // In row-major order.
  template <class F>
  static void ForEachOpen(const State& s, F&& f) {
    for (int cell = 0; cell < 81; ++cell) {
      if (s.value[cell] == 0) f(cell);
    }
  }
  static int FirstOpen(const State& s) {
    for (int cell = 0; cell < 81; ++cell) {
      if (s.value[cell] == 0) return cell;
    }
    return -1;
  }
  static unsigned Candidates(const State& s, int cell) { return s.candidates[cell]; }
  bool Place(State& s, int d, int cell) const {
    Assign(s, d, cell);
    return Propagate(s);
  }

  // For counting: a cell with the fewest candidates, and each of its digits.
  struct Branch {
    int cell, count;
    unsigned digits;
  };
  static void Choose(const State& s, Branch& branch);
  bool Take(State& s, const Branch& branch, int i) const {
    unsigned m = branch.digits;
    for (int k = 0; k < i; ++k) m &= m - 1;
    return Place(s, __builtin_ctz(m), branch.cell);
  }

  static void Write(const State& s, TBoard& out) {
    for (std::size_t cell = 0; cell < out.size(); ++cell) out[cell] = s.value[cell];
  }

 private:
  static void Assign(State& s, int d, int cell);
  bool Propagate(State& s) const;

  const TBoard& board_;
  std::uint32_t distinctUnits_ = 0;  // bit u: the givens of unit u are distinct digits
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
