// The reader of puzzles as one line of text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run/puzzle_line.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

using test::kRowOneEmptied;

TEST(PuzzleLine, Forms) {
  using Kind = TPuzzleLine::Kind;
  EXPECT_EQ(ReadPuzzleLine("").kind, Kind::Skip);
  EXPECT_EQ(ReadPuzzleLine(" \t \r").kind, Kind::Skip);
  EXPECT_EQ(ReadPuzzleLine("# " + kRowOneEmptied).kind, Kind::Skip);
  const auto dots = ReadPuzzleLine(kRowOneEmptied + "\r");
  ASSERT_EQ(dots.kind, Kind::Puzzle);
  EXPECT_EQ(dots.cells[0], "0");
  EXPECT_EQ(dots.cells[9], "6");
  const auto spaced = ReadPuzzleLine(" " + kRowOneEmptied.substr(1));
  ASSERT_EQ(spaced.kind, Kind::Puzzle);
  EXPECT_EQ(spaced.cells[0], " ");  // refused later by the conversion, as in the window
  const auto tooLong = ReadPuzzleLine(kRowOneEmptied + " ");
  EXPECT_EQ(tooLong.kind, Kind::NotPuzzle);
  EXPECT_EQ(tooLong.error, "not a puzzle: 82 characters, expected 81");
}

// The form read at once gives what the cell texts convert to; any other line is left to the
// reader and the conversion, which name what is wrong with it.
TEST(PuzzleLine, DigitsReadAtOnce) {
  const std::string withZeros = test::Emptied(test::kSolved, {0, 40, 80});
  for (const std::string& line :
       {kRowOneEmptied, kRowOneEmptied + "\r", withZeros, std::string(81, '.')}) {
    SCOPED_TRACE(line);
    const auto values = ReadDigitLine(line);
    ASSERT_TRUE(values.has_value());
    const TPuzzleLine puzzle = ReadPuzzleLine(line);
    ASSERT_EQ(puzzle.kind, TPuzzleLine::Kind::Puzzle);
    const TCellValues converted = ParseCellValues(puzzle.cells);
    EXPECT_TRUE(std::equal(values->begin(), values->end(), converted.begin()));
  }
  std::string zeroDigits = kRowOneEmptied;
  for (char& ch : zeroDigits) ch = ch == '.' ? '0' : ch;
  EXPECT_TRUE(ReadDigitLine(zeroDigits).has_value());
  for (const std::string& line :
       {kRowOneEmptied.substr(1), kRowOneEmptied + "1", "x" + kRowOneEmptied.substr(1),
        " " + kRowOneEmptied.substr(1), "#" + kRowOneEmptied.substr(1), std::string(81, ',')}) {
    EXPECT_FALSE(ReadDigitLine(line).has_value()) << line;
  }
}

}  // namespace
}  // namespace sudoku
