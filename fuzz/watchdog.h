// Raises a stop flag once a deadline passes, so that a search on a grid with astronomically many
// completions ends within milliseconds like any other input.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace sudoku::fuzz {

class TWatchdog {
 public:
  // One for the whole process, never destroyed: libFuzzer ends with exit(), which must not meet
  // a joinable thread.
  static TWatchdog& Instance() {
    static TWatchdog* watchdog = new TWatchdog;
    return *watchdog;
  }

  // Clears the flag and raises it after budget, unless Disarm comes first.
  std::atomic<bool>& Arm(std::chrono::milliseconds budget) {
    std::lock_guard lock(mutex_);
    stop_.store(false);
    deadline_ = std::chrono::steady_clock::now() + budget;
    wake_.notify_one();
    return stop_;
  }

  void Disarm() {
    std::lock_guard lock(mutex_);
    deadline_.reset();
    wake_.notify_one();
  }

 private:
  TWatchdog() : thread_([this] { Watch(); }) {}

  void Watch() {
    std::unique_lock lock(mutex_);
    while (true) {
      if (!deadline_) {
        wake_.wait(lock);
      } else if (std::chrono::steady_clock::now() >= *deadline_) {
        stop_.store(true);
        deadline_.reset();
      } else {
        wake_.wait_until(lock, *deadline_);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sudoku::fuzz
