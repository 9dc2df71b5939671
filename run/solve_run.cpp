#include "run/solve_run.h"

#include <charconv>

#include "run/split_search.h"
#include "run/texts.h"
#include "solver/basic.h"
#include "solver/board.h"
#include "solver/work_grid.h"

namespace sudoku {
namespace {

// What the basic technique works on: the working grid, its counters and what it prints to.
struct TRunState : TBasicState {
  TRunState(const TRunOptions& runOptions, TReport& runReport)
      : options(runOptions), report(runReport) {}

  TRunOptions options;
  TReport& report;
};

// A fixed text with a number in it, put together without a heap allocation. The texts are at
// most 31 bytes and a number 20, which leaves room for any suffix.
class TNumberLine {
 public:
  TNumberLine(std::string_view prefix, std::int64_t number, std::string_view suffix = {}) {
    char* end = Append(bytes_, prefix);
    end = std::to_chars(end, bytes_ + sizeof bytes_, number).ptr;
    size_ = static_cast<std::size_t>(Append(end, suffix) - bytes_);
  }
  operator std::string_view() const { return {bytes_, size_}; }

 private:
  static char* Append(char* at, std::string_view text) {
    for (const char ch : text) *at++ = ch;
    return at;
  }

  char bytes_[96];
  std::size_t size_;
};

// The step header with FilledCount and the nine rows of the working grid.
void PrintGrid(TRunState& s) {
  if (s.report.Drops()) return;
  s.report.Add(TNumberLine(texts::kStepOpen, s.FilledCount, texts::kStepClose));
  for (int row = 1; row <= 9; ++row) {
    s.report.Add(TGridRowLine(&s.grid.cells[row - 1][0][TWorkGrid::kValue], 11));
  }
}

class StepPrinter final : public TPlacementListener {
 public:
  explicit StepPrinter(TRunState& state) : state_(state) {}
  void OnPlaced(int, int, int) override { PrintGrid(state_); }

 private:
  TRunState& state_;
};

class SolutionPrinter final : public TSolutionSink {
 public:
  explicit SolutionPrinter(TReport& report) : report_(report) {}
  void OnSolution(const TBoard& solution, std::int64_t number) override {
    report_.AddSolution(solution, number);
  }

 private:
  TReport& report_;
};

// Runs passes until one changes nothing and prints where they got; the board gets the grid's
// values. Returns FilledCount.
std::int32_t RunBasicTechnique(const TCellValues& values, const TRunOptions& options,
                               std::int32_t givens, TReport& report, TBoard& board) {
  TRunState s(options, report);
  for (int k = 0; k < 81; ++k) {
    s.grid.Value(k / 9 + 1, k % 9 + 1) = values[static_cast<std::size_t>(k)];
  }
  s.FilledCount = givens;
  s.PrevCandidateTotal = 729;
  StepPrinter printer(s);
  s.BasicDone = 0;
  // Only the values and counters are read here, so the passes need not keep the grid's flags.
  BasicTechnique(s, s.options.showBasicSteps ? &printer : nullptr);
  s.report.Add(texts::kSeparator);
  PrintGrid(s);
  s.report.Add(texts::kSeparator);
  s.report.Add(texts::kWithBasic);
  s.report.Add(TNumberLine(texts::kFilled, s.FilledCount));
  s.report.Add(texts::kSeparator);
  for (int row = 1; row <= 9; ++row) {
    for (int column = 1; column <= 9; ++column) {
      board[CellIndex(row, column)] = s.grid.Value(row, column);
    }
  }
  return s.FilledCount;
}

void RunEnhancedTechnique(const TBoard& board, TReport& report, const TSearchLimits& limits,
                          TRunSummary& summary) {
  SolutionPrinter printer(report);
  // SplitSearch prints every solution; a search with a limit prints on one thread.
  const TSearchResult found = limits.threads > 1 && limits.maxPrinted == kNoPrintCap &&
                                      limits.maxSolutions == kNoSolutionLimit
                                  ? SplitSearch(board, printer, limits, limits.threads)
                                  : EnhancedSearch(board, printer, limits);
  summary.Searched = true;
  summary.SolutionCount = found.SolutionCount;
  summary.Printed = found.Printed;
  summary.Stopped = found.Stopped;
  summary.LimitReached = found.LimitReached;

  if (found.Stopped) {
    report.Add(texts::kSeparator);
    report.Add(texts::kInterrupted);
  } else if (found.LimitReached) {
    report.Add(texts::kSeparator);
    report.Add(texts::kLimitReached);
  }
  if (found.SolutionCount > found.Printed) {
    report.Add(texts::kSeparator);
    report.Add(TNumberLine(texts::kShownOpen, limits.maxPrinted, texts::kShownClose));
  }
  if (found.SolutionCount > 1) {
    report.Add(texts::kSeparator);
    report.Add(texts::kTheEnhanced);
    report.Add(texts::kFoundMany);
    report.Add(texts::kDifferentSolutions);
    report.Add(texts::kEmpty);
    report.Add(TNumberLine(texts::kSolutions, found.SolutionCount));
  }
}

}  // namespace

TRunSummary SolveRun(std::span<const std::string, 81> cellTexts, const TRunOptions& options,
                     TReport& report, const TSearchLimits& limits) {
  return SolveRun(ParseCellValues(cellTexts), options, report, limits);
}

// The working grid is only set up when the basic technique runs: without it, the board the
// search starts from is the values as they stand, as the grid would have held them.
TRunSummary SolveRun(const TCellValues& values, const TRunOptions& options, TReport& report,
                     const TSearchLimits& limits) {
  report.Clear();
  std::int32_t filled = 0;
  for (const std::int8_t value : values) filled += value != 0;
  TRunSummary summary;
  summary.GivenCount = filled;

  report.Add(texts::kStart);
  report.Add(texts::kSeparator);
  report.Add(TNumberLine(texts::kGivens, filled));
  TBoard board;
  if (options.runBasic) {
    filled = RunBasicTechnique(values, options, filled, report, board);
  } else {
    for (std::size_t k = 0; k < board.size(); ++k) board[k] = values[k];
  }
  summary.FilledCount = filled;

  if (filled < 81) {
    report.Add(texts::kRequired);
    report.Add(texts::kEnhancedNeeded);
    report.Add(texts::kThreeBlanks);
    if (options.runEnhanced) RunEnhancedTechnique(board, report, limits, summary);
  }
  report.Add(texts::kSeparator);
  report.Add(texts::kEnd);
  return summary;
}

}  // namespace sudoku
