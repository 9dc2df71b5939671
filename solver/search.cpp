#include "solver/search.h"

namespace sudoku {
namespace {

class Search {
 public:
  Search(TSolutionSink& sink, const TSearchLimits& limits) : sink_(sink), limits_(limits) {}

  void Level(const TBoard& b) {
    if (result_.Stopped) return;
    if ((++nodes_ & 0x3FF) == 0) {
      if (limits_.progress != nullptr) {
        limits_.progress->store(result_.SolutionCount, std::memory_order_relaxed);
      }
      if (limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed)) {
        result_.Stopped = true;
        return;
      }
    }
    int cell = 0;
    while (cell < 81 && b[cell] != 0) ++cell;
    if (cell == 81) {
      ++result_.SolutionCount;
      if (result_.Printed < limits_.maxPrinted) {
        ++result_.Printed;
        sink_.OnSolution(b, result_.SolutionCount);
      }
      return;
    }
    const auto row = static_cast<std::int8_t>(cell / 9 + 1);
    const auto column = static_cast<std::int8_t>(cell % 9 + 1);
    TBoard child = b;
    for (std::int8_t digit = 1; digit <= 9; ++digit) {
      if (!CanPlace(b, digit, row, column)) continue;
      child[cell] = digit;
      Level(child);
    }
  }

  TSearchResult result_;

 private:
  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  std::uint64_t nodes_ = 0;
};

}  // namespace

TSearchResult EnhancedSearch(const TBoard& board, TSolutionSink& sink,
                             const TSearchLimits& limits) {
  Search search(sink, limits);
  search.Level(board);
  if (limits.progress != nullptr) limits.progress->store(search.result_.SolutionCount);
  return search.result_;
}

}  // namespace sudoku
