// The band engine, one rule at a time: for each digit, one bitboard per band (rows 1-3, 4-6, 7-9)
// of the 27 cells where it stands or may still stand, and a step for each rule of band.h that runs
// only where something changed. This is the portable build; lane_engine.cpp applies the same rules
// to all digits at once where AVX-512 is there.
#pragma once

#include <cstdint>

#include "solver/board.h"
#include "solver/engine/band.h"
#include "solver/engine/build.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

struct TBandState {
  std::uint32_t places[3][9];  // [band][digit]: cells where digit + 1 stands or may stand
  std::uint32_t open[3];       // cells not yet solved
  std::uint32_t dirty;         // bit 9 * band + digit: the band step is due
  std::uint32_t columns;       // bit digit: the stack step is due
  // [line][digit]: the triads the digit has in play in band `line` (0..2) or stack `line` - 3, as
  // the last band or stack step found them.
  std::uint16_t triads[6][9];
};

class BandEngine : public TBandReading<TBandState> {
 public:
  using State = TBandState;
  using Branch = TBranch;

  // Givens must be digits 1..9, none repeated in a unit.
  explicit BandEngine(const TBoard& board) : board_(board) {}

  // False when the board has no completion.
  bool Start(State& s) const;

  // Puts digit d + 1 into an open cell that admits it; false when that leaves no completion.
  static bool Place(State& s, int d, int cell) {
    Assign(s, cell / 27, d, cell % 27);
    return Propagate(s);
  }

  // For counting only (see ChooseBranch).
  static void Choose(const State& s, const TFailures& failed, Branch& branch);

  // Keeps configuration i of a branch; false when that leaves no completion.
  static bool Take(State& s, const Branch& branch, int i);

  void Write(const State& s, TBoard& out) const { TBandReading::Write(board_, s, out); }

 private:
  static void Assign(State& s, int b, int d, int p);
  static bool Propagate(State& s);
  static bool BandStep(State& s, int b, int d);
  static int NakedSingles(State& s);
  static int StackSteps(State& s);
  static int TriadStep(State& s);

  const TBoard& board_;
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
