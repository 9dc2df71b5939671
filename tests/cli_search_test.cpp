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

// --limit N ends each search after N solutions: the report is the one the literal search gives
// cut there, with the limit's line in place of the stop line, and the summary's count is then
// "N+". Puzzles with one, none, two and 6144 solutions, limits below, at and past each count, with
// and without a print cap, on one and three jobs (three jobs share out the last puzzle's search).
TEST(SudokuReportSearch, LimitEndsEachSearchAfterThatManySolutions) {
  const std::string puzzles[] = {kRowOneEmptied, kNoSolution, kTwoSolutions, kEvenDigitsOpen};
  std::string input;
  std::int64_t totals[std::size(puzzles)];
  for (std::size_t k = 0; k < std::size(puzzles); ++k) {
    input += puzzles[k] + "\n";
    TNullSink none;
    totals[k] = LiteralSearch(BoardOf(puzzles[k]), none).SolutionCount;
  }
  for (const std::int64_t limit :
       {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{6143}, std::int64_t{6144},
        std::int64_t{6145}, std::int64_t{1} << 62}) {
    std::string summary;
    for (std::size_t k = 0; k < std::size(puzzles); ++k) {
      const std::string givens = std::to_string(Givens(puzzles[k]));
      summary += puzzles[k] + " " + givens + " " + givens + " " +
                 std::to_string(std::min(limit, totals[k])) + (totals[k] >= limit ? "+" : "") +
                 "\n";
    }
    for (const std::string jobs : {"1", "3"}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + ", --jobs " + jobs);
      const auto counted = RunProgram(
          kProgram, {"--summary", "--no-basic", "--limit", std::to_string(limit), "--jobs", jobs},
          input);
      EXPECT_EQ(counted.exitStatus, 0);
      EXPECT_EQ(counted.out, summary);
      for (const std::int64_t cap :
           {kNoPrintCap, std::int64_t{0}, std::int64_t{1}, std::int64_t{5}}) {
        SCOPED_TRACE("--max-printed " + std::to_string(cap));
        std::string expected;
        for (const std::string& puzzle : puzzles) {
          expected += test::Text(test::LiteralReport(puzzle, cap, limit));
        }
        std::vector<std::string> args = {"--no-basic", "--limit=" + std::to_string(limit), "--jobs",
                                         jobs};
        if (cap != kNoPrintCap) args.push_back("--max-printed=" + std::to_string(cap));
        const auto reported = RunProgram(kProgram, args, input);
        EXPECT_EQ(reported.exitStatus, 0);
        EXPECT_EQ(reported.err, "");
        EXPECT_EQ(reported.out, expected);
      }
    }
  }
  // The count past the cap shared out among threads stops at the limit exactly too.
  const std::string many =
      "...46..9...1...3...2..8.7......49........3.....3.....4.4..3....1.6......3.71.4...";
  for (const std::string limit : {"100000", "190611", "190612", "190613"}) {
    SCOPED_TRACE(limit);
    const auto counted =
        RunProgram(kProgram, {"--summary", "--no-basic", "--jobs", "3", "--limit", limit}, many);
    const std::string count = limit == "190613" ? "190612" : limit + "+";
    EXPECT_EQ(counted.out, many + " 21 21 " + count + "\n");
  }
  // A limit is a whole number of 1 or more.
  for (const std::string bad : {"0", "-1", "", "2x", "99999999999999999999"}) {
    const auto refused = RunProgram(kProgram, {"--limit=" + bad}, kTwoSolutions);
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err, "sudoku-report: --limit takes a whole number of 1 or more, not '" + bad +
                               "'\nTry 'sudoku-report --help' for more information.\n");
  }
}

}  // namespace
}  // namespace sudoku
