/*
 * Checks the placement test on single-digit boards, then the search on boards small enough to
 * state the answer outright, and last a whole run that another thread stops. The search tests hand
 * a board and a collecting sink to the search, then compare the returned totals with what the sink
 * received. The stop test goes through SolveRun instead, sharing a stop flag and a progress
 * counter with the second thread, and reads the outcome from the summary and the tail of the
 * report.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "reference/literal_search.h"
#include "reference/puzzle_text.h"
#include "run/solve_run.h"
#include "solver/search_engines.h"
#include "tests/support/encoding.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using test::kSolved;

// The two vectors grow together, so entry k of each belongs to the same solution.
struct Collect final : TSolutionSink {
  void OnSolution(const TBoard& solution, std::int64_t number) override {
    numbers.push_back(number);
    boards.push_back(solution);
  }
  std::vector<std::int64_t> numbers;
  std::vector<TBoard> boards;
};

TEST(CanPlace, ChecksRowColumnAndTheFourOtherBlockCells) {
  struct Case {
    int row, column;
    // The cells of the target's block outside its row and column: for (4, 7) the block spans rows
    // 4 to 6 and columns 7 to 9, which leaves (5, 8), (5, 9), (6, 8) and (6, 9).
    std::vector<std::pair<int, int>> blockCells;
  };
  const Case table[] = {
      {1, 1, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}}, {1, 5, {{2, 4}, {2, 6}, {3, 4}, {3, 6}}},
      {4, 7, {{5, 8}, {5, 9}, {6, 8}, {6, 9}}}, {5, 5, {{4, 4}, {4, 6}, {6, 4}, {6, 6}}},
      {6, 3, {{4, 1}, {4, 2}, {5, 1}, {5, 2}}}, {9, 1, {{7, 2}, {7, 3}, {8, 2}, {8, 3}}},
      {9, 9, {{7, 7}, {7, 8}, {8, 7}, {8, 8}}},
  };
  for (const auto& c : table) {
    const auto row = static_cast<std::int8_t>(c.row);
    const auto column = static_cast<std::int8_t>(c.column);
    // Exactly the target, its row, its column and the four block cells block the digit.
    int blocking = 0;
    for (int r = 1; r <= 9; ++r) {
      for (int k = 1; k <= 9; ++k) {
        TBoard board{};
        // The only digit on the board, so the answer depends on its position alone.
        board[CellIndex(r, k)] = 6;
        const bool inBlock = std::find(c.blockCells.begin(), c.blockCells.end(), std::pair{r, k}) !=
                             c.blockCells.end();
        const bool expected = !(r == c.row || k == c.column || inBlock);
        SCOPED_TRACE(testing::Message() << "target (" << c.row << ", " << c.column
                                        << "), digit at (" << r << ", " << k << ")");
        EXPECT_EQ(CanPlace(board, 6, row, column), expected);
        // No 5 is on the board, so a refusal here would mean that a cell blocks merely by being
        // filled.
        EXPECT_TRUE(CanPlace(board, 5, row, column));
        if (!expected) ++blocking;
      }
    }
    // 9 cells of the row, 8 more of the column and 4 of the block.
    EXPECT_EQ(blocking, 21);
  }
}

TEST(CanPlace, ValuesThatAreNotDigitsNeverBlock) {
  TBoard board{};
  board.fill(12);
  board[CellIndex(1, 1)] = 0;
  board[CellIndex(1, 2)] = -3;
  for (std::int8_t d = 1; d <= 9; ++d) EXPECT_TRUE(CanPlace(board, d, 1, 1));
  board[CellIndex(1, 1)] = 4;  // the target's own digit blocks, another does not
  EXPECT_FALSE(CanPlace(board, 4, 1, 1));
  EXPECT_TRUE(CanPlace(board, 5, 1, 1));
}

TEST(EnhancedSearch, EdgeCases) {
  struct Case {
    const char* name;
    std::string puzzle;
    std::int64_t count;
  };
  const std::string solved(kSolved);
  std::string conflicting = solved;
  conflicting[1] = conflicting[0];  // two 5s in row 1
  // Cell (1, 1) sees 1 to 8 in its row and 9 in its column.
  const std::string firstDead =
      ".12345678...........................9............................................";
  // A full board leaves nothing to place, so it counts as one solution even when its givens clash.
  const Case table[] = {
      {"full board", solved, 1},
      {"full board with a conflict", conflicting, 1},
      {"one empty cell", test::Emptied(kSolved, {80}), 1},
      {"first empty cell admits nothing", firstDead, 0},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    const TBoard board = BoardOf(c.puzzle);
    const TBoard before = board;
    Collect sink;
    const TSearchResult result = EnhancedSearch(board, sink);
    EXPECT_EQ(result.SolutionCount, c.count);
    EXPECT_EQ(result.Printed, c.count);
    EXPECT_FALSE(result.Stopped);
    EXPECT_EQ(board, before);
    if (c.count == 1) {
      EXPECT_EQ(sink.numbers, std::vector<std::int64_t>{1});
      std::string printed;
      for (auto v : sink.boards[0]) printed += static_cast<char>('0' + v);
      // The name is a plain character pointer; making one side a std::string compares the text,
      // not the addresses.
      EXPECT_EQ(printed,
                c.name == std::string("full board with a conflict") ? conflicting : solved);
    }
  }
}

TEST(EnhancedSearch, OddValuesCountAsFilledAndNeverBlock) {
  TBoard board = BoardOf(kSolved);
  board[0] = 12;
  board[1] = -100;
  // The last cell shares no row, column or block with the two odd ones, so its digit is still
  // forced to 9.
  board[80] = 0;
  Collect sink;
  EXPECT_EQ(EnhancedSearch(board, sink).SolutionCount, 1);
  ASSERT_EQ(sink.boards.size(), 1u);
  EXPECT_EQ(sink.boards[0][0], 12);
  EXPECT_EQ(sink.boards[0][1], -100);
  EXPECT_EQ(sink.boards[0][80], 9);
}

TEST(EnhancedSearch, TwoCompletionsComeInAscendingOrder) {
  std::string swapped(kSolved);
  // Cells 32 and 35 are columns 6 and 9 of row 4, and 41 and 44 the same columns of row 5: the two
  // completions differ only there.
  std::swap(swapped[32], swapped[35]);
  std::swap(swapped[41], swapped[44]);
  // The strings order as the boards do, by the first cell that differs, so the test need not know
  // which completion is the smaller.
  const std::string first = std::min<std::string>(swapped, std::string(kSolved));
  const std::string second = std::max<std::string>(swapped, std::string(kSolved));
  for (const TSearchEngine& engine : SearchEngines()) {
    SCOPED_TRACE(engine.name);
    Collect sink;
    const TSearchResult result = engine.search(BoardOf(test::kTwoSolutions), sink, {});
    EXPECT_EQ(result.SolutionCount, 2);
    ASSERT_EQ(sink.boards.size(), 2u);
    EXPECT_EQ(sink.numbers, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(sink.boards[0], BoardOf(first));
    EXPECT_EQ(sink.boards[1], BoardOf(second));
  }
}

// Keeps the last lines of a report that may grow without bound.
class TailReport final : public TReport {
 public:
  void Clear() override {
    lines.clear();
    added = 0;
  }
  void Add(std::string_view line) override {
    lines.emplace_back(line);
    // The 20 lines kept must cover the closing lines and the 10 before them, which the stop test
    // reads; `added` still counts the dropped ones.
    if (lines.size() > 20) lines.pop_front();
    ++added;
  }
  std::deque<std::string> lines;
  std::int64_t added = 0;
};

TEST(EnhancedSearch, AStopFromAnotherThreadEndsTheRunWithItsClosingLines) {
  using namespace std::chrono;
  struct Case {
    std::int64_t cap;
    std::int64_t waitFor;  // solutions found before the stop is requested
  };
  // With cap 10 the stop comes only after 5000 solutions, long after printing has ended; with cap
  // 0 nothing is printed at all.
  for (const Case c : {Case{kNoPrintCap, 200}, Case{10, 5000}, Case{0, 100000}}) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap);
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> progress{0};
    // Lets the stopper leave its loop if the run ends before `waitFor` solutions; otherwise the
    // join would hang.
    std::atomic<bool> done{false};
    steady_clock::time_point requested;
    std::thread stopper([&] {
      while (progress.load() < c.waitFor && !done.load()) std::this_thread::sleep_for(1ms);
      // Taken before the flag is set, so the search cannot return ahead of it. The main thread
      // reads this plain variable only after the join, which makes the access ordered.
      requested = steady_clock::now();
      stop.store(true);
    });
    TailReport report;
    const TRunSummary summary =
        SolveRun(test::Cells(std::string(81, '.')), TRunOptions{.runBasic = false}, report,
                 TSearchLimits{.maxPrinted = c.cap, .stop = &stop, .progress = &progress});
    // Read before the join, so the stopper's own ending does not count towards the delay.
    const auto returned = steady_clock::now();
    done.store(true);
    stopper.join();

    EXPECT_TRUE(summary.Stopped);
    EXPECT_LT(returned - requested, 5s);  // only catches a search that does not stop
    EXPECT_GE(summary.SolutionCount, c.waitFor);
    EXPECT_EQ(progress.load(), summary.SolutionCount);
    EXPECT_EQ(summary.Printed, std::min(c.cap, summary.SolutionCount));
    // Start and notice, the blocks printed, then the closing lines.
    const std::vector<std::string> tail =
        test::Joined({test::SearchEndLines({summary.SolutionCount, summary.Printed, true}, c.cap),
                      test::EndLines()});
    // Each printed block is 11 lines: 10 blocks give 6 + 110 lines ahead of the closing ones.
    EXPECT_EQ(report.added, 6 + 11 * summary.Printed + static_cast<std::int64_t>(tail.size()));
    const std::vector<std::string> last(report.lines.end() - static_cast<long>(tail.size()),
                                        report.lines.end());
    EXPECT_EQ(test::ToUtf8(last), tail);
    // With cap 0 there is no block to look at. Otherwise the header is the second of the last
    // block's 11 lines, hence 10 lines before the closing ones.
    if (summary.Printed > 0) {
      // The last block printed carries the last number.
      const auto header = report.lines.end() - static_cast<long>(tail.size()) - 10;
      EXPECT_EQ(test::ToUtf8(*header), "ΛΥΣΗ " + std::to_string(summary.Printed) + " :");
    }
  }
}

}  // namespace
}  // namespace sudoku
