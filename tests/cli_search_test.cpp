// sudoku-report's print cap and summary, end to end, against the literal search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/greek.h"
#include "reference/literal_search.h"
#include "tests/support/program.h"

namespace sudoku {
namespace {

using test::RunProgram;

const std::string kProgram = SUDOKU_REPORT_PATH;

std::string Without(std::string_view digits) {
  std::string puzzle(test::kSolved);
  for (char& ch : puzzle) {
    if (digits.find(ch) != std::string_view::npos) ch = '.';
  }
  return puzzle;
}

// Every 2, 4, 6 and 8 left open: 6144 completions, quick for the literal search.
const std::string kThousands = Without("2468");
const std::string kTwoSolutions = [] {
  std::string puzzle(test::kSolved);
  for (const int index : {32, 35, 41, 44}) puzzle[index] = '.';
  return puzzle;
}();
// Cell (1, 1) sees every digit.
const std::string kNoSolution = [] {
  std::string puzzle(81, '.');
  for (int k = 0; k < 4; ++k) puzzle[3 + k] = static_cast<char>('1' + k);
  for (int k = 0; k < 5; ++k) puzzle[9 * (3 + k)] = static_cast<char>('5' + k);
  return puzzle;
}();
const std::string kRowOneOpen = std::string(9, '.') + std::string(test::kSolved.substr(9));

TBoard Board(const std::string& puzzle) {
  TBoard board{};
  for (int k = 0; k < 81; ++k) {
    board[k] = static_cast<std::int8_t>(puzzle[k] == '.' ? 0 : puzzle[k] - '0');
  }
  return board;
}

int Givens(const std::string& puzzle) {
  return static_cast<int>(81 - std::count(puzzle.begin(), puzzle.end(), '.'));
}

// The report of a run without the basic technique, built from the literal search's solutions.
std::string ExpectedReport(const std::string& puzzle, std::int64_t cap) {
  std::vector<std::string> lines = {
      "ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ",
      " ",
      "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : " + std::to_string(Givens(puzzle)),
      "ΑΠΑΙΤΕΙΤΑΙ",
      "ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ !",
      "   "};
  struct Blocks final : TSolutionSink {
    explicit Blocks(std::vector<std::string>& into) : lines(into) {}
    void OnSolution(const TBoard& b, std::int64_t n) override {
      lines.push_back(" ");
      lines.push_back("ΛΥΣΗ " + std::to_string(n) + " :");
      for (int row = 0; row < 9; ++row) {
        std::string line;
        for (int column = 0; column < 9; ++column) {
          line += (column ? " " : "") + std::to_string(b[9 * row + column]);
        }
        lines.push_back(line);
      }
    }
    std::vector<std::string>& lines;
  } blocks(lines);
  const TSearchResult literal = LiteralSearch(Board(puzzle), blocks, TSearchLimits{cap});
  if (literal.SolutionCount > cap) {
    lines.insert(lines.end(), {" ", "ΕΜΦΑΝΙΖΟΝΤΑΙ ΟΙ ΠΡΩΤΕΣ " + std::to_string(cap) + " ΛΥΣΕΙΣ"});
  }
  if (literal.SolutionCount > 1) {
    lines.insert(lines.end(),
                 {" ", "Η ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ", "ΕΝΤΟΠΙΣΕ ΠΟΛΛΕΣ", "ΔΙΑΦΟΡΕΤΙΚΕΣ ΛΥΣΕΙΣ.", "",
                  "ΠΛΗΘΟΣ ΛΥΣΕΩΝ : " + std::to_string(literal.SolutionCount)});
  }
  lines.insert(lines.end(), {" ", "ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ"});
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(SudokuReportSearch, MaxPrintedShowsTheFirstBlocksAndTheTrueCount) {
  const std::string uncapped = ExpectedReport(kThousands, INT64_MAX);
  for (const std::int64_t cap : {5, 0, 1, 6143, 6144, 100000}) {
    SCOPED_TRACE(cap);
    const auto result =
        RunProgram(kProgram, {"--no-basic", "--max-printed", std::to_string(cap)}, kThousands);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    const std::string expected = ExpectedReport(kThousands, cap);
    EXPECT_EQ(result.out, expected);
    // A cap the count does not reach changes nothing.
    if (cap >= 6144) {
      EXPECT_EQ(result.out, uncapped);
    }
  }
  // Each puzzle of a file gets the cap afresh.
  const auto two = RunProgram(kProgram, {"--no-basic", "--max-printed=5"},
                              kThousands + "\n" + kTwoSolutions + "\n" + kThousands + "\n");
  EXPECT_EQ(two.out, ExpectedReport(kThousands, 5) + ExpectedReport(kTwoSolutions, 5) +
                         ExpectedReport(kThousands, 5));
}

TEST(SudokuReportSearch, SummaryGivesOneLinePerPuzzle) {
  const std::string full(test::kSolved);
  struct Case {
    std::string puzzle;
    int filledByBasic;
  };
  const Case cases[] = {
      {kThousands, 45}, {kTwoSolutions, 77}, {kNoSolution, 9}, {kRowOneOpen, 81}, {full, 81},
  };
  std::string input = "# a comment and a blank line are skipped\n\n";
  std::string withBasic, withoutBasic, withoutSearch;
  for (const auto& c : cases) {
    input += c.puzzle + "\n";
    TNullSink none;
    const std::int64_t count = LiteralSearch(Board(c.puzzle), none).SolutionCount;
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
}

}  // namespace
}  // namespace sudoku
