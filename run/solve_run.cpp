#include "run/solve_run.h"

#include <charconv>

#include "run/texts.h"
#include "solver/basic.h"
#include "solver/board.h"
#include "solver/work_grid.h"

namespace sudoku {
namespace {

// Everything one run holds; it lives for one call of SolveRun.
struct TRunState : TBasicState {
  TRunState(const TRunOptions& runOptions, TReport& runReport)
      : options(runOptions), report(runReport) {}

  TRunOptions options;
  TReport& report;
  TBoard board{};
  std::int64_t SolutionCount = 0;
};

std::string WithNumber(std::string_view prefix, std::int64_t number, std::string_view suffix = {}) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string line;
  line.reserve(prefix.size() + static_cast<std::size_t>(end - digits) + suffix.size());
  line.append(prefix).append(digits, end).append(suffix);
  return line;
}

// The step header with FilledCount and the nine rows of the working grid.
void PrintGrid(TRunState& s) {
  s.report.Add(WithNumber(texts::kStepOpen, s.FilledCount, texts::kStepClose));
  for (int row = 1; row <= 9; ++row) {
    s.report.Add(GridRowLine(&s.grid.cells[row - 1][0][TWorkGrid::kValue], 11));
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
    report_.Add(texts::kSeparator);
    report_.Add(WithNumber(texts::kSolutionOpen, number, texts::kSolutionClose));
    for (std::size_t row = 0; row < 9; ++row) report_.Add(GridRowLine(&solution[9 * row]));
  }

 private:
  TReport& report_;
};

void RunBasicTechnique(TRunState& s) {
  StepPrinter printer(s);
  s.BasicDone = 0;
  do {
    BasicPass(s, s.options.showBasicSteps ? &printer : nullptr);
  } while (s.BasicDone == 0);
  s.report.Add(texts::kSeparator);
  PrintGrid(s);
  s.report.Add(texts::kSeparator);
  s.report.Add(texts::kWithBasic);
  s.report.Add(WithNumber(texts::kFilled, s.FilledCount));
  s.report.Add(texts::kSeparator);
}

void RunEnhancedTechnique(TRunState& s, const TSearchLimits& limits, TRunSummary& summary) {
  for (int row = 1; row <= 9; ++row) {
    for (int column = 1; column <= 9; ++column) {
      s.board[CellIndex(row, column)] = s.grid.Value(row, column);
    }
  }
  s.SolutionCount = 0;
  SolutionPrinter printer(s.report);
  const TSearchResult found = EnhancedSearch(s.board, printer, limits);
  s.SolutionCount = found.SolutionCount;
  summary.Searched = true;
  summary.SolutionCount = found.SolutionCount;
  summary.Printed = found.Printed;
  summary.Stopped = found.Stopped;

  if (found.Stopped) {
    s.report.Add(texts::kSeparator);
    s.report.Add(texts::kInterrupted);
  }
  if (found.SolutionCount > found.Printed) {
    s.report.Add(texts::kSeparator);
    s.report.Add(WithNumber(texts::kShownOpen, limits.maxPrinted, texts::kShownClose));
  }
  if (s.SolutionCount > 1) {
    s.report.Add(texts::kSeparator);
    s.report.Add(texts::kTheEnhanced);
    s.report.Add(texts::kFoundMany);
    s.report.Add(texts::kDifferentSolutions);
    s.report.Add(texts::kEmpty);
    s.report.Add(WithNumber(texts::kSolutions, s.SolutionCount));
  }
}

}  // namespace

std::string GridRowLine(const std::int8_t* values, int stride) {
  std::string line;
  line.reserve(17);
  for (int column = 0; column < 9; ++column) {
    if (column > 0) line += ' ';
    const int value = values[column * stride];
    if (value >= 0 && value <= 9) {
      line += static_cast<char>('0' + value);
    } else {
      char digits[8];
      line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
  }
  return line;
}

TRunSummary SolveRun(std::span<const std::string, 81> cellTexts, const TRunOptions& options,
                     TReport& report, const TSearchLimits& limits) {
  return SolveRun(ParseCellValues(cellTexts), options, report, limits);
}

TRunSummary SolveRun(const TCellValues& values, const TRunOptions& options, TReport& report,
                     const TSearchLimits& limits) {
  TRunState s(options, report);
  for (int k = 0; k < 81; ++k) {
    s.grid.Value(k / 9 + 1, k % 9 + 1) = values[static_cast<std::size_t>(k)];
  }

  report.Clear();
  for (int row = 1; row <= 9; ++row) {
    for (int column = 1; column <= 9; ++column) {
      if (s.grid.Value(row, column) != 0) ++s.FilledCount;
    }
  }
  s.PrevCandidateTotal = 729;
  TRunSummary summary;
  summary.GivenCount = s.FilledCount;

  report.Add(texts::kStart);
  report.Add(texts::kSeparator);
  report.Add(WithNumber(texts::kGivens, s.FilledCount));
  if (options.runBasic) RunBasicTechnique(s);
  summary.FilledCount = s.FilledCount;

  if (s.FilledCount < 81) {
    report.Add(texts::kRequired);
    report.Add(texts::kEnhancedNeeded);
    report.Add(texts::kThreeBlanks);
    if (options.runEnhanced) RunEnhancedTechnique(s, limits, summary);
  }
  report.Add(texts::kSeparator);
  report.Add(texts::kEnd);
  return summary;
}

}  // namespace sudoku
