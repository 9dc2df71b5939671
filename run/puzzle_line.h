// Puzzles as text: one line of input (sudoku-report reads one puzzle a line), or the first
// puzzle of a longer text in the forms people copy puzzles in (the window's paste, drop and
// file).
#pragma once

#include <array>
#include <cstddef>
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

// 81 characters (digits; '.', '*', '_' or 'x' for empty), or 81 texts separated by commas. Blank
// lines and lines starting with '#' are skipped; a trailing carriage return is ignored.
TPuzzleLine ReadPuzzleLine(std::string_view line);

// A text longer than this holds no puzzle worth reading; it is refused unread.
inline constexpr std::size_t kMaxPuzzleTextBytes = std::size_t{1} << 20;

// One line of input read as far as its cell values, as sudoku-report and the library read it:
// nothing for a blank line or a comment, the values of a puzzle, or the message that refuses it.
struct TLineValues {
  bool skip = false;
  std::optional<TCellValues> values;
  std::string error;
};
TLineValues ReadLineValues(std::string_view line);

// The message for a line longer than kMaxPuzzleTextBytes.
std::string LongLineMessage();

struct TPuzzleText {
  bool found = false;
  std::array<std::string, 81> cells;  // when found: every text to put in a cell box
  std::string error;                  // otherwise: what the text holds instead, UTF-8
};

// The first puzzle of a text, skipping a byte order mark, blank lines and lines starting with '#':
// - a line with a comma before any cell: 81 texts separated by commas, taken as they stand (as
//   ReadPuzzleLine);
// - otherwise a grid: the digits of as many lines as it takes to make 81 cells, '0', '.', '*',
//   '_' or 'x' for an empty cell, with blanks, tabs, the separators '|', '-' and '+' and the
//   box-drawing characters (U+2500 to U+257F) anywhere between them (one line of 81, or 9 rows,
//   or 13 lines with the rules between the blocks). Any other character, or a line that takes
//   the count past 81, means no puzzle;
// - but a first line that is neither (a title) is passed over when a grid follows it.
// The error says in plain words what was found instead: a line of words, a wrong character, too
// few or too many cells.
TPuzzleText ReadPuzzleText(std::string_view text);

// The common form read at once: 81 digits or '.' (a trailing carriage return ignored) give their
// values; any other line gives nothing, and ReadPuzzleLine tells what it is.
std::optional<TCellValues> ReadDigitLine(std::string_view line);

}  // namespace sudoku
