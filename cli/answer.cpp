#include "cli/answer.h"

#include <charconv>
#include <optional>
#include <utility>

#include "run/puzzle_line.h"
#include "run/solve_run.h"

namespace sudoku::cli {

TAnswer::TAnswer(const TCliOptions& options, const std::atomic<bool>& stop)
    : o_(options), stop_(stop) {}

bool TAnswer::Answer(std::string_view line, bool tooLong, TStreamReport& report,
                     std::string& refused, int threads) {
  stopped_ = false;
  if (tooLong) {
    refused = LongLineMessage();
    return false;
  }
  TLineValues read = ReadLineValues(line);
  if (read.values) {
    Run(*read.values, report, threads);
    return true;
  }
  refused = std::move(read.error);
  return read.skip;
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
  if ((s.Searched && s.Stopped) || s.LimitReached) line[n++] = '+';  // at least this many
  line[n++] = '\n';
  report.WriteRaw(std::string_view(line, n));
}

void TAnswer::Run(const TCellValues& values, TStreamReport& report, int threads) {
  if (o_.summary) {
    TNullReport none;
    const TRunSummary s = SolveRun(
        values, o_.run, none,
        TSearchLimits{
            .maxPrinted = 0, .stop = &stop_, .threads = threads, .maxSolutions = o_.limit});
    stopped_ = s.Stopped;
    WriteSummary(values, s, report);
  } else {
    stopped_ = SolveRun(values, o_.run, report,
                        TSearchLimits{.maxPrinted = o_.maxPrinted,
                                      .stop = &stop_,
                                      .threads = threads,
                                      .maxSolutions = o_.limit})
                   .Stopped;
  }
}

}  // namespace sudoku::cli
