// One pass of the basic technique: singles and pointing pairs over the working grid.
#pragma once

#include <cstdint>

#include "solver/work_grid.h"

namespace sudoku {

// Told of every digit the pass places, right after the value and FilledCount have changed.
class TPlacementListener {
 public:
  virtual void OnPlaced(int row, int column, int digit) = 0;

 protected:
  ~TPlacementListener() = default;
};

// Every value of the grid must lie in 0..9: nonzero values index the candidate slots.
// Sets BasicDone when the candidate total equals that of the previous pass.
void BasicPass(TBasicState& state, TPlacementListener* listener);

// Passes until one sets BasicDone or `most` have run; returns the number run. pass() runs one. A
// pass depends on the values alone, so the pass after one that placed nothing would place nothing
// and find the total that one stored: it is counted, and sets BasicDone, without being run.
template <class Pass>
int RunPasses(TBasicState& state, int most, Pass pass) {
  int passes = 0;
  do {
    const std::int32_t filled = state.FilledCount;
    pass();
    ++passes;
    if (state.BasicDone == 0 && state.FilledCount == filled && passes < most) {
      state.BasicDone = 1;
      ++passes;
    }
  } while (state.BasicDone == 0 && passes < most);
  return passes;
}

// BasicPass pass after pass until one sets BasicDone, in the build that EnhancedSearch runs
// (SearchBuild()): the same values, FilledCount, PrevCandidateTotal and BasicDone, and the same
// placements in the same order, but the grid's flags, counts and tallies are left as they were.
// For callers that read only the values and the counters, as the solve run does.
void BasicTechnique(TBasicState& state, TPlacementListener* listener);

// Sum of the 81 candidate counts as the last pass left them.
int CandidateTotal(const TWorkGrid& grid);

}  // namespace sudoku
