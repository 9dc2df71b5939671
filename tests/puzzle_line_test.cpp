// The reader of puzzles as one line of text.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sudoku
