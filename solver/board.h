// The flat board of the enhanced technique.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sudoku {

// 81 cells row by row; 0 is empty, 1..9 a digit. Any other value is a filled cell that holds no
// digit: it is never branched on and never blocks a digit.
using TBoard = std::array<std::int8_t, 81>;

// The index of cell (row, column), both 1..9.
constexpr std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>(9 * (row - 1) + (column - 1));
}

}  // namespace sudoku
