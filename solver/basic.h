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

// The same pass worked on per-digit bit masks: the values, FilledCount, PrevCandidateTotal,
// BasicDone and the placements in their order are those of BasicPass, but the grid's flags,
// counts and tallies are left as they were. For callers that read only values and counters.
void BasicPassOnValues(TBasicState& state, TPlacementListener* listener);

// BasicPassOnValues pass after pass, with what a pass builds from the values kept for the next:
// the candidates left by the values, updated at each placement, and each digit's candidates after
// the block step, which stay as they were while the values leave that digit's candidates alone.
// The grid's values must change only through Pass while the object lives.
class TBasicBoards {
 public:
  explicit TBasicBoards(TBasicState& state);
  void Pass(TPlacementListener* listener);

  // A digit's candidates: a word per band (0..2), with row i of the band in bits 10 * i ..
  // 10 * i + 8 and column c at bit c; bits 9, 19 and 29 stay clear.
  using Board = std::uint32_t[3];

 private:
  void Place(int cell, int digit);
  void Digit(int digit);

  TBasicState& s_;
  TPlacementListener* listener_ = nullptr;
  // Band by band (the same words), so that a placement clears its cell from the nine digits at
  // once.
  std::uint32_t base_[3][9];  // what the values leave, kept up to date by every placement
  std::uint32_t seen_[3][9];  // base_ as the last pass started from it
  // After the block step of the last pass that worked on the digit; four words a digit, so that
  // the bands of the nine digits can be gone over together.
  std::uint32_t flags_[9][4];
  int counts_[9] = {};  // flags set in flags_
  // What a pass found of each digit before placing anything: the cells of the rows and the
  // columns that hold one flag, and the digits that have any.
  Board rowCells_[9];
  std::uint32_t columnSingles_[9] = {};
  unsigned rowDigits_ = 0;
  unsigned columnDigits_ = 0;
  // The block step's singles, placed block by block and digit by digit: bit 9 * block + digit
  // (from 0) of the 81, and the cell of each.
  std::uint64_t blockSingles_[2] = {};
  std::int8_t blockCell_[81] = {};
};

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

// BasicPassOnValues pass after pass until one sets BasicDone, in the build that EnhancedSearch
// runs (SearchBuild()): every build leaves the same values and counters and places the same digits
// in the same order. What the solve run runs.
void BasicTechnique(TBasicState& state, TPlacementListener* listener);

// Sum of the 81 candidate counts as the last pass left them.
int CandidateTotal(const TWorkGrid& grid);

}  // namespace sudoku
