// Failures on demand, for tests of what the program does when memory runs out on one of its
// threads, or a thread cannot start. TFailingAllocations replaces the global operator new of the
// test executable: its library, sudoku_failing_new, is linked only where it is used.
#pragma once

#include <cstddef>

#include "solver/threads.h"

namespace sudoku::test {

// While it lives, allocations with operator new on any thread but the one that made it fail with
// std::bad_alloc, once `skip` of them have gone through; only those of `size` bytes when size is
// not 0.
class TFailingAllocations {
 public:
  explicit TFailingAllocations(std::size_t size = 0, int skip = 0);
  ~TFailingAllocations();
  TFailingAllocations(const TFailingAllocations&) = delete;
  TFailingAllocations& operator=(const TFailingAllocations&) = delete;

  // How many have failed so far.
  int Failed() const;
};

// Thread starts fail while it lives, after `starts` more have gone through.
class TFailingThreadStarts {
 public:
  explicit TFailingThreadStarts(int starts) { FailThreadStartsAfter(starts); }
  ~TFailingThreadStarts() { FailThreadStartsAfter(-1); }
  TFailingThreadStarts(const TFailingThreadStarts&) = delete;
  TFailingThreadStarts& operator=(const TFailingThreadStarts&) = delete;
};

}  // namespace sudoku::test
