#include "tests/support/report.h"

#include "tests/support/greek.h"

namespace sudoku::test {

std::string EngineReportText(std::string_view puzzle, const TRunOptions& options, bool utf8) {
  TMemoryReport report;
  SolveRun(Cells(puzzle), options, report);
  std::string text;
  for (const auto& line : report.lines) text += (utf8 ? ToUtf8(line) : line) + "\n";
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

}  // namespace sudoku::test
