/*
 * Gives tests two sources of a report to compare: the lines the engine writes, and the lines
 * expected of it, put together here. The expected report is built from small pieces in a fixed
 * order: start, notice, solution blocks, closing messages, end. LiteralReport fills these from a
 * search of its own, so it does not depend on the engine's solver. Its pieces are UTF-8, so the
 * engine's lines need converting before the two can be compared.
 */
#include "tests/support/report.h"

#include <algorithm>

#include "reference/literal_search.h"
#include "reference/puzzle_text.h"
#include "tests/support/encoding.h"
#include "tests/support/puzzles.h"

namespace sudoku::test {

std::vector<std::string> EngineReportLines(std::span<const std::string, 81> cells,
                                           const TRunOptions& options, std::int64_t maxPrinted) {
  TMemoryReport report;
  SolveRun(cells, options, report, TSearchLimits{.maxPrinted = maxPrinted});
  return report.lines;
}

// Without utf8 the bytes stay as the engine gave them.
std::string EngineReportText(std::string_view puzzle, const TRunOptions& options, bool utf8) {
  const std::vector<std::string> lines = EngineReportLines(Cells(puzzle), options);
  return Text(utf8 ? ToUtf8(lines) : lines);
}

std::vector<std::string> StartLines(int givens) {
  return {"ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ", " ", "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : " + std::to_string(givens)};
}

std::vector<std::string> NeededLines() {
  return {"ΑΠΑΙΤΕΙΤΑΙ", "ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ !", "   "};
}

// The number comes from the caller. Each row is nine digits with single blanks between them, and
// none at the end.
std::vector<std::string> SolutionBlock(const TBoard& solution, std::int64_t number) {
  std::vector<std::string> lines = {" ", "ΛΥΣΗ " + std::to_string(number) + " :"};
  for (std::size_t row = 0; row < 9; ++row) {
    std::string line;
    for (std::size_t column = 0; column < 9; ++column) {
      if (column > 0) line += ' ';
      line += std::to_string(solution[9 * row + column]);
    }
    lines.push_back(line);
  }
  return lines;
}

// The conditions are independent, so several messages can follow one another, and their order is
// part of the expected text. A finished search with one solution, printed, adds no line.
std::vector<std::string> SearchEndLines(const TSearchResult& found, std::int64_t maxPrinted) {
  std::vector<std::string> lines;
  if (found.Stopped) lines.insert(lines.end(), {" ", "ΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ"});
  if (found.LimitReached) lines.insert(lines.end(), {" ", "ΕΠΙΤΕΥΧΘΗΚΕ ΤΟ ΟΡΙΟ ΛΥΣΕΩΝ"});
  // Whether the notice appears depends on what was really printed, but the number in it is the cap
  // the caller gives.
  if (found.SolutionCount > found.Printed) {
    lines.insert(lines.end(),
                 {" ", "ΕΜΦΑΝΙΖΟΝΤΑΙ ΟΙ ΠΡΩΤΕΣ " + std::to_string(maxPrinted) + " ΛΥΣΕΙΣ"});
  }
  if (found.SolutionCount > 1) {
    lines.insert(lines.end(),
                 {" ", "Η ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ", "ΕΝΤΟΠΙΣΕ ΠΟΛΛΕΣ", "ΔΙΑΦΟΡΕΤΙΚΕΣ ΛΥΣΕΙΣ.", "",
                  "ΠΛΗΘΟΣ ΛΥΣΕΩΝ : " + std::to_string(found.SolutionCount)});
  }
  return lines;
}

std::vector<std::string> EndLines() {
  return {" ", "ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ"};
}

// The notice from NeededLines goes in whatever the puzzle, so the result fits only runs that go on
// to the search.
std::vector<std::string> LiteralReport(std::string_view puzzle, std::int64_t maxPrinted,
                                       std::int64_t limit) {
  const TBoard board = BoardOf(puzzle);
  int givens = 0;
  for (const std::int8_t value : board) givens += value != 0;
  std::vector<std::string> lines = Joined({StartLines(givens), NeededLines()});
  // The sink appends to the same vector that already holds the opening lines, so the blocks land
  // behind them in the order found.
  struct TBlocks final : TSolutionSink {
    explicit TBlocks(std::vector<std::string>& into) : lines(into) {}
    void OnSolution(const TBoard& solution, std::int64_t number) override {
      for (auto& line : SolutionBlock(solution, number)) lines.push_back(std::move(line));
    }
    std::vector<std::string>& lines;
  } blocks(lines);
  // The literal search knows no limit: it prints the blocks before it, and its count is cut.
  TSearchResult found =
      LiteralSearch(board, blocks, TSearchLimits{.maxPrinted = std::min(maxPrinted, limit)});
  // A count equal to the limit is also marked as reached. With 144 completions and a limit of 5,
  // the count becomes 5.
  if (found.SolutionCount >= limit) {
    found.SolutionCount = limit;
    found.LimitReached = true;
  }
  return Joined({lines, SearchEndLines(found, maxPrinted), EndLines()});
}

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text.append(line).append(1, '\n');
  return text;
}

// The inverse of Text: each line ends at its newline, and empty lines are kept. Characters after
// the last newline are not returned, so an unfinished line is lost.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> pieces) {
  std::vector<std::string> lines;
  for (const auto& piece : pieces) lines.insert(lines.end(), piece.begin(), piece.end());
  return lines;
}

}  // namespace sudoku::test
