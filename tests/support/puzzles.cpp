/*
 * Makes puzzles from 81-character strings, checks completed grids and splits a puzzle into cell
 * texts.
 */
#include "tests/support/puzzles.h"

#include <algorithm>
#include <stdexcept>

namespace sudoku::test {

std::string Emptied(std::string_view puzzle, std::initializer_list<int> indices) {
  std::string emptied(puzzle);
  // Through at, an index outside the string throws; a negative one becomes huge in the cast and
  // does so too.
  for (const int index : indices) emptied.at(static_cast<std::size_t>(index)) = '.';
  return emptied;
}

bool IsCompletedGrid(std::string_view digits) {
  if (digits.size() != 81) return false;
  for (std::size_t unit = 0; unit < 27; ++unit) {
    std::string seen;
    for (std::size_t k = 0; k < 9; ++k) {
      // Units 0 to 8 are rows, 9 to 17 columns, 18 to 26 blocks. Unit 22 with k = 5 is row 4,
      // column 5, counted from 0.
      const std::size_t row = unit < 9 ? unit : unit < 18 ? k : (unit - 18) / 3 * 3 + k / 3;
      const std::size_t column = unit < 9 ? k : unit < 18 ? unit - 9 : (unit - 18) % 3 * 3 + k % 3;
      seen += digits[9 * row + column];
    }
    std::sort(seen.begin(), seen.end());
    if (seen != "123456789") return false;
  }
  return true;
}

std::array<std::string, 81> Cells(std::string_view puzzle) {
  if (puzzle.size() != 81) throw std::invalid_argument("a puzzle has 81 characters");
  std::array<std::string, 81> cells;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    cells[k] = puzzle[k] == '.' ? "0" : std::string(1, puzzle[k]);
  }
  return cells;
}

}  // namespace sudoku::test
