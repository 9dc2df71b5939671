#include "solver/board.h"

namespace sudoku {

bool CanPlace(const TBoard& board, std::int8_t digit, std::int8_t row, std::int8_t column) {
  bool result = true;
  for (int k = 1; k <= 9; ++k) {
    if (board[CellIndex(row, k)] == digit) result = false;
    if (board[CellIndex(k, column)] == digit) result = false;
  }
  // The five block cells in the target's row or column were covered above.
  const int top = 3 * ((row - 1) / 3) + 1;
  const int left = 3 * ((column - 1) / 3) + 1;
  for (int r = top; r < top + 3; ++r) {
    for (int c = left; c < left + 3; ++c) {
      if (r != row && c != column && board[CellIndex(r, c)] == digit) result = false;
    }
  }
  return result;
}

}  // namespace sudoku
