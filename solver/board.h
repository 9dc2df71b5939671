// The flat board of the enhanced technique and its placement test.
#pragma once

#include <array>
#include <cstdint>

namespace sudoku {

// 81 cells row by row; 0 is empty, 1..9 a digit. Any other value is a filled cell that holds no
// digit: it is never branched on and never blocks a digit.
using TBoard = std::array<std::int8_t, 81>;

constexpr int CellIndex(int row, int column) { return 9 * (row - 1) + (column - 1); }

// True when digit stands nowhere among the target cell, its row, its column and its block.
// The target cell itself is not required to be empty.
bool CanPlace(const TBoard& board, std::int8_t digit, std::int8_t row, std::int8_t column);

}  // namespace sudoku
