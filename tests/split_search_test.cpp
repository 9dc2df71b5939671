// The printing search shared out over threads against the search on one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "reference/puzzle_text.h"
#include "run/split_search.h"
#include "tests/support/failing_new.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

struct TRecording final : TSolutionSink {
  void OnSolution(const TBoard& solution, std::int64_t number) override {
    boards.push_back(solution);
    numbers.push_back(number);
    if (stopAfter > 0 && number == stopAfter) stop.store(true);
  }
  std::vector<TBoard> boards;
  std::vector<std::int64_t> numbers;
  std::int64_t stopAfter = 0;
  std::atomic<bool> stop{false};
};

// Boards with more solutions than the calling thread searches alone (kOverTheCap) and with fewer.
TEST(SplitSearch, GivesTheSolutionsOfOneSearchInItsOrder) {
  TBoard repeated = BoardOf(test::kThousands);
  repeated[0] = 4;  // a given repeated in its row: the general engine's kind of board
  TBoard outOfRange = BoardOf(test::kHundreds);
  outOfRange[1] = 12;  // filled, but no digit
  outOfRange[2] = -3;
  const TBoard boards[] = {
      BoardOf(test::kOverTheCap),
      BoardOf(test::kThousands),
      BoardOf(test::kTwoSolutions),
      BoardOf(test::kNoSolution),
      BoardOf(test::kSolved),
      repeated,
      outOfRange,
  };
  for (const TBoard& board : boards) {
    TRecording one;
    const TSearchResult alone = EnhancedSearch(board, one);
    for (const int threads : {2, 3, 16}) {
      SCOPED_TRACE(testing::Message() << "board " << &board - boards << ", threads " << threads);
      TRecording split;
      const TSearchResult shared = SplitSearch(board, split, {}, threads);
      EXPECT_EQ(shared.SolutionCount, alone.SolutionCount);
      EXPECT_EQ(shared.Printed, alone.Printed);
      EXPECT_FALSE(shared.Stopped);
      EXPECT_EQ(split.numbers, one.numbers);
      EXPECT_TRUE(split.boards == one.boards);
    }
  }
}

// The empty grid, stopped by its sink: what was passed on is where one search starts.
TEST(SplitSearch, AStopEndsItAfterTheSolutionsInOrder) {
  constexpr std::int64_t kStopAfter = 20000;
  TRecording one;
  one.stopAfter = kStopAfter;
  EnhancedSearch(TBoard{}, one, {.stop = &one.stop});
  ASSERT_GE(one.boards.size(), kStopAfter);
  TRecording split;
  split.stopAfter = kStopAfter;
  std::atomic<std::int64_t> progress{0};
  const TSearchResult shared =
      SplitSearch(TBoard{}, split, {.stop = &split.stop, .progress = &progress}, 2);
  EXPECT_TRUE(shared.Stopped);
  EXPECT_GE(shared.SolutionCount, kStopAfter);
  EXPECT_EQ(shared.Printed, shared.SolutionCount);
  EXPECT_EQ(progress.load(), shared.SolutionCount);
  ASSERT_EQ(split.boards.size(), static_cast<std::size_t>(shared.SolutionCount));
  const std::size_t common = std::min(split.boards.size(), one.boards.size());
  EXPECT_TRUE(std::equal(split.boards.begin(), split.boards.begin() + static_cast<long>(common),
                         one.boards.begin()));
}

// However the split search fails (the caller's sink out of memory, a worker out of memory, a
// thread that cannot start), the caller gets the exception once every thread has ended.
TEST(SplitSearch, FailuresReachTheCallerOnceEveryThreadHasEnded) {
  struct TFailingSink final : TSolutionSink {
    void OnSolution(const TBoard&, std::int64_t number) override {
      if (number == 100) throw std::bad_alloc();
    }
  };
  const TBoard board = BoardOf(test::kOverTheCap);  // more than the calling thread searches alone
  const auto tasks = test::ThreadsOfThisProcess;
  const auto before = tasks();
  {
    TFailingSink sink;
    EXPECT_THROW(SplitSearch(board, sink, {}, 3), std::bad_alloc);
  }
  EXPECT_EQ(tasks(), before);
  {
    TRecording sink;
    test::TFailingAllocations failing;
    EXPECT_THROW(SplitSearch(board, sink, {}, 3), std::bad_alloc);
    EXPECT_GT(failing.Failed(), 0);
  }
  EXPECT_EQ(tasks(), before);
  {
    TRecording sink;
    test::TFailingThreadStarts failing(1);
    EXPECT_THROW(SplitSearch(board, sink, {}, 3), std::system_error);
  }
  EXPECT_EQ(tasks(), before);
}

}  // namespace
}  // namespace sudoku
