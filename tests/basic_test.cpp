#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "reference/puzzle_text.h"
#include "solver/basic.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

using test::Emptied;
using test::kSolved;

struct Placement {
  int row, column, digit, filledAfter;
  bool operator==(const Placement&) const = default;
};

// Runs passes as the solve run does and records what each one did.
struct Technique final : TPlacementListener {
  explicit Technique(std::string_view puzzle) {
    const TBoard board = BoardOf(puzzle);
    for (int row = 1; row <= 9; ++row) {
      for (int column = 1; column <= 9; ++column) {
        state.grid.Value(row, column) = board[CellIndex(row, column)];
        if (state.grid.Value(row, column) != 0) ++state.FilledCount;
      }
    }
    state.PrevCandidateTotal = 729;
  }

  void OnPlaced(int row, int column, int digit) override {
    placements.push_back({row, column, digit, state.FilledCount});
  }

  // One pass; returns its candidate total.
  int Pass() {
    BasicPass(state, this);
    totals.push_back(CandidateTotal(state.grid));
    return totals.back();
  }

  void RunToEnd() {
    do Pass();
    while (state.BasicDone == 0);
  }

  std::string Values() const {
    std::string values;
    for (int r = 1; r <= 9; ++r) {
      for (int c = 1; c <= 9; ++c) values += static_cast<char>('0' + state.grid.Value(r, c));
    }
    return values;
  }

  TBasicState state;
  std::vector<Placement> placements;
  std::vector<int> totals;
};

std::string FromGivens(const std::vector<std::array<int, 3>>& givens) {
  std::string puzzle(81, '.');
  for (const auto& [r, c, d] : givens) {
    puzzle[CellIndex(r, c)] = static_cast<char>('0' + d);
  }
  return puzzle;
}

TEST(BasicPass, WorkedExamplePlacesOnceByThePointingPair) {
  Technique t(test::kWorkedExample);
  EXPECT_EQ(t.Pass(), 378);
  EXPECT_EQ(t.placements, (std::vector<Placement>{{8, 7, 7, 16}}));
  EXPECT_EQ(t.state.BasicDone, 0);
  EXPECT_EQ(t.state.PrevCandidateTotal, 378);
}

// A digit that two or three cells of a block can take, all in one row or one column, leaves the
// six other cells of that line; spread over two lines, or over four cells, it leaves nothing.
TEST(BasicPass, DigitConfinedToOneLineOfABlockLeavesTheRestOfTheLine) {
  enum class Line { Row, Column };
  struct Case {
    const char* name;
    std::string puzzle;
    int digit;
    Line line;
    int index;  // of the row or column
    int block;
    bool cleared;
  };
  const Case cases[] = {
      // Block 6 takes 7 only in (4, 8) and (5, 8).
      {"pair in a column", test::kWorkedExample, 7, Line::Column, 8, 6, true},
      // Rows 2 and 3 of block 1 are full, and (1, 3) holds 8: 1 can go to (1, 1) and (1, 2).
      {"pair in a row",
       FromGivens({{1, 3, 8}, {2, 1, 2}, {2, 2, 3}, {2, 3, 4}, {3, 1, 5}, {3, 2, 6}, {3, 3, 7}}), 1,
       Line::Row, 1, 1, true},
      // The same without (1, 3): 1 can go to each cell of row 1 in block 1.
      {"triple in a row",
       FromGivens({{2, 1, 2}, {2, 2, 3}, {2, 3, 4}, {3, 1, 5}, {3, 2, 6}, {3, 3, 7}}), 1, Line::Row,
       1, 1, true},
      {"triple in a column",
       FromGivens({{1, 2, 2}, {2, 2, 3}, {3, 2, 4}, {1, 3, 5}, {2, 3, 6}, {3, 3, 7}}), 1,
       Line::Column, 1, 1, true},
      // 1 can go to (1, 1) and (2, 2) only: neither row 1 nor column 1 loses it.
      {"pair on a diagonal",
       FromGivens({{1, 2, 2}, {1, 3, 3}, {2, 1, 4}, {2, 3, 5}, {3, 1, 6}, {3, 2, 7}, {3, 3, 8}}), 1,
       Line::Row, 1, 1, false},
      {"four cells", FromGivens({{2, 1, 2}, {2, 2, 3}, {2, 3, 4}, {3, 3, 5}, {3, 2, 6}}), 1,
       Line::Row, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Technique t(c.puzzle);
    t.Pass();
    const int top = 3 * ((c.block - 1) / 3) + 1;
    const int left = 3 * ((c.block - 1) % 3) + 1;
    for (int k = 1; k <= 9; ++k) {
      const int row = c.line == Line::Row ? c.index : k;
      const int column = c.line == Line::Row ? k : c.index;
      if (row >= top && row < top + 3 && column >= left && column < left + 3) continue;
      EXPECT_EQ(t.state.grid(row, column, c.digit), c.cleared ? 0 : 1)
          << "cell (" << row << ", " << column << ")";
    }
  }
}

TEST(BasicPass, PassesAndTotalsUntilItStalls) {
  struct Case {
    const char* name;
    std::string puzzle;
    std::vector<int> totals;
    std::vector<Placement> placements;
  };
  const Case cases[] = {
      {"complete grid", std::string(kSolved), {0, 0}, {}},
      // The filled cell keeps its one flag until the next pass rebuilds the candidates.
      {"one cell emptied", test::kOneCellEmptied, {1, 0, 0}, {{5, 5, 5, 81}}},
      // Row 1 reads 534678912: the row step places the digits in their order, not the columns'.
      {"row 1 emptied",
       test::kRowOneEmptied,
       {9, 0, 0},
       {{1, 8, 1, 73},
        {1, 9, 2, 74},
        {1, 2, 3, 75},
        {1, 3, 4, 76},
        {1, 1, 5, 77},
        {1, 4, 6, 78},
        {1, 5, 7, 79},
        {1, 6, 8, 80},
        {1, 7, 9, 81}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Technique t(c.puzzle);
    t.RunToEnd();
    EXPECT_EQ(t.totals, c.totals);
    EXPECT_EQ(t.placements, c.placements);
    EXPECT_EQ(t.Values(), kSolved);
    EXPECT_EQ(t.state.FilledCount, 81);
  }
}

TEST(BasicPass, CompletesAPuzzleThatNeedsPointingTriples) {
  // Without the triples the passes stall with 32 cells filled.
  const std::string puzzle =
      "..............1..2..3.4..5.............36.4...7......8....79.6.2....8...8.....3..";
  Technique t(puzzle);
  t.RunToEnd();
  EXPECT_EQ(t.state.FilledCount, 81);
  const std::string values = t.Values();
  EXPECT_TRUE(test::IsCompletedGrid(values)) << values;
  for (std::size_t k = 0; k < puzzle.size(); ++k) {
    if (puzzle[k] != '.') {
      EXPECT_EQ(values[k], puzzle[k]) << "cell " << k;
    }
  }
}

TEST(BasicPass, EmptyGridStallsAtOnce) {
  Technique t(std::string(81, '.'));
  EXPECT_EQ(t.Pass(), 729);
  EXPECT_EQ(t.state.BasicDone, 1);
  EXPECT_TRUE(t.placements.empty());
  for (int r = 1; r <= 9; ++r) {
    for (int c = 1; c <= 9; ++c) {
      EXPECT_EQ(t.state.grid(r, c, TWorkGrid::kCount), 9);
      EXPECT_EQ(t.state.grid(r, TWorkGrid::kTally, c), 9);  // row tally of digit c
      EXPECT_EQ(t.state.grid(TWorkGrid::kTally, r, c), 9);  // column tally of digit c
    }
  }
}

TEST(BasicPass, GridWithoutSolutionGetsTwoOnesInBlock1) {
  std::vector<std::array<int, 3>> givens;
  for (int c = 2; c <= 9; ++c) givens.push_back({1, c, c});
  const int column2[] = {4, 3, 5, 6, 7, 8, 9};
  for (int r = 3; r <= 9; ++r) givens.push_back({r, 2, column2[r - 3]});
  Technique t(FromGivens(givens));
  t.Pass();
  ASSERT_GE(t.placements.size(), 2u);
  EXPECT_EQ(t.placements[0], (Placement{1, 1, 1, 16}));  // row step
  EXPECT_EQ(t.placements[1], (Placement{2, 2, 1, 17}));  // column step
  EXPECT_EQ(t.state.grid.Value(1, 1), 1);
  EXPECT_EQ(t.state.grid.Value(2, 2), 1);
}

TEST(BasicPass, SingleInRowAndColumnIsPlacedOnce) {
  Technique t(Emptied(kSolved, {0}));
  t.Pass();
  EXPECT_EQ(t.placements, (std::vector<Placement>{{1, 1, 5, 81}}));
  EXPECT_EQ(t.state.FilledCount, 81);
}

TEST(BasicPass, MarginsOtherThanTalliesStayZero) {
  Technique t(FromGivens({{1, 3, 4}, {2, 5, 6}, {4, 6, 6}, {5, 7, 1}}));
  t.RunToEnd();
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(t.state.grid(i, 10, 0), 0);
    EXPECT_EQ(t.state.grid(i, 10, 10), 0);
    EXPECT_EQ(t.state.grid(10, i, 0), 0);
    EXPECT_EQ(t.state.grid(10, i, 10), 0);
  }
  for (int slot = 0; slot <= 10; ++slot) EXPECT_EQ(t.state.grid(10, 10, slot), 0);
}

}  // namespace
}  // namespace sudoku
