#include "cli/answer.h"

#include <charconv>
#include <optional>

#include "cli/input.h"
#include "run/puzzle_line.h"
#include "run/solve_run.h"

namespace sudoku::cli {

TAnswer::TAnswer(const TCliOptions& options, const std::atomic<bool>& stop)
    : o_(options), stop_(stop) {}

bool TAnswer::Answer(std::string_view line, bool tooLong, TStreamReport& report,
                     std::string& refused, int threads) {
  stopped_ = false;
  if (tooLong) {
    refused = "not a puzzle: longer than " + std::to_string(kMaxLineBytes) + " bytes";
    return false;
  }
  if (const std::optional<TCellValues> values = ReadDigitLine(line)) {
    Run(*values, report, threads);
    return true;
  }
  const TPuzzleLine puzzle = ReadPuzzleLine(line);
  if (puzzle.kind == TPuzzleLine::Kind::Skip) return true;
  if (puzzle.kind == TPuzzleLine::Kind::NotPuzzle) {
    refused = puzzle.error;
    return false;
  }
  std::optional<TCellValues> values;
  try {
    values = ParseCellValues(puzzle.cells);
  } catch (const EConvertError& error) {
    refused = error.Message();
    return false;
  }
  Run(*values, report, threads);
  return true;
}

// The cells ('.' for empty), the givens, the cells filled after the basic technique and the
// number of solutions. A grid complete before the search is its own one solution, as the search
// would find it; with the search switched off, the count of an incomplete grid is unknown; a
// search that the stop ended found at least its count ("1234+").
void TAnswer::WriteSummary(const TCellValues& values, const TRunSummary& s, TStreamReport& report) {
  char line[81 + 3 * 21 + 2];
  std::size_t n = 0;
  for (const std::int8_t value : values) {
    line[n++] = value == 0 ? '.' : static_cast<char>('0' + value);
  }
  for (const std::int64_t number : {std::int64_t{s.GivenCount}, std::int64_t{s.FilledCount},
                                    s.Searched ? s.SolutionCount : std::int64_t{1}}) {
    line[n++] = ' ';
    n = static_cast<std::size_t>(std::to_chars(line + n, line + sizeof line, number).ptr - line);
  }
  if (!s.Searched && s.FilledCount < 81) line[n - 1] = '-';
  if (s.Searched && s.Stopped) line[n++] = '+';
  line[n++] = '\n';
  report.WriteRaw(std::string_view(line, n));
}

void TAnswer::Run(const TCellValues& values, TStreamReport& report, int threads) {
  if (o_.summary) {
    TNullReport none;
    const TRunSummary s = SolveRun(
        values, o_.run, none, TSearchLimits{.maxPrinted = 0, .stop = &stop_, .threads = threads});
    stopped_ = s.Stopped;
    WriteSummary(values, s, report);
  } else {
    stopped_ =
        SolveRun(values, o_.run, report,
                 TSearchLimits{.maxPrinted = o_.maxPrinted, .stop = &stop_, .threads = threads})
            .Stopped;
  }
}

}  // namespace sudoku::cli
