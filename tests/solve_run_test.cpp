/*
 * Runs SolveRun on a set of puzzles and checks the lines it leaves in a memory report. Blocks
 * reduces a report to one letter per block, to test which blocks appear and in what order; other
 * tests compare the lines themselves at fixed indexes. Reports are in Windows-1253, so either they
 * go through ToUtf8 or the expected Greek goes through ToCp1253 before the two are compared. The
 * last test covers the line written for nine cell values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/convert.h"
#include "run/solve_run.h"
#include "run/texts.h"
#include "tests/support/encoding.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using test::Cells;
using test::kNoSolution;
using test::kOneCellEmptied;
using test::kRowOneEmptied;
using test::kSolved;
using test::kTwoSolutions;
using test::ToCp1253;
using test::ToUtf8;

// A hard puzzle with one solution that the basic technique cannot finish.
const std::string kHard =
    "48.3............71.2.......7.5....6....2..8.............1.76...3.....4......5....";

constexpr TRunOptions kSearchOnly{.runBasic = false};

std::vector<std::string> Report(const std::string& puzzle, TRunOptions options,
                                TRunSummary* summary = nullptr) {
  TMemoryReport report;
  const TRunSummary s = SolveRun(Cells(puzzle), options, report);
  if (summary != nullptr) *summary = s;
  return report.lines;
}

// Names the blocks of a report in order: S start, B basic, N needed, E solution, M many, Z end.
std::string Blocks(const std::vector<std::string>& lines) {
  // Past the end this gives a line holding just the character 1, which matches no block, so the
  // checks below may look ahead freely in a report that is cut short.
  auto at = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string("\x01"); };
  std::string blocks;
  std::size_t i = 0;
  if (at(0) == texts::kStart && at(1) == " " && at(2).starts_with(texts::kGivens)) {
    blocks += 'S';
    i = 3;
  }
  while (i < lines.size()) {
    if (at(i) == texts::kRequired && at(i + 1) == texts::kEnhancedNeeded && at(i + 2) == "   ") {
      blocks += 'N';
      i += 3;
    } else if (at(i) == " " && at(i + 1).starts_with(texts::kSolutionOpen)) {
      blocks += 'E';
      // A blank, the heading and nine rows make 11 lines; the rows themselves are not looked at.
      i += 11;
    } else if (at(i) == " " && at(i + 1) == texts::kTheEnhanced) {
      blocks += 'M';
      i += 6;
    } else if (at(i) == " " && at(i + 1) == texts::kEnd && i + 2 == lines.size()) {
      blocks += 'Z';
      i += 2;
    } else if (at(i).starts_with("-- ") || (at(i) == " " && at(i + 1).starts_with("-- "))) {
      // Step grids, then a separator, the final grid and four closing lines.
      std::size_t k = i;
      while (at(k).starts_with("-- ")) k += 10;
      if (at(k) != " " || !at(k + 1).starts_with("-- ") || at(k + 11) != " " ||
          at(k + 12) != texts::kWithBasic || !at(k + 13).starts_with(texts::kFilled) ||
          at(k + 14) != " ") {
        break;
      }
      blocks += 'B';
      i = k + 15;
    } else {
      break;
    }
  }
  // An unknown line, or a block cut short, leaves i different from the size. A start and a basic
  // block without steps, then an unknown line, give "SB?18", because 3 + 15 lines were read.
  if (i != lines.size()) blocks += "?" + std::to_string(i);
  return blocks;
}

TEST(SolveRun, BlocksFollowOptionsAndOutcome) {
  struct Case {
    const char* name;
    std::string puzzle;
    bool runBasic, runEnhanced;
    const char* blocks;
  };
  // A search that finds nothing adds no block, so "no solution" and "no search" end alike. Each
  // solution adds an E, and two of them add the M as well. A full grid has no N, even when a
  // search is asked for.
  const Case cases[] = {
      {"basic completes", kRowOneEmptied, true, true, "SBZ"},
      {"basic completes, no search asked", kRowOneEmptied, true, false, "SBZ"},
      {"basic stalls, no search", kTwoSolutions, true, false, "SBNZ"},
      {"basic stalls, no solution", kNoSolution, true, true, "SBNZ"},
      {"basic stalls, one solution", kHard, true, true, "SBNEZ"},
      {"basic stalls, two solutions", kTwoSolutions, true, true, "SBNEEMZ"},
      {"all given", std::string(kSolved), false, true, "SZ"},
      {"all given, no search asked", std::string(kSolved), false, false, "SZ"},
      {"no basic, no search", kOneCellEmptied, false, false, "SNZ"},
      {"no basic, no solution", kNoSolution, false, true, "SNZ"},
      {"no basic, one solution", kOneCellEmptied, false, true, "SNEZ"},
      {"no basic, two solutions", kTwoSolutions, false, true, "SNEEMZ"},
  };
  for (const auto& c : cases) {
    for (const bool steps : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (steps ? ", with steps" : ""));
      const auto lines =
          Report(c.puzzle,
                 {.showBasicSteps = steps, .runEnhanced = c.runEnhanced, .runBasic = c.runBasic});
      std::string expected = c.blocks;
      EXPECT_EQ(Blocks(lines), expected);
    }
  }
}

// The closing Greek lines are spelled out instead of taken from the texts constants, so a changed
// constant fails here. Default options run the basic technique and print just the final grid.
TEST(SolveRun, ReportOfAPuzzleTheBasicTechniqueCompletes) {
  std::vector<std::string> expected = test::StartLines(72);
  expected.insert(expected.end(), {" ", "-- 81 --"});
  for (std::size_t row = 0; row < 9; ++row) {
    std::string line;
    for (std::size_t column = 0; column < 9; ++column) {
      if (column > 0) line += ' ';
      line += kSolved[9 * row + column];
    }
    expected.push_back(line);
  }
  expected.insert(expected.end(), {" ", "ΜΕ ΤΗ ΒΑΣΙΚΗ ΤΕΧΝΙΚΗ", "ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : 81", " "});
  EXPECT_EQ(ToUtf8(Report(kRowOneEmptied, {})), test::Joined({expected, test::EndLines()}));
}

TEST(SolveRun, TwoSolutionsReport) {
  TRunSummary summary;
  const auto lines = ToUtf8(Report(kTwoSolutions, kSearchOnly, &summary));
  // Start, needed block, two solutions of 11 lines, many block and end make 36 lines. The first
  // solution starts at 6, so its heading is 7 and its row r is 7 + r; the second lies 11 further
  // on.
  ASSERT_EQ(lines.size(), 3u + 3u + 22u + 6u + 2u);
  EXPECT_EQ(lines[2], "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : 77");
  EXPECT_EQ(lines[7], "ΛΥΣΗ 1 :");
  EXPECT_EQ(lines[18], "ΛΥΣΗ 2 :");
  // Row 4 of the first solution takes the smaller digit at the first cell that differs.
  EXPECT_EQ(lines[11], "8 5 9 7 6 1 4 2 3");
  EXPECT_EQ(lines[22], "8 5 9 7 6 3 4 2 1");
  const std::vector<std::string> many(lines.end() - 8, lines.end());
  EXPECT_EQ(many, test::Joined({test::SearchEndLines({.SolutionCount = 2, .Printed = 2}, 0),
                                test::EndLines()}));
  EXPECT_EQ(summary.SolutionCount, 2);
  EXPECT_EQ(summary.GivenCount, 77);
}

// With no givens and no technique the report still says that the enhanced one is needed. The line
// of three spaces closes that block; the single space opens the end.
TEST(SolveRun, EmptyGridWithoutTechniques) {
  const auto lines = ToUtf8(Report(
      std::string(81, '.'), {.showBasicSteps = false, .runEnhanced = false, .runBasic = false}));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ", " ", "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : 0", "ΑΠΑΙΤΕΙΤΑΙ",
                       "ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ !", "   ", " ", "ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ"}));
}

TEST(SolveRun, StepsPrintEachPlacement) {
  const auto lines = Report(kRowOneEmptied, {.showBasicSteps = true});
  std::vector<std::string> headers;
  for (const auto& line : lines) {
    if (line.starts_with("-- ")) headers.push_back(line);
  }
  // Nine empty cells give nine steps, 73 to 81; the second 81 heads the final grid.
  EXPECT_EQ(headers,
            (std::vector<std::string>{"-- 73 --", "-- 74 --", "-- 75 --", "-- 76 --", "-- 77 --",
                                      "-- 78 --", "-- 79 --", "-- 80 --", "-- 81 --", "-- 81 --"}));
  // The first step grid shows digit 1 placed in (1, 8) and nothing else of row 1.
  EXPECT_EQ(lines[3], "-- 73 --");
  EXPECT_EQ(lines[4], "0 0 0 0 0 0 0 1 0");
  // No separator between consecutive step blocks.
  EXPECT_EQ(lines[13], "-- 74 --");
  EXPECT_EQ(lines[14], "0 0 0 0 0 0 0 1 2");
}

TEST(SolveRun, WorkedExampleFirstStep) {
  const auto lines = Report(test::kWorkedExample, {.showBasicSteps = true, .runEnhanced = false});
  EXPECT_EQ(lines[2], ToCp1253("ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : 15"));
  EXPECT_EQ(lines[3], "-- 16 --");            // the first printed step
  EXPECT_EQ(lines[11], "0 0 0 0 0 0 7 0 1");  // row 8 with the 7 placed in column 7
}

TEST(SolveRun, StepsWithoutBasicChangeNothing) {
  EXPECT_EQ(Report(kTwoSolutions, {.showBasicSteps = true, .runBasic = false}),
            Report(kTwoSolutions, kSearchOnly));
}

TEST(SolveRun, FailedConversionLeavesThePreviousReport) {
  TMemoryReport report;
  SolveRun(Cells(kTwoSolutions), {}, report);
  const auto before = report.lines;
  // The report must hold something first, or an emptied one could not be told from one left alone.
  ASSERT_FALSE(before.empty());

  struct Case {
    std::vector<std::pair<std::size_t, std::string>> texts;
    std::string message;
  };
  // There are two kinds of failure: text that is no integer, and an integer outside 0 to 9. "0x10"
  // is of the second kind because it reads as 16.
  const Case cases[] = {
      {{{80, ""}}, "'' is not a valid integer value"},
      {{{0, "a"}}, "'a' is not a valid integer value"},
      {{{4, "5 "}}, "'5 ' is not a valid integer value"},
      {{{10, "12"}}, "'12' is not a valid cell value (0 to 9)"},
      {{{10, "-1"}}, "'-1' is not a valid cell value (0 to 9)"},
      {{{10, "0x10"}}, "'0x10' is not a valid cell value (0 to 9)"},
      // The first bad text in row-major order names the message, whatever its kind.
      {{{50, "b"}, {20, "c"}, {30, "99"}}, "'c' is not a valid integer value"},
      {{{50, "b"}, {20, "99"}}, "'99' is not a valid cell value (0 to 9)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto cells = Cells(kTwoSolutions);
    for (const auto& [index, text] : c.texts) cells[index] = text;
    try {
      SolveRun(cells, {}, report);
      // Not fatal, so the report is still compared below and the remaining cases run.
      ADD_FAILURE() << "ran";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(report.lines, before);
  }
}

// A leading blank, a plus sign and the hexadecimal prefixes $ and x are accepted, and "-0" is
// zero, an empty cell. Of the 81 cells 80 count as given, so "-0" is the one that does not.
TEST(SolveRun, CellTextsAreReadAsTheWindowHoldsThem) {
  auto cells = Cells(kOneCellEmptied);
  cells[0] = " 5";
  cells[1] = "+3";
  cells[2] = "$4";
  cells[3] = "x6";
  cells[40] = "-0";
  TMemoryReport report;
  SolveRun(cells, kSearchOnly, report);
  EXPECT_EQ(Blocks(report.lines), "SNEZ");
  EXPECT_EQ(report.lines[2], ToCp1253("ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : 80"));
}

TEST(GridRowLine, WritesSignedDecimals) {
  const std::int8_t values[9] = {0, 2, 0, 0, 5, 0, 0, 8, 0};
  EXPECT_EQ(GridRowLine(values), "0 2 0 0 5 0 0 8 0");
  const std::int8_t odd[9] = {12, -1, -128, 127, 9, 1, 0, 0, 0};
  EXPECT_EQ(GridRowLine(odd), "12 -1 -128 127 9 1 0 0 0");
  // The longest row there is, and the same through a stride, without the heap.
  std::int8_t widest[18] = {};
  // The odd places stay 0, so a stride that is not honoured would show zeros. Nine times four
  // characters and eight spaces make a line of 44.
  for (std::size_t k = 0; k < 18; k += 2) widest[k] = -128;
  const std::string line = "-128 -128 -128 -128 -128 -128 -128 -128 -128";
  EXPECT_EQ(std::string_view(TGridRowLine(widest, 2)), line);
}

}  // namespace
}  // namespace sudoku
