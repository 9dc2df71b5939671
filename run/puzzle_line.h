// One line of input: a puzzle, a line to skip, or a line that is not a puzzle.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sudoku {

struct TPuzzleLine {
  enum class Kind { Skip, Puzzle, NotPuzzle };
  Kind kind = Kind::Skip;
  std::array<std::string, 81> cells;  // with Puzzle: the texts to convert, as they stand
  std::string error;                  // with NotPuzzle
};

// 81 characters (digits, '.' for empty), or 81 texts separated by commas. Blank lines and lines
// starting with '#' are skipped; a trailing carriage return is ignored.
TPuzzleLine ReadPuzzleLine(std::string_view line);

}  // namespace sudoku
