// One solve run: cell texts (or the values they convert to) in, report lines out.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "run/convert.h"
#include "run/report.h"
#include "solver/search.h"

namespace sudoku {

struct TRunOptions {
  bool showBasicSteps = false;
  bool runEnhanced = true;
  bool runBasic = true;

  auto operator<=>(const TRunOptions&) const = default;
};

// What a run found, for callers that want the figures rather than the lines.
struct TRunSummary {
  std::int32_t GivenCount = 0;
  std::int32_t FilledCount = 0;  // after the basic technique; the givens when it did not run
  bool Searched = false;
  std::int64_t SolutionCount = 0;
  std::int64_t Printed = 0;
  bool Stopped = false;
  bool LimitReached = false;  // the search ended at limits.maxSolutions
};

// Converts all 81 texts first: a text that fails throws EConvertError and the report is left
// untouched. Otherwise clears the report and writes the whole run into it. The limits bound the
// search; there are none by default.
TRunSummary SolveRun(std::span<const std::string, 81> cellTexts, const TRunOptions& options,
                     TReport& report, const TSearchLimits& limits = {});

// The same run from values that ParseCellValues gave: it cannot fail, and clears the report at
// once. With limits.threads > 1 the search uses that many threads: to print every solution when
// there is no print cap (SplitSearch), else to count the solutions past the cap.
TRunSummary SolveRun(const TCellValues& values, const TRunOptions& options, TReport& report,
                     const TSearchLimits& limits = {});

}  // namespace sudoku
