/*
 * Holds the built-in puzzles against a table of expected captions and figures, matched by index.
 * The tests cover order and lookup, then the form of the digits, then what SolveRun reports for
 * each puzzle. Changing, adding or moving a preset therefore needs the same change in the table,
 * and may change the totals at the end of the last test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "run/presets.h"
#include "run/solve_run.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

// What each preset is, in the order of the buttons' captions; "11 4" has no puzzle.
struct Expected {
  std::string_view caption;
  int givens;
  // 81 means that the basic technique completes the grid, and then the default run must not
  // search.
  int filled;  // after the basic technique
  // Counted from the givens alone, so it is known even where the default run does not search.
  std::int64_t solutionCount;
};

// For example, "10 1" has 40 givens, stands at 77 filled cells after the basic technique and has 2
// completions.
constexpr Expected kExpected[] = {
    {"10 1", 40, 77, 2},  {"10 2", 38, 81, 1},   {"10 3", 28, 71, 5},  {"10 4", 26, 39, 1},
    {"11 1", 34, 50, 15}, {"11 2", 32, 81, 1},   {"11 3", 29, 30, 44}, {"18 1", 26, 27, 1},
    {"19 1", 37, 72, 3},  {"19 2", 27, 81, 1},   {"19 3", 28, 29, 93}, {"19 4", 33, 37, 1},
    {"24 1", 28, 40, 9},  {"24 2", 26, 35, 205}, {"24 3", 36, 81, 1},  {"24 4", 27, 29, 133},
    {"25 1", 32, 55, 29}, {"27 1", 29, 54, 1},   {"27 2", 38, 63, 12},
};

// The first unit (row, column or block) of the puzzle that holds a digit twice, or "".
std::string RepeatedDigit(std::string_view digits) {
  // One number serves as row, column and block at once, and the marks start empty for each unit.
  for (std::size_t unit = 0; unit < 9; ++unit) {
    bool row[10] = {}, column[10] = {}, block[10] = {};
    for (std::size_t i = 0; i < 9; ++i) {
      const int inRow = digits[9 * unit + i] - '0';
      const int inColumn = digits[9 * i + unit] - '0';
      // Blocks are numbered from left to right, then down, and so are the cells in them: unit 5
      // and i 7 give row 3 * 1 + 2 = 5 and column 3 * 2 + 1 = 7, which is digits[52].
      const int inBlock = digits[9 * (3 * (unit / 3) + i / 3) + 3 * (unit % 3) + i % 3] - '0';
      // std::exchange sets the mark and returns the old one, so the second sight of a digit is
      // reported; 0 is an empty cell and may repeat.
      if (inRow != 0 && std::exchange(row[inRow], true)) return "row " + std::to_string(unit + 1);
      if (inColumn != 0 && std::exchange(column[inColumn], true)) {
        return "column " + std::to_string(unit + 1);
      }
      if (inBlock != 0 && std::exchange(block[inBlock], true)) {
        return "block " + std::to_string(unit + 1);
      }
    }
  }
  return "";
}

TEST(Presets, NineteenInTheOrderOfTheCaptions) {
  const auto presets = Presets();
  // An assertion, not an expectation: the loop below uses the same index for both tables.
  ASSERT_EQ(presets.size(), std::size(kExpected));
  for (std::size_t i = 0; i < presets.size(); ++i) {
    EXPECT_EQ(presets[i].caption, kExpected[i].caption);
    // Compares addresses: the lookup must return the element itself, not an equal copy.
    EXPECT_EQ(FindPreset(kExpected[i].caption), &presets[i]);
  }
  EXPECT_EQ(FindPreset("11 4"), nullptr);
  EXPECT_EQ(FindPreset(""), nullptr);
  // The caption must match exactly; a trailing blank is not trimmed.
  EXPECT_EQ(FindPreset("10 1 "), nullptr);
}

TEST(Presets, WellFormedPuzzles) {
  std::set<std::string_view> seen;
  for (const TPreset& preset : Presets()) {
    SCOPED_TRACE(preset.caption);
    // Length and characters must hold before RepeatedDigit runs, since it reads 81 positions and
    // uses each digit as an index into arrays of 10.
    ASSERT_EQ(preset.digits.size(), 81u);
    ASSERT_EQ(preset.digits.find_first_not_of("0123456789"), std::string_view::npos);
    const auto givens = 81 - std::count(preset.digits.begin(), preset.digits.end(), '0');
    EXPECT_GE(givens, 26);
    EXPECT_LE(givens, 40);
    EXPECT_EQ(RepeatedDigit(preset.digits), "");
    EXPECT_TRUE(seen.insert(preset.digits).second) << "the same puzzle twice";
  }
}

// Every figure comes from the engine: the default run for the givens and the basic technique,
// and the search from the givens alone for the completions, which the default run must agree
// with wherever its search runs.
TEST(Presets, EngineFiguresMatchTheTable) {
  const auto presets = Presets();
  ASSERT_EQ(presets.size(), std::size(kExpected));
  int several = 0;
  int unique = 0;
  int completedByBasic = 0;
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const Expected& expected = kExpected[i];
    SCOPED_TRACE(expected.caption);
    const auto cells = test::Cells(presets[i].digits);
    TNullReport report;

    const TRunSummary run = SolveRun(cells, TRunOptions{}, report);
    EXPECT_EQ(run.GivenCount, expected.givens);
    EXPECT_EQ(run.FilledCount, expected.filled);
    EXPECT_EQ(run.Searched, run.FilledCount < 81);
    if (run.Searched) {
      EXPECT_EQ(run.SolutionCount, expected.solutionCount);
      EXPECT_EQ(run.Printed, run.SolutionCount);
    }

    const TRunSummary search = SolveRun(cells, TRunOptions{.runBasic = false}, report);
    // Without the basic technique nothing is filled in before the search, so only the givens
    // count.
    EXPECT_EQ(search.FilledCount, expected.givens);
    EXPECT_TRUE(search.Searched);
    EXPECT_FALSE(search.Stopped);
    EXPECT_EQ(search.SolutionCount, expected.solutionCount);
    EXPECT_EQ(search.Printed, search.SolutionCount);

    if (search.SolutionCount > 1) ++several;
    if (search.SolutionCount == 1) ++unique;
    if (run.FilledCount == 81) ++completedByBasic;
  }
  // 11 and 8 add up to the 19 puzzles, so none is without a solution.
  EXPECT_EQ(several, 11);
  EXPECT_EQ(unique, 8);
  EXPECT_GE(completedByBasic, 3);
}

}  // namespace
}  // namespace sudoku
