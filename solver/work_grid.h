// The working grid of the basic technique and the counters it shares with the solve run.
#pragma once

#include <cstdint>

namespace sudoku {

// Signed bytes indexed by row 1..10, column 1..10 and slot 0..10. Rows and columns 1..9 are the
// cells: slot 0 the value, slots 1..9 the candidate flags, slot 10 the candidate count. Column 10
// holds the row tallies per digit and row 10 the column tallies; the rest of the margins stays 0.
struct TWorkGrid {
  static constexpr int kValue = 0;
  static constexpr int kCount = 10;
  static constexpr int kTally = 10;

  std::int8_t cells[10][10][11] = {};

  std::int8_t& operator()(int row, int column, int slot) {
    return cells[row - 1][column - 1][slot];
  }
  std::int8_t operator()(int row, int column, int slot) const {
    return cells[row - 1][column - 1][slot];
  }
  std::int8_t& Value(int row, int column) { return (*this)(row, column, kValue); }
  std::int8_t Value(int row, int column) const { return (*this)(row, column, kValue); }
};

// What a basic pass reads and writes besides the grid's owner.
struct TBasicState {
  TWorkGrid grid;
  std::int32_t FilledCount = 0;
  std::int32_t PrevCandidateTotal = 0;
  std::uint8_t BasicDone = 0;
};

}  // namespace sudoku
