/*
 * Turns puzzle text into a board, and a board into the basic technique's starting state. Both
 * loops run row by row, so k = 80 is row 9, column 9.
 */
#include "reference/puzzle_text.h"

#include <stdexcept>
#include <string>

namespace sudoku {

TBoard BoardOf(std::string_view puzzle) {
  TBoard board{};
  // Must come first: the loop below reads 81 characters without looking at the text's size.
  if (puzzle.size() < board.size()) {
    throw std::invalid_argument("a puzzle has 81 characters: " + std::string(puzzle));
  }
  for (std::size_t k = 0; k < board.size(); ++k) {
    const char ch = puzzle[k];
    if (ch >= '1' && ch <= '9') {
      board[k] = static_cast<std::int8_t>(ch - '0');
    } else if (ch != '0' && ch != '.') {
      throw std::invalid_argument("not a puzzle character: " + std::string(puzzle));
    }
  }
  return board;
}

TBasicState BasicStateOf(const TBoard& board) {
  TBasicState state;
  for (std::size_t k = 0; k < board.size(); ++k) {
    state.grid.Value(static_cast<int>(k / 9) + 1, static_cast<int>(k % 9) + 1) = board[k];
    state.FilledCount += board[k] != 0;
  }
  state.PrevCandidateTotal = 729;
  return state;
}

}  // namespace sudoku
