// A failed check in a fuzz target: say what was wrong, then abort so that libFuzzer keeps the
// input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sudoku::fuzz {

[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

}  // namespace sudoku::fuzz

#define FUZZ_CHECK(condition, detail) \
  ((condition) ? void() : ::sudoku::fuzz::Fail(#condition, (detail)))
