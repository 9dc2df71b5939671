// The count shared out among threads. The search starts alone; once it has visited kShareAfter
// nodes (some milliseconds: most boards are counted sooner and never pay for threads) the other
// threads start, and whenever one of them waits for work a thread that is counting hands over
// the shallowest subtree it has not begun, instead of searching it itself. Each thread counts in
// a Driver of its own and adds its count to `found` as it goes, which also feeds progress.
//
//  frames_ of a counting thread, shallowest first
//   [0]  s, branch, next = 3    children 0 and 1 done, 2 under way: Share hands over 3
//   [1]  s, branch, next = 1    child 0 under way
//  residualFrames_: the same for a residual cell's digits (pending: the digits not gone yet),
//  which Share hands over once no branch of frames_ has a child left
//
//  the Pool, one per count: states and parts (an engine's subtrees and residual ones that no
//  thread has taken yet), idle (the threads waiting; hungry the same, read without the lock) and
//  found (the count of all threads)
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "solver/engine/build.h"
#include "solver/engine/driver.h"
#include "solver/threads.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

// A subtree of the residual cells.
template <class Engine>
struct Driver<Engine>::Part {
  Residual r;
  ResidualCands cand;
  Cells left;
  std::int64_t weight;
};

template <class Engine>
struct Driver<Engine>::Pool {
  // However the search ends, by an exception above all, the helpers end before the pool goes.
  ~Pool() {
    Stop();
    threads.Clear();
  }
  void Stop() {
    {
      const std::lock_guard lock(mutex);
      stopped = true;
    }
    wake.notify_all();
  }
  // What a helper threw ends the count, and reaches the caller from the first thread.
  void Fail(std::exception_ptr e) {
    {
      const std::lock_guard lock(mutex);
      if (!failure) failure = e;
    }
    Stop();
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::vector<State> states;  // subtrees no thread has taken yet
  std::vector<Part> parts;
  int idle = 0;          // threads waiting for work
  int size = 1;          // threads counting, the first one included
  bool closing = false;  // the first thread has gone through its own tree
  bool done = false;     // nothing is left to count
  bool always = false;   // limits.handOverEveryChance
  std::exception_ptr failure;
  TThreadGroup threads;
  // Read at every node: a cache line of their own, which the counts below do not share.
  alignas(64) std::atomic<int> hungry{0};  // idle, read without the lock
  std::atomic<bool> stopped{false};
  alignas(64) std::atomic<std::int64_t> found{0};
  std::atomic<std::int64_t> guesses{0};
};

// A branch under way in this thread: the state it branches from (changed only by its last
// child) and the next child to go; or the same for a residual cell and its digits.
template <class Engine>
struct Driver<Engine>::Frame {
  State* s;
  const typename Engine::Branch* branch;
  int next;
};
template <class Engine>
struct Driver<Engine>::ResidualFrame {
  const Residual* r;
  const ResidualCands* cand;
  Cells left;
  int cell;
  unsigned pending;  // digits not gone yet
  std::int64_t weight;
  bool gave;  // some digit went to another thread
};

template <class Engine>
inline Driver<Engine>::Driver(const Driver& first, Pool* pool)
    : engine_(first.engine_), sink_(first.sink_), limits_(first.limits_), pool_(pool) {}

template <class Engine>
inline void Driver<Engine>::StartPool() {
  owned_ = std::make_unique<Pool>();
  pool_ = owned_.get();
  pool_->found = result_.SolutionCount;
  flushed_ = result_.SolutionCount;
  if (limits_.handOverEveryChance) {
    // Some thread always looks hungry, and is given every subtree it may be.
    pool_->always = true;
    pool_->hungry = 1 << 20;
  }
  pool_->threads.Reserve(limits_.threads - 1);
  const std::lock_guard lock(pool_->mutex);
  try {
    while (pool_->size < limits_.threads) {
      pool_->threads.Start(&Driver::Helper, this);
      ++pool_->size;
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones that started share the count.
  }
}

// A helper thread's body; first is the first thread's Driver.
template <class Engine>
inline void Driver<Engine>::Helper(void* first) {
  Driver& self = *static_cast<Driver*>(first);
  try {
    Driver helper(self, self.pool_);
    helper.Work();
    self.pool_->guesses += helper.result_.Guesses;
  } catch (...) {
    self.pool_->Fail(std::current_exception());
  }
}

// Counts subtrees from the pool until none is left and no thread can give more.
template <class Engine>
inline void Driver<Engine>::Work() {
  std::unique_lock lock(pool_->mutex);
  if (owned_) pool_->closing = true;
  while (!pool_->done) {
    // Handing over at every chance, the first thread leaves the pool to the helpers when there
    // are any: otherwise it may take all back before a helper runs, and no helper's path is tried.
    const bool leave = pool_->always && owned_ && pool_->size > 1;
    if (leave && !pool_->stopped && (!pool_->states.empty() || !pool_->parts.empty())) {
      ++pool_->idle;
      pool_->wake.wait(lock);
      --pool_->idle;
      continue;
    }
    if (!pool_->states.empty()) {
      State s = pool_->states.back();
      pool_->states.pop_back();
      lock.unlock();
      CountTree(s);
    } else if (!pool_->parts.empty()) {
      const Part p = pool_->parts.back();
      pool_->parts.pop_back();
      lock.unlock();
      NewResidual();
      result_.SolutionCount += CountResidualPart(p.r, p.cand, p.left, p.weight, true, Wanted());
      CheckLimit();
    } else if ((pool_->closing && pool_->idle + 1 == pool_->size) || pool_->stopped) {
      pool_->done = true;
      pool_->states.clear();
      pool_->parts.clear();
      pool_->wake.notify_all();
      continue;
    } else {
      ++pool_->idle;
      ++pool_->hungry;
      pool_->wake.wait(lock);
      --pool_->idle;
      --pool_->hungry;
      continue;
    }
    Flush();
    lock.lock();
  }
}

// Hands the first child not gone yet of the shallowest branch to a waiting thread. When another
// thread has fed the waiting one meanwhile, the child stays where it was, for this thread's own
// loop to take: counting it here instead would nest one more count in every node for as long as
// the waiting thread takes to wake, which on a busy machine overflows the stack.
template <class Engine>
inline void Driver<Engine>::Share() {
  {
    const std::lock_guard lock(pool_->mutex);
    if (!Waiting()) return;
  }
  for (Frame& f : frames_) {
    if (f.next >= f.branch->count) continue;
    State child = *f.s;
    const int i = f.next++;
    if (!engine_.Take(child, *f.branch, i) || Give(pool_->states, child)) {
      ++result_.Guesses;
    } else {
      f.next = i;
    }
    return;
  }
  for (ResidualFrame& f : residualFrames_) {
    if (!f.pending) continue;
    Part p{*f.r, {}, f.left, f.weight};
    const unsigned digit = f.pending & -f.pending;
    Narrow(*f.r, *f.cand, f.cell, __builtin_ctz(digit), p.cand);
    if (Give(pool_->parts, p)) {
      ++result_.Guesses;
      f.pending &= ~digit;
      f.gave = true;
    }
    return;
  }
}

// With the pool locked: true when a thread waits for work that nobody has given it yet, or when
// every chance to hand over is taken.
template <class Engine>
inline bool Driver<Engine>::Waiting() const {
  return pool_->always ||
         static_cast<int>(pool_->states.size() + pool_->parts.size()) < pool_->idle;
}

// False when no thread is left waiting for work.
template <class Engine>
template <class T>
inline bool Driver<Engine>::Give(std::vector<T>& queue, const T& item) {
  const std::lock_guard lock(pool_->mutex);
  if (!Waiting()) return false;
  queue.push_back(item);
  pool_->wake.notify_one();
  return true;
}

// Adds this thread's new solutions to the count of all threads, and refreshes progress, which
// only grows.
template <class Engine>
inline void Driver<Engine>::Flush() {
  const std::int64_t total = pool_->found += result_.SolutionCount - flushed_;
  flushed_ = result_.SolutionCount;
  if (total > 1 && !limits_.sharedTree) many_ = true;
  if (total >= limits_.maxSolutions) {
    result_.Stopped = true;
    pool_->stopped = true;
  }
  if (limits_.progress != nullptr) {
    std::int64_t shown = limits_.progress->load(std::memory_order_relaxed);
    const std::int64_t upTo = UpToLimit(total);
    while (shown < upTo && !limits_.progress->compare_exchange_weak(shown, upTo)) {
    }
  }
}

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
