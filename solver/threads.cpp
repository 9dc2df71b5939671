/*
 * Counts down one process-wide allowance of thread starts before each start, and keeps a group's
 * threads as jthreads, which join when the vector drops them.
 */
#include "solver/threads.h"

#include <atomic>
#include <cerrno>

namespace sudoku {
namespace {

std::atomic<int> gStartsLeft{-1};

}  // namespace

void CheckThreadStart() {
  int left = gStartsLeft.load();
  // A failed exchange reloads left, so racing starts cannot share the last one; -1 skips both loop
  // and throw.
  while (left > 0 && !gStartsLeft.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) throw std::system_error(EAGAIN, std::generic_category());
}

TThreadGroup::TThreadGroup() = default;

TThreadGroup::~TThreadGroup() = default;

void TThreadGroup::Reserve(int threads) {
  threads_.reserve(static_cast<std::size_t>(threads));
}

void TThreadGroup::Start(void (*body)(void*), void* context) {
  threads_.push_back(StartThread([body, context] { body(context); }));
}

void TThreadGroup::Clear() {
  threads_.clear();
}

void FailThreadStartsAfter(int starts) {
  gStartsLeft.store(starts);
}

}  // namespace sudoku
