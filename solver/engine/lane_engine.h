// The lane engine: the rules of band.h with a band's nine digit bitboards as the lanes of one
// vector, so that each rule runs on all digits at once. It is built for processors with AVX-512
// (x86-64-v4), whose registers hold the sixteen lanes; search.cpp runs it there and the band engine
// elsewhere.
#pragma once

#include <cstdint>

#include "solver/board.h"
#include "solver/engine/band.h"
#include "solver/engine/build.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

// Sixteen 32-bit lanes: lane d holds digit d + 1, lanes 9 to 15 stay 0.
using Lanes = std::uint32_t __attribute__((vector_size(64)));

struct alignas(64) TLaneState {
  Lanes places[3];        // per band: the cells where each digit stands or may still stand
  std::uint32_t open[3];  // cells not yet solved
  std::uint32_t dirty;    // bit b: band b changed since its sweep; kStacks: the stack step is due
};

class LaneEngine : public TBandReading<TLaneState> {
 public:
  using State = TLaneState;

  using Branch = TBranch;

  // Givens must be digits 1..9, none repeated in a unit.
  explicit LaneEngine(const TBoard& board) : board_(board) {}

  // False when the board has no completion.
  bool Start(State& s) const;

  // Puts digit d + 1 into an open cell that admits it; false when that leaves no completion.
  static bool Place(State& s, int d, int cell) {
    Assign(s, cell / 27, d, cell % 27);
    return Propagate(s);
  }

  // Bit d for each digit d + 1 the cell may take: all lanes tested at once, where the base reads
  // them one by one.
  static unsigned Candidates(const State& s, int cell);

  // For counting only (see ChooseBranch).
  static void Choose(const State& s, Branch& branch);

  // Keeps configuration i of a branch; false when that leaves no completion.
  static bool Take(State& s, const Branch& branch, int i);

  void Write(const State& s, TBoard& out) const { TBandReading::Write(board_, s, out); }

 private:
  static constexpr std::uint32_t kStacks = 8;

  static void Assign(State& s, int b, int d, int p);
  static bool Propagate(State& s);
  static bool Sweep(State& s, int dirty);
  static int StackStep(State& s);
  static int TriadStep(State& s);

  const TBoard& board_;
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
