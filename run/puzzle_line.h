// One line of input: a puzzle, a line to skip, or a line that is not a puzzle.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "run/convert.h"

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

// The common form read at once: 81 digits or '.' (a trailing carriage return ignored) give their
// values; any other line gives nothing, and ReadPuzzleLine tells what it is.
std::optional<TCellValues> ReadDigitLine(std::string_view line);

}  // namespace sudoku
