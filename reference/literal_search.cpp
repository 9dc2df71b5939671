/*
 * Finds completions of a board by depth-first recursion, filling one cell per level, and hands the
 * first maxPrinted of them to the sink while counting the rest. LiteralSearch builds one Literal
 * and starts Level on the given board; the levels share its result and node count. Once Stopped is
 * set, each later call of Level returns at once, so the recursion unwinds with the count reached
 * so far.
 */
#include "reference/literal_search.h"

namespace sudoku {
namespace {

// Levels visited between two looks at the stop flag.
constexpr std::uint64_t kPollMask = 0xFFF;

class Literal {
 public:
  Literal(TSolutionSink& sink, const TSearchLimits& limits, std::uint64_t maxNodes)
      : sink_(sink), limits_(limits), maxNodes_(maxNodes) {}

  // Each level holds its own board B and a child board C, as the plain search does.
  void Level(TBoard b) {
    if (result.Stopped) return;
    // Counted before the test, so maxNodes levels do their work and the next one stops. The flag
    // is polled at levels 4096, 8192 and so on; a shorter search does not look at it.
    if (++nodes_ > maxNodes_ || ((nodes_ & kPollMask) == 0 && Stop())) {
      result.Stopped = true;
      return;
    }
    std::size_t cell = 0;
    while (cell < b.size() && b[cell] != 0) ++cell;
    if (cell == b.size()) {
      ++result.SolutionCount;
      if (result.Printed < limits_.maxPrinted) {
        ++result.Printed;
        sink_.OnSolution(b, result.SolutionCount);
      }
      return;
    }
    const auto row = static_cast<std::int8_t>(cell / 9 + 1);
    const auto column = static_cast<std::int8_t>(cell % 9 + 1);
    TBoard c = b;
    for (std::int8_t digit = 1; digit <= 9; ++digit) {
      if (CanPlace(b, digit, row, column)) {
        // Overwrites the digit tried before. b keeps this cell empty, so CanPlace is not misled by
        // that digit and nothing has to be undone.
        c[cell] = digit;
        Level(c);
      }
    }
  }

  TSearchResult result;

 private:
  bool Stop() {
    if (limits_.progress != nullptr) {
      limits_.progress->store(result.SolutionCount, std::memory_order_relaxed);
    }
    return limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed);
  }

  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  const std::uint64_t maxNodes_;
  std::uint64_t nodes_ = 0;
};

}  // namespace

bool CanPlace(const TBoard& board, std::int8_t digit, std::int8_t row, std::int8_t column) {
  bool result = true;
  for (int k = 1; k <= 9; ++k) {
    if (board[CellIndex(row, k)] == digit) result = false;
    if (board[CellIndex(k, column)] == digit) result = false;
  }
  // The five block cells in the target's row or column were covered above.
  const int top = 3 * ((row - 1) / 3) + 1;
  // Column 8 gives 3 * (7 / 3) + 1 = 7, so the block spans columns 7 to 9.
  const int left = 3 * ((column - 1) / 3) + 1;
  for (int r = top; r < top + 3; ++r) {
    for (int c = left; c < left + 3; ++c) {
      if (r != row && c != column && board[CellIndex(r, c)] == digit) result = false;
    }
  }
  return result;
}

TSearchResult LiteralSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits,
                            std::uint64_t maxNodes) {
  Literal literal(sink, limits, maxNodes);
  literal.Level(board);
  // Stop stores the count only when it polls, so solutions found since then still have to be
  // published.
  if (limits.progress != nullptr) limits.progress->store(literal.result.SolutionCount);
  return literal.result;
}

}  // namespace sudoku
