// The count past the print cap shared out among threads (TSearchLimits::threads).
#include <gtest/gtest.h>

#include <pthread.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "reference/puzzle_text.h"
#include "solver/search_engines.h"
#include "tests/support/failing_new.h"
#include "tests/support/program.h"

namespace sudoku {
namespace {

using test::ThreadsOfThisProcess;
using test::ThreadsOnceDownTo;

struct Collect final : TSolutionSink {
  void OnSolution(const TBoard& solution, std::int64_t number) override {
    boards.push_back(solution);
    numbers.push_back(number);
  }
  std::vector<TBoard> boards;
  std::vector<std::int64_t> numbers;
};

struct Known {
  TBoard board{};
  std::int64_t count = 0;
};

// bench/data/many-solutions.txt: puzzle:count, 10^3 to 5·10^6 solutions.
std::vector<Known> ManySolutions(std::int64_t upTo) {
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/many-solutions.txt");
  std::vector<Known> all;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 83 || line[0] == '#') continue;
    Known k{BoardOf(line), std::stoll(line.substr(82))};
    if (k.count <= upTo) all.push_back(k);
  }
  return all;
}

// Every engine, with the count past a cap of 0 or 7 blocks shared out among two or three threads:
// without shortcuts, the same blocks, count and guesses as one thread without them (the same tree,
// split up); with them, the same blocks and count. Progress ends at the count. One thread with
// its shortcuts gives the same blocks and count.
TEST(EnhancedSearch, ThreadsShareTheCountExactly) {
  const auto boards = ManySolutions(200000);
  ASSERT_GE(boards.size(), 6u);
  for (const TSearchEngine& engine : SearchEngines()) {
    for (const Known& known : boards) {
      // The cell engine is slow; its smaller boards are enough.
      if (engine.name == "cell engine" && known.count > 30000) continue;
      for (const std::int64_t cap : {std::int64_t{0}, std::int64_t{7}}) {
        Collect alone;
        TSearchLimits plain{cap};
        plain.sharedTree = true;
        const TSearchResult one = engine.search(known.board, alone, plain);
        EXPECT_EQ(one.SolutionCount, known.count);
        Collect quick;
        const TSearchResult shortcut = engine.search(known.board, quick, TSearchLimits{cap});
        EXPECT_EQ(shortcut.SolutionCount, known.count);
        EXPECT_EQ(shortcut.Printed, one.Printed);
        EXPECT_EQ(quick.boards, alone.boards);
        EXPECT_EQ(quick.numbers, alone.numbers);
        // Three threads also with a subtree handed over at every branch, whether or not a thread
        // waits for one, so that every way of handing work over is taken; the threads share out
        // the tree of one thread without shortcuts, or take the shortcuts too (on two threads:
        // handed over at every chance, the residual count's many small subtrees take minutes
        // under ThreadSanitizer).
        for (const auto& [threads, always] : {std::pair{2, false}, {3, false}, {3, true}}) {
          for (const bool sharedTree : {true, false}) {
            if (!sharedTree && threads != 2) continue;
            SCOPED_TRACE(testing::Message()
                         << engine.name << ", " << known.count << " solutions, cap " << cap << ", "
                         << threads << " threads" << (always ? ", every hand-over" : "")
                         << (sharedTree ? ", no shortcut" : ""));
            Collect shared;
            std::atomic<std::int64_t> progress{0};
            TSearchLimits limits{cap, nullptr, &progress};
            limits.threads = threads;
            limits.handOverEveryChance = always;
            limits.sharedTree = sharedTree;
            const TSearchResult many = engine.search(known.board, shared, limits);
            EXPECT_EQ(many.SolutionCount, one.SolutionCount);
            EXPECT_EQ(many.Printed, one.Printed);
            if (sharedTree) {
              EXPECT_EQ(many.Guesses, one.Guesses);
            }
            EXPECT_FALSE(many.Stopped);
            EXPECT_EQ(progress.load(), many.SolutionCount);
            EXPECT_EQ(shared.boards, alone.boards);
            EXPECT_EQ(shared.numbers, alone.numbers);
          }
        }
      }
    }
  }
}

// A limit of solutions, on every engine, printing and counting, on one to three threads: the
// count is exactly the smaller of the limit and the true count, the blocks printed are the first
// ones of the unlimited search, and progress ends at the count. Limits around the true count and
// inside the count of the last cells (counted in bulk) are where an overshoot would show.
TEST(EnhancedSearch, ALimitEndsTheSearchAtExactlyThatCount) {
  constexpr std::int64_t kMostPrinted = 50000;
  const auto boards = ManySolutions(200000);
  ASSERT_GE(boards.size(), 6u);
  for (const TSearchEngine& engine : SearchEngines()) {
    for (const Known& known : boards) {
      if (engine.name == "cell engine" && known.count > 30000) continue;
      Collect all;
      engine.search(known.board, all, TSearchLimits{kMostPrinted});
      const std::int64_t n = known.count;
      for (const std::int64_t limit :
           {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{1000}, n / 3, n - 1, n,
            n + 1, kNoSolutionLimit - 1}) {
        for (const std::int64_t cap : {std::int64_t{0}, std::int64_t{5}, kNoPrintCap}) {
          // Printing past a few thousand blocks adds nothing but time.
          if (cap == kNoPrintCap && std::min(limit, n) > kMostPrinted) continue;
          for (const int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message()
                         << engine.name << ", " << n << " solutions, limit " << limit << ", cap "
                         << cap << ", " << threads << " threads");
            Collect printed;
            std::atomic<std::int64_t> progress{0};
            TSearchLimits limits{cap, nullptr, &progress};
            limits.threads = threads;
            limits.maxSolutions = limit;
            const TSearchResult found = engine.search(known.board, printed, limits);
            EXPECT_EQ(found.SolutionCount, std::min(limit, n));
            EXPECT_EQ(found.LimitReached, n >= limit);
            EXPECT_FALSE(found.Stopped);
            EXPECT_EQ(progress.load(), found.SolutionCount);
            const auto shown = static_cast<std::size_t>(std::min({cap, limit, n}));
            ASSERT_EQ(printed.boards.size(), shown);
            EXPECT_EQ(found.Printed, std::min({cap, limit, n}));
            EXPECT_TRUE(
                std::equal(printed.boards.begin(), printed.boards.end(), all.boards.begin()));
          }
        }
      }
    }
  }
}

// A count stopped at a limit may first try the last cells' count on a loose puzzle (its start
// settles few cells), and give the puzzle back to the engine when that takes too long: limits that
// the probe reaches at once and limits it gives up on both give exactly the smaller of the limit
// and the count, on every engine and with threads.
TEST(EnhancedSearch, ALimitOnALoosePuzzleCountsExactly) {
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/serg-many-solutions.txt");
  std::vector<TBoard> boards;
  for (std::string line; boards.size() < 60 && std::getline(in, line);) {
    if (line.size() >= 81 && line[0] != '#') boards.push_back(BoardOf(line));
  }
  ASSERT_EQ(boards.size(), 60u);
  for (const TSearchEngine& engine : SearchEngines()) {
    for (const TBoard& board : boards) {
      TNullSink sink;
      const std::int64_t n = engine.search(board, sink, TSearchLimits{0}).SolutionCount;
      for (const std::int64_t limit :
           {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, n / 2, n - 1, n, n + 1}) {
        if (limit < 1) continue;
        for (const int threads : {1, 3}) {
          SCOPED_TRACE(testing::Message() << engine.name << ", " << n << " solutions, limit "
                                          << limit << ", " << threads << " threads");
          TSearchLimits limits{0};
          limits.threads = threads;
          limits.maxSolutions = limit;
          const TSearchResult found = engine.search(board, sink, limits);
          EXPECT_EQ(found.SolutionCount, std::min(limit, n));
          EXPECT_EQ(found.LimitReached, n >= limit);
          EXPECT_FALSE(found.Stopped);
        }
      }
    }
  }
}

// The empty board counted by several threads, stopped from another one once the count is well
// under way and the helpers have started: the search returns soon, stopped, with every thread it
// started gone, and progress (which only grew) equal to the count it returns.
TEST(EnhancedSearch, AStopEndsEveryThreadOfACount) {
  using namespace std::chrono;
  const int before = ThreadsOfThisProcess();
  for (const int threads : {2, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    std::atomic<bool> stop{false}, done{false}, grew{true};
    std::atomic<std::int64_t> progress{0};
    steady_clock::time_point requested;
    int during = 0;
    const int all = before + 1 + (threads - 1);  // the stopper and the helpers
    std::thread stopper([&] {
      std::int64_t last = 0;
      const auto deadline = steady_clock::now() + 10s;
      while ((progress.load() < 300000 || ThreadsOfThisProcess() < all) && !done.load() &&
             steady_clock::now() < deadline) {
        const std::int64_t now = progress.load();
        if (now < last) grew = false;
        last = now;
        std::this_thread::sleep_for(1ms);
      }
      during = ThreadsOfThisProcess();
      requested = steady_clock::now();
      stop.store(true);
    });
    TNullSink sink;
    TSearchLimits limits{0, &stop, &progress};
    limits.threads = threads;
    const TSearchResult result = EnhancedSearch(TBoard{}, sink, limits);
    const auto returned = steady_clock::now();
    done.store(true);
    stopper.join();
    EXPECT_TRUE(result.Stopped);
    EXPECT_LT(returned - requested, 5s);  // only catches a search that does not stop
    EXPECT_GE(result.SolutionCount, 300000);
    EXPECT_EQ(progress.load(), result.SolutionCount);
    EXPECT_TRUE(grew.load());
    EXPECT_EQ(during, all);
    EXPECT_EQ(ThreadsOnceDownTo(before), before);
  }
}

// The sanitizers' frames are larger.
constexpr std::size_t kSmallStack =
    (test::kAddressSanitizer || test::kThreadSanitizer ? std::size_t{1024} : std::size_t{128})
    << 10;

// Threads started while it lives get stacks of kSmallStack bytes.
class TSmallStacks {
 public:
  TSmallStacks() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, kSmallStack);
    pthread_setattr_default_np(&small);
    pthread_attr_destroy(&small);
  }
  TSmallStacks(const TSmallStacks&) = delete;
  TSmallStacks& operator=(const TSmallStacks&) = delete;
  ~TSmallStacks() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }

 private:
  pthread_attr_t saved_;
};

// A thread whose waiting neighbour was fed by a third one meanwhile goes on with its own subtree
// instead of nesting another count inside it, so a count's stack stays as deep as the board's
// branches however long a waiting thread takes to wake. Nested, the empty board overflowed a
// small stack within a second, and a large one on a busy machine.
TEST(EnhancedSearch, ThreadsSharingACountNeedOnlyASmallStack) {
  using namespace std::chrono;
  for (const TSearchEngine& engine : SearchEngines()) {
    for (const int threads : {2, 4, 8}) {
      SCOPED_TRACE(testing::Message() << engine.name << ", " << threads << " threads");
      std::atomic<bool> stop{false};
      std::atomic<std::int64_t> progress{0};
      TSearchResult result;
      {
        const TSmallStacks small;
        std::thread counter([&] {
          TNullSink sink;
          TSearchLimits limits{0, &stop, &progress};
          limits.threads = threads;
          result = engine.search(TBoard{}, sink, limits);
        });
        std::this_thread::sleep_for(300ms);
        stop.store(true);
        counter.join();
      }
      EXPECT_TRUE(result.Stopped);
      EXPECT_GT(result.SolutionCount, 0);
    }
  }
}

// A helper that runs out of memory ends the count, and the caller gets the exception once every
// helper has ended; a helper that cannot start leaves the count to the others, still exact.
TEST(EnhancedSearch, AHelperThatFailsEndsTheCountWithItsError) {
  const auto boards = ManySolutions(30000);
  ASSERT_FALSE(boards.empty());
  const Known& known = boards.back();
  const int before = ThreadsOfThisProcess();
  for (const TSearchEngine& engine : SearchEngines()) {
    SCOPED_TRACE(engine.name);
    TSearchLimits limits{0};
    limits.threads = 3;
    limits.handOverEveryChance = true;  // the helpers are given work at once
    {
      TNullSink sink;
      test::TFailingAllocations failing;
      EXPECT_THROW(engine.search(known.board, sink, limits), std::bad_alloc);
      EXPECT_GT(failing.Failed(), 0);
    }
    EXPECT_EQ(ThreadsOnceDownTo(before), before);
    for (const int starts : {0, 1}) {
      SCOPED_TRACE(testing::Message() << starts << " helpers start");
      test::TFailingThreadStarts failing(starts);
      TNullSink sink;
      const TSearchResult result = engine.search(known.board, sink, limits);
      EXPECT_EQ(result.SolutionCount, known.count);
      EXPECT_FALSE(result.Stopped);
    }
  }
}

}  // namespace
}  // namespace sudoku
