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

// BasicPass pass after pass until one sets BasicDone, in the build that EnhancedSearch runs
// (SearchBuild()): the same values, FilledCount, PrevCandidateTotal and BasicDone, and the same
// placements in the same order, but the grid's flags, counts and tallies are left as they were.
// For callers that read only the values and the counters, as the solve run does.
void BasicTechnique(TBasicState& state, TPlacementListener* listener);

// Sum of the 81 candidate counts as the last pass left them.
int CandidateTotal(const TWorkGrid& grid);

}  // namespace sudoku
