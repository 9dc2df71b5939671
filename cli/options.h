// The command line of sudoku-report.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "run/solve_run.h"

namespace sudoku::cli {

enum class TEncoding { Utf8, Windows1253 };

struct TCliOptions {
  TRunOptions run;
  TEncoding encoding = TEncoding::Utf8;
  std::int64_t maxPrinted = kNoPrintCap;
  std::int64_t limit = kNoSolutionLimit;  // each search ends after this many solutions
  int jobs = 0;                           // puzzles solved side by side; 0: one per processor
  bool summary = false;
  bool listPresets = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> presets;  // captions, solved before the files
  std::vector<std::string> files;    // "-" is standard input
};

struct TUsageError {
  std::string message;
};

inline constexpr int kMaxJobs = 1024;

// args excludes the program name.
std::variant<TCliOptions, TUsageError> ParseCommandLine(std::span<const std::string_view> args);

std::string_view HelpText();

}  // namespace sudoku::cli
