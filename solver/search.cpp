#include "solver/search.h"

#include "solver/band_engine.h"
#include "solver/cell_engine.h"
#include "solver/row_fill.h"
#include "solver/search_engines.h"

namespace sudoku {
namespace {

// Placements tried between two looks at the stop flag; one costs well under a microsecond.
constexpr std::uint64_t kPollMask = 0x3F;

// Depth-first over an engine's states. While blocks are still printed it branches on the first
// open cell in row-major order with the digits ascending, so the solutions come in ascending
// order of their 81 cells: the engine's forced placements elsewhere hold in every solution of
// the subtree and so change nothing in that order. Once no further block will be printed only
// the count is seen, and it branches on the cell with the fewest candidates instead.
template <class Engine>
class Driver {
 public:
  using State = typename Engine::State;

  Driver(const Engine& engine, TSolutionSink& sink, const TSearchLimits& limits)
      : engine_(engine), sink_(sink), limits_(limits) {}

  TSearchResult Run() {
    State s;
    if (engine_.Start(s)) {
      if (Printing()) {
        InOrder(s);
      } else {
        Count(s);
      }
    }
    if (limits_.progress != nullptr) limits_.progress->store(result_.SolutionCount);
    return result_;
  }

 private:
  bool Printing() const { return result_.Printed < limits_.maxPrinted; }

  // False when the search must end now.
  bool Poll() {
    if ((++nodes_ & kPollMask) != 0) return true;
    if (limits_.progress != nullptr) {
      limits_.progress->store(result_.SolutionCount, std::memory_order_relaxed);
    }
    if (limits_.stop != nullptr && limits_.stop->load(std::memory_order_relaxed)) {
      result_.Stopped = true;
    }
    return !result_.Stopped;
  }

  void InOrder(const State& s) {
    if (!Printing()) {
      State copy = s;
      Count(copy);
      return;
    }
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      ++result_.Printed;
      engine_.Write(s, board_);
      sink_.OnSolution(board_, result_.SolutionCount);
      return;
    }
    if (Engine::OpenCount(s) <= engine::TRowFill::kMaxOpen && InRows(s)) return;
    const int cell = Engine::FirstOpen(s);
    for (unsigned m = Engine::Candidates(s, cell); m; m &= m - 1) {
      if (!Poll()) return;
      State child = s;
      if (engine_.Place(child, __builtin_ctz(m), cell)) InOrder(child);
      if (result_.Stopped) return;
    }
  }

  // The open cells left, row by row; false when they have too many ways to fill a row.
  bool InRows(const State& s) {
    engine::TRowFill::TOpenCell open[engine::TRowFill::kMaxOpen];
    std::size_t n = 0;
    Engine::ForEachOpen(s, [&](int cell) { open[n++] = {cell, Engine::Candidates(s, cell)}; });
    engine_.Write(s, board_);
    if (!rows_.Start(board_, std::span(open, n))) return false;
    rows_.Fill(
        board_,
        [this] {
          ++result_.SolutionCount;
          if (Printing()) {
            ++result_.Printed;
            sink_.OnSolution(board_, result_.SolutionCount);
          }
        },
        [this] { return Poll(); });
    return true;
  }

  // s is used up.
  void Count(State& s) {
    if (Engine::Solved(s)) {
      ++result_.SolutionCount;
      return;
    }
    const int cell = Engine::FewestCandidates(s);
    unsigned m = Engine::Candidates(s, cell);
    while (m & (m - 1)) {
      if (!Poll()) return;
      State child = s;
      if (engine_.Place(child, __builtin_ctz(m), cell)) Count(child);
      if (result_.Stopped) return;
      m &= m - 1;
    }
    if (!Poll()) return;
    if (engine_.Place(s, __builtin_ctz(m), cell)) Count(s);
  }

  const Engine& engine_;
  TSolutionSink& sink_;
  const TSearchLimits& limits_;
  TSearchResult result_;
  TBoard board_{};
  std::uint64_t nodes_ = 0;
  engine::TRowFill rows_;
};

template <class Engine>
TSearchResult Search(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  const Engine engine(board);
  return Driver<Engine>(engine, sink, limits).Run();
}

}  // namespace

TSearchResult EnhancedSearch(const TBoard& board, TSolutionSink& sink,
                             const TSearchLimits& limits) {
  if (engine::BandEngine::IsPlain(board)) return Search<engine::BandEngine>(board, sink, limits);
  return Search<engine::CellEngine>(board, sink, limits);
}

std::span<const TSearchEngine> SearchEngines() {
  // The band engine takes only boards whose givens are distinct digits, so it has no entry of its
  // own: EnhancedSearch runs it on those and the cell engine on the rest.
  static constexpr TSearchEngine kEngines[] = {
      {"EnhancedSearch", &EnhancedSearch},
      {"cell engine", &Search<engine::CellEngine>},
  };
  return kEngines;
}

}  // namespace sudoku
