// A run that failed, in words for the window's error box and sudoku-report's message.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace sudoku {

inline std::string FailureText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "out of memory";
  return e.what();
}

}  // namespace sudoku
