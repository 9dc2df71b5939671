// What a search is given and what it gives back: the types the dispatcher (search.h) and every
// engine share.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "solver/board.h"

namespace sudoku {

// Told of each printed solution the moment it is found; number counts from 1.
class TSolutionSink {
 public:
  virtual void OnSolution(const TBoard& solution, std::int64_t number) = 0;

 protected:
  ~TSolutionSink() = default;
};

// Drops every solution, for callers that want only the count.
class TNullSink final : public TSolutionSink {
 public:
  void OnSolution(const TBoard&, std::int64_t) override {}
};

inline constexpr std::int64_t kNoPrintCap = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kNoSolutionLimit = std::numeric_limits<std::int64_t>::max();

struct TSearchLimits {
  // Solutions past this many are counted but not passed to the sink.
  std::int64_t maxPrinted = kNoPrintCap;
  // Set from any thread to end the search; polled often enough to stop within milliseconds.
  const std::atomic<bool>* stop = nullptr;
  // When set, holds the number of solutions found so far, refreshed as often as stop is polled
  // and exact when the search returns; another thread may read it while the search runs.
  std::atomic<std::int64_t>* progress = nullptr;
  // Threads that may share out the count of the solutions past the print cap (the printed ones
  // always come from the calling thread, in order). Helpers start only once a count has run for
  // about a millisecond, and all are gone when the search returns, or throws what one of them
  // threw.
  int threads = 1;
  // For tests: the helpers start at once, and a thread that counts hands a subtree over at every
  // branch instead of when another waits for work, so that hand-over does not hang on timing.
  bool handOverEveryChance = false;
  // For tests: the count takes none of the shortcuts that change its tree with what it has found
  // (subtrees' counts remembered, the last cells counted directly from further up once a puzzle
  // has shown two solutions), so that one thread searches the very tree that threads share out.
  bool sharedTree = false;
  // The search ends once it has found this many solutions (1 or more), and gives this count then,
  // with the threads too: "is it unique?" is a limit of 2.
  std::int64_t maxSolutions = kNoSolutionLimit;
};

struct TSearchResult {
  std::int64_t SolutionCount = 0;
  std::int64_t Printed = 0;
  bool Stopped = false;
  // The search ended at limits.maxSolutions, SolutionCount being that limit; Stopped is then
  // false, whatever the stop flag says, since the count is all that was asked for.
  bool LimitReached = false;
  // Alternatives tried beyond the first at each branch: a measure of the search's work.
  std::int64_t Guesses = 0;
};

}  // namespace sudoku
