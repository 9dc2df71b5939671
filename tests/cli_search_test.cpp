// sudoku-report's print cap and summary, end to end, against the literal search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reference/literal_search.h"
#include "reference/puzzle_text.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using test::kNoSolution;
using test::kRowOneEmptied;
using test::kTwoSolutions;
using test::RunProgram;

const std::string kProgram = SUDOKU_REPORT_PATH;

// Every 2, 4, 6 and 8 left open: 6144 completions, quick for the literal search.
const std::string kEvenDigitsOpen = [] {
  std::string puzzle(test::kSolved);
  for (char& ch : puzzle) {
    if (ch == '2' || ch == '4' || ch == '6' || ch == '8') ch = '.';
  }
  return puzzle;
}();

int Givens(const std::string& puzzle) {
  return static_cast<int>(81 - std::count(puzzle.begin(), puzzle.end(), '.'));
}

// The report of a run without the basic technique, as sudoku-report prints it.
std::string ExpectedReport(const std::string& puzzle, std::int64_t cap) {
  return test::Text(test::LiteralReport(puzzle, cap));
}

TEST(SudokuReportSearch, MaxPrintedShowsTheFirstBlocksAndTheTrueCount) {
  const std::string uncapped = ExpectedReport(kEvenDigitsOpen, INT64_MAX);
  for (const std::int64_t cap : {5, 0, 1, 6143, 6144, 100000}) {
    SCOPED_TRACE(cap);
    const auto result =
        RunProgram(kProgram, {"--no-basic", "--max-printed", std::to_string(cap)}, kEvenDigitsOpen);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    const std::string expected = ExpectedReport(kEvenDigitsOpen, cap);
    EXPECT_EQ(result.out, expected);
    // A cap the count does not reach changes nothing.
    if (cap >= 6144) {
      EXPECT_EQ(result.out, uncapped);
    }
  }
  // Each puzzle of a file gets the cap afresh.
  const auto two =
      RunProgram(kProgram, {"--no-basic", "--max-printed=5"},
                 kEvenDigitsOpen + "\n" + kTwoSolutions + "\n" + kEvenDigitsOpen + "\n");
  EXPECT_EQ(two.out, ExpectedReport(kEvenDigitsOpen, 5) + ExpectedReport(kTwoSolutions, 5) +
                         ExpectedReport(kEvenDigitsOpen, 5));
}

TEST(SudokuReportSearch, SummaryGivesOneLinePerPuzzle) {
  const std::string full(test::kSolved);
  struct Case {
    std::string puzzle;
    int filledByBasic;
  };
  const Case cases[] = {
      {kEvenDigitsOpen, 45}, {kTwoSolutions, 77}, {kNoSolution, 9},
      {kRowOneEmptied, 81},  {full, 81},
  };
  std::string input = "# a comment and a blank line are skipped\n\n";
  std::string withBasic, withoutBasic, withoutSearch;
  for (const auto& c : cases) {
    input += c.puzzle + "\n";
    TNullSink none;
    const std::int64_t count = LiteralSearch(BoardOf(c.puzzle), none).SolutionCount;
    const std::string cells = c.puzzle + " " + std::to_string(Givens(c.puzzle)) + " ";
    withBasic += cells + std::to_string(c.filledByBasic) + " " + std::to_string(count) + "\n";
    withoutBasic += cells + std::to_string(Givens(c.puzzle)) + " " + std::to_string(count) + "\n";
    // Without the search only a grid the basic technique completed has a known count.
    withoutSearch += cells + std::to_string(c.filledByBasic) + " " +
                     (c.filledByBasic == 81 ? std::to_string(count) : "-") + "\n";
  }
  const auto basic = RunProgram(kProgram, {"--summary"}, input);
  EXPECT_EQ(basic.exitStatus, 0);
  EXPECT_EQ(basic.err, "");
  EXPECT_EQ(basic.out, withBasic);
  const auto plain = RunProgram(kProgram, {"--summary", "--no-basic", "--max-printed", "3"}, input);
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.out, withoutBasic);
  const auto unsearched = RunProgram(kProgram, {"--summary", "--no-enhanced"}, input);
  EXPECT_EQ(unsearched.exitStatus, 0);
  EXPECT_EQ(unsearched.out, withoutSearch);

  // Cells written in other forms show as the values they read as.
  std::string forms;
  for (std::size_t k = 0; k < kTwoSolutions.size(); ++k) {
    if (k > 0) forms += ',';
    forms += kTwoSolutions[k] == '.' ? " -0" : std::string("+$") + kTwoSolutions[k];
  }
  const auto written = RunProgram(kProgram, {"--summary"}, forms + "\n");
  EXPECT_EQ(written.exitStatus, 0);
  EXPECT_EQ(written.out, kTwoSolutions + " 77 77 2\n");
}

}  // namespace
}  // namespace sudoku
