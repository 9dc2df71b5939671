// Threads started so that they are always joined, and a start that fails as an exception; tests
// can make starts fail.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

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

// For tests: the next `starts` threads start, and every start after them fails as when the system
// has no room for another thread; -1, the default, lets every start go on.
void FailThreadStartsAfter(int starts);

}  // namespace sudoku
