/*
 * Counts the completions of a board by depth-first recursion, one call for each node, within a
 * budget of nodes and time. The counters belong to one search object made for the call, which
 * borrows the callback and the budget.
 */
#include "tests/support/literal_search.h"

namespace sudoku::test {
namespace {

class Literal {
 public:
  Literal(const std::function<void(const TBoard&, std::int64_t)>& onSolution,
          const TLiteralBudget& budget)
      : onSolution_(onSolution), budget_(budget) {}

  // Each level holds its own board B and a child board C, as the plain search does.
  void Level(TBoard b) {
    // Once the budget is spent, the loops still open in the callers get through their remaining
    // digits without searching.
    if (!result.finished) return;
    ++nodes_;
    // The clock is read only at every 4096th node, so the deadline can be overrun by that many
    // nodes.
    if (nodes_ > budget_.maxNodes ||
        ((nodes_ & 0xFFF) == 0 && std::chrono::steady_clock::now() > budget_.deadline)) {
      result.finished = false;
      return;
    }
    int cell = 0;
    while (cell < 81 && b[cell] != 0) ++cell;
    if (cell == 81) {
      ++result.SolutionCount;
      if (onSolution_) onSolution_(b, result.SolutionCount);
      return;
    }
    // Rows and columns count from 1: cell 40 is row 5, column 5.
    const auto row = static_cast<std::int8_t>(cell / 9 + 1);
    const auto column = static_cast<std::int8_t>(cell % 9 + 1);
    TBoard c = b;
    for (std::int8_t digit = 1; digit <= 9; ++digit) {
      // The test is against b, where the cell is still empty. Thus c needs no reset between
      // digits: each one overwrites the same cell.
      if (CanPlace(b, digit, row, column)) {
        c[cell] = digit;
        Level(c);
      }
    }
  }

  TLiteralResult result;

 private:
  const std::function<void(const TBoard&, std::int64_t)>& onSolution_;
  const TLiteralBudget& budget_;
  std::uint64_t nodes_ = 0;
};

}  // namespace

TLiteralResult LiteralSearch(const TBoard& board,
                             const std::function<void(const TBoard&, std::int64_t)>& onSolution,
                             const TLiteralBudget& budget) {
  Literal literal(onSolution, budget);
  literal.Level(board);
  return literal.result;
}

}  // namespace sudoku::test
