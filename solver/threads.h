// Threads started so that they are always joined, and a start that fails as an exception; tests
// can make starts fail.
#pragma once

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sudoku {

// Throws std::system_error when a test has made thread starts fail (FailThreadStartsAfter).
void CheckThreadStart();

// A thread that joins when it goes. A start that fails throws std::system_error, "cannot start a
// thread: REASON".
template <class F>
std::jthread StartThread(F&& body) {
  try {
    CheckThreadStart();
    return std::jthread(std::forward<F>(body));
  } catch (const std::system_error& e) {
    throw std::system_error(e.code(), "cannot start a thread");
  }
}

// Threads that join when the group is cleared or goes, for code built for a wider instruction set:
// nothing here is inline or a template, so that such code instantiates none of the library's
// thread templates, which it would build for its own instruction set (see
// solver/engine/wide_begin.h).
class TThreadGroup {
 public:
  TThreadGroup();
  TThreadGroup(const TThreadGroup&) = delete;
  TThreadGroup& operator=(const TThreadGroup&) = delete;
  ~TThreadGroup();

  void Reserve(int threads);
  // Runs body(context) on a thread of its own; a start that fails throws as StartThread does.
  void Start(void (*body)(void*), void* context);
  // Joins every thread.
  void Clear();

 private:
  std::vector<std::jthread> threads_;
};

// For tests: the next `starts` threads start, and every start after them fails as when the system
// has no room for another thread; -1, the default, lets every start go on.
void FailThreadStartsAfter(int starts);

}  // namespace sudoku
