// What sudoku-report writes for one line of input.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "cli/output.h"
#include "run/convert.h"
#include "run/solve_run.h"

namespace sudoku::cli {

class TAnswer {
 public:
  // stop is the program's: it ends a search, whose summary line then gives the count so far.
  TAnswer(const TCliOptions& options, const std::atomic<bool>& stop);

  // Nothing for a blank line or a comment, the report or the summary line of a puzzle, or, for a
  // line that is not a puzzle, false with the message in refused. threads: how many the search
  // may use (to count past the print cap, or to print every solution).
  bool Answer(std::string_view line, bool tooLong, TStreamReport& report, std::string& refused,
              int threads = 1);
  // Whether the stop ended the search of the last line answered.
  bool Stopped() const { return stopped_; }

 private:
  void Run(const TCellValues& values, TStreamReport& report, int threads);
  void WriteSummary(const TCellValues& values, const TRunSummary& s, TStreamReport& report);

  const TCliOptions& o_;
  const std::atomic<bool>& stop_;
  bool stopped_ = false;
};

}  // namespace sudoku::cli
