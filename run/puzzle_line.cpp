#include "run/puzzle_line.h"

namespace sudoku {

std::optional<TCellValues> ReadDigitLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return ParseDigitCells(line);
}

TPuzzleLine ReadPuzzleLine(std::string_view line) {
  TPuzzleLine result;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) {
    return result;
  }
  if (line.find(',') != std::string_view::npos) {
    std::size_t count = 0;
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = line.find(',', from);
      const std::string_view text = line.substr(from, comma - from);
      if (count < 81) result.cells[count] = text;
      ++count;
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    if (count != 81) {
      result.kind = TPuzzleLine::Kind::NotPuzzle;
      result.error = "not a puzzle: " + std::to_string(count) + " cell texts, expected 81";
      return result;
    }
  } else {
    if (line.size() != 81) {
      result.kind = TPuzzleLine::Kind::NotPuzzle;
      result.error = "not a puzzle: " + std::to_string(line.size()) + " characters, expected 81";
      return result;
    }
    // Each character is a cell text of its own, so a bad one gets the conversion's message.
    for (std::size_t k = 0; k < 81; ++k) {
      result.cells[k] = line[k] == '.' ? std::string("0") : std::string(1, line[k]);
    }
  }
  result.kind = TPuzzleLine::Kind::Puzzle;
  return result;
}

}  // namespace sudoku
