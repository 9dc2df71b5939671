#include "run/background_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "run/processors.h"
#include "run/texts.h"
#include "tests/support/failing_new.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using test::ThreadsOfThisProcess;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const TCellValues kEmptyGrid = ParseCellValues(test::Cells(std::string(81, '.')));

struct TDrained {
  bool cleared = false;
  std::vector<std::string> lines;
  std::string error;
  std::size_t largestBatch = 0;
};

// Takes lines in small batches until the run has ended.
TDrained Drain(TBackgroundRun& run, std::size_t batchSize,
               std::chrono::seconds patience = std::chrono::seconds(60)) {
  TDrained drained;
  const auto deadline = Clock::now() + patience;
  while (Clock::now() < deadline) {
    TBackgroundRun::TBatch batch = run.Take(batchSize);
    if (batch.cleared) {
      EXPECT_TRUE(batch.lines.empty() && !batch.finished);  // a clear comes on its own
      drained.cleared = true;
      drained.lines.clear();
    }
    drained.largestBatch = std::max(drained.largestBatch, batch.lines.size());
    for (auto& line : batch.lines) drained.lines.push_back(std::move(line));
    if (batch.finished) {
      drained.error = batch.error;
      return drained;
    }
    if (batch.lines.empty()) std::this_thread::sleep_for(1ms);
  }
  ADD_FAILURE() << "the run did not end";
  return drained;
}

TEST(BackgroundRun, DeliversEveryLineInOrderThroughASmallQueue) {
  // A queue of 64 lines makes the search wait for the reader again and again.
  TBackgroundRun run(ParseCellValues(test::Cells(test::kThousands)), TRunOptions{}, 1000, 64);
  const TDrained drained = Drain(run, 7);
  EXPECT_TRUE(drained.cleared);
  EXPECT_EQ(drained.error, "");
  EXPECT_LE(drained.largestBatch, 7u);
  EXPECT_EQ(drained.lines, test::EngineReportLines(test::Cells(test::kThousands), {}, 1000));
  EXPECT_EQ(run.SolutionsSoFar(), 1224);
}

// A run that fails, even to start its own thread or those of its search, ends with its error for
// the window's error box.
TEST(BackgroundRun, AThreadThatCannotStartEndsTheRunWithAnError) {
  const std::string cannot = "cannot start a thread: Resource temporarily unavailable";
  {
    test::TFailingThreadStarts failing(0);
    TBackgroundRun run(ParseCellValues(test::Cells(test::kThousands)), TRunOptions{}, 1000);
    const TDrained drained = Drain(run, 100);
    EXPECT_EQ(drained.error, cannot);
    EXPECT_TRUE(drained.lines.empty());
  }
  if (UsableProcessors() < 2) GTEST_SKIP() << "the printing search is shared out on 2 or more";
  test::TFailingThreadStarts failing(1);  // the run's own thread, and none of its search's
  TBackgroundRun run(ParseCellValues(test::Cells(test::kOverTheCap)), TRunOptions{}, kNoPrintCap);
  const TDrained drained = Drain(run, 100);
  EXPECT_EQ(drained.error, cannot);
}

TEST(BackgroundRun, KeepsNoMoreThanTheBoundWaitingAndStopsOnRequest) {
  TBackgroundRun run(kEmptyGrid, TRunOptions{}, 10000, 100);
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(50ms);
    const TBackgroundRun::TBatch batch = run.Take(1'000'000);
    EXPECT_LE(batch.lines.size(), 100u);
    EXPECT_FALSE(batch.finished);
  }
  run.RequestStop();
  const TDrained drained = Drain(run, 1000, std::chrono::seconds(10));
  ASSERT_GE(drained.lines.size(), 4u);
  EXPECT_EQ(drained.lines.back(), texts::kEnd);
  EXPECT_NE(std::find(drained.lines.begin(), drained.lines.end(), texts::kInterrupted),
            drained.lines.end());
}

TEST(BackgroundRun, CountsSolutionsWhileItRuns) {
  // Nothing printed: the search only counts, and the count is visible from this thread.
  TBackgroundRun run(kEmptyGrid, TRunOptions{}, 0);
  const auto deadline = Clock::now() + 10s;
  while (run.SolutionsSoFar() < 1000 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_GE(run.SolutionsSoFar(), 1000);
}

// The count past the cap is shared out among every processor: the same lines as one thread
// gives; and a stop ends the threads that share it as well as the run's own.
TEST(BackgroundRun, CountsPastTheCapOnEveryProcessorAndStopsThemAll) {
  const std::string board =
      "...46..9...1...3...2..8.7......49........3.....3.....4.4..3....1.6......3.71.4...";
  {
    TBackgroundRun run(ParseCellValues(test::Cells(board)), TRunOptions{}, 10);
    EXPECT_EQ(Drain(run, 1000).lines, test::EngineReportLines(test::Cells(board), {}, 10));
    EXPECT_EQ(run.SolutionsSoFar(), 190612);
  }
  const int before = ThreadsOfThisProcess();
  {
    TBackgroundRun run(kEmptyGrid, TRunOptions{}, 0);
    // The run's thread and, once the count has run a while, the ones that share it.
    const int expected = before + UsableProcessors();
    const auto deadline = Clock::now() + 10s;
    while (ThreadsOfThisProcess() != expected && Clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(ThreadsOfThisProcess(), expected);
    run.RequestStop();
    const TDrained drained = Drain(run, 1000, 10s);
    EXPECT_NE(std::find(drained.lines.begin(), drained.lines.end(), texts::kInterrupted),
              drained.lines.end());
  }
  EXPECT_EQ(test::ThreadsOnceDownTo(before), before);
}

TEST(BackgroundRun, EndsAtOnceWhenDroppedWhileTheSearchWaitsForTheReader) {
  const auto start = Clock::now();
  {
    TBackgroundRun run(kEmptyGrid, TRunOptions{}, 10000, 10);
    std::this_thread::sleep_for(50ms);  // the queue is full by now and nobody reads it
  }
  EXPECT_LT(Clock::now() - start, 5s);  // only a hang fails this
}

}  // namespace
}  // namespace sudoku
