// One solve run: cell texts in, report lines out.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "run/report.h"
#include "solver/board.h"
#include "solver/search.h"
#include "solver/work_grid.h"

namespace sudoku {

struct TRunOptions {
  bool showBasicSteps = false;
  bool runEnhanced = true;
  bool runBasic = true;
};

// Bounds on the search that the window and the command line set; none by default.
struct TRunControl {
  std::int64_t maxPrinted = kNoPrintCap;
  const std::atomic<bool>* stop = nullptr;
  std::atomic<std::int64_t>* progress = nullptr;  // solutions found so far, see TSearchLimits
};

// Everything one run holds; it lives for one call of SolveRun.
struct TRunState : TBasicState {
  TRunState(const TRunOptions& runOptions, TReport& runReport)
      : options(runOptions), report(runReport) {}

  TRunOptions options;
  TReport& report;
  TBoard board{};
  std::int64_t SolutionCount = 0;
};

// What a run found, for callers that want the figures rather than the lines.
struct TRunSummary {
  int givens = 0;
  int filled = 0;  // after the basic technique; the givens when it did not run
  bool searched = false;
  std::int64_t solutions = 0;
  std::int64_t printed = 0;
  bool stopped = false;
};

// Converts all 81 texts first: a text that fails throws EConvertError and the report is left
// untouched. Otherwise clears the report and writes the whole run into it.
TRunSummary SolveRun(std::span<const std::string, 81> cellTexts, const TRunOptions& options,
                     TReport& report, const TRunControl& control = {});

// The step header with FilledCount and the nine rows of the working grid.
void PrintGrid(TRunState& state);

// Nine values joined by single blanks, each as a signed decimal.
std::string GridRowLine(const std::int8_t* values, int stride = 1);

}  // namespace sudoku
