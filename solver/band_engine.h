// The fast engine, for boards whose givens are digits 1..9 that never repeat in a row, column or
// block. On such a board every row, column and block ends up holding each digit exactly once, which
// makes hidden singles, locked candidates and the triad rule below valid deductions.
//
// Each digit has one bitboard per band (rows 1-3, 4-6, 7-9) of the 27 cells where it stands or may
// still stand. Within a band a digit must take the three rows in three different blocks, one of six
// row-to-block permutations ("configurations"); within a stack the three bands must take it in three
// different columns. Each mini-row (three cells of a row within a block) and each mini-column holds
// exactly three digits. The ideas come from JCZSolve (band bitboards) and tdoku's write-up (triads,
// configurations, branching on a band's digit); the code is our own.
//
// A band's nine bitboards are the lanes of one vector, so that every rule runs on all digits at
// once. The engine is compiled once per instruction set (solver/CMakeLists.txt), and the compiler
// maps the vectors onto SSE2, AVX2 or AVX-512 registers; SUDOKU_ISA names the namespace that keeps
// the copies apart. Every copy computes the same states.
#pragma once

#include <array>
#include <cstdint>

#include "solver/board.h"

#ifndef SUDOKU_ISA
#error "band_engine.h belongs to a translation unit compiled for one instruction set"
#endif

namespace sudoku::engine {

// Bit p of a band (0..26) is row p / 9 of the band, column p % 9, so cell 27 * band + p is the
// cell's row-major index and the lowest bit of the lowest band with open cells is the first cell.
namespace band {

inline constexpr std::uint32_t kAll = 0x7FFFFFF;

constexpr std::uint32_t RowOf(int p) { return 0x1FFu << (9 * (p / 9)); }
constexpr std::uint32_t ColumnOf(int p) { return 0x40201u << (p % 9); }
constexpr std::uint32_t BoxOf(int p) { return 0x1C0E07u << (3 * ((p % 9) / 3)); }

// The triads of a band or a stack as a 9-bit set, bit 3 * line + block: line is a row of the band
// (or a band of the stack), block a block of the band (or a column of the stack). A triad is in
// play for a digit while one of its cells may take the digit.
inline constexpr int kPerm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

struct Tables {
  std::array<std::uint8_t, 512> configurations{};  // permutations the triads allow
  std::array<std::uint32_t, 27> peers{};           // row and block within the band, not the cell
};

constexpr Tables MakeTables() {
  Tables t;
  for (int x = 0; x < 512; ++x) {
    for (const auto& perm : kPerm) {
      unsigned triads = 0;
      for (int r = 0; r < 3; ++r) triads |= 1u << (3 * r + perm[r]);
      if ((x & triads) == triads) ++t.configurations[x];
    }
  }
  for (int p = 0; p < 27; ++p) t.peers[p] = (RowOf(p) | BoxOf(p)) & ~(1u << p);
  return t;
}

inline constexpr Tables kTables = MakeTables();

}  // namespace band

namespace SUDOKU_ISA {

// Sixteen 32-bit lanes: lane d holds digit d + 1, lanes 9 to 15 stay 0.
using Lanes = std::uint32_t __attribute__((vector_size(64)));

class BandEngine {
 public:
  struct alignas(64) State {
    Lanes places[3];        // per band: the cells where each digit stands or may still stand
    std::uint32_t open[3];  // cells not yet solved
    std::uint32_t dirty;    // bit b: band b changed since its sweep; kStacks: the stack step is due
  };

  // The configurations of one digit in one band (line 0..2) or stack (line 3..5), each as its
  // triads.
  struct Branch {
    int digit, line, count;
    unsigned triads[6];
  };

  // Givens must be digits 1..9, none repeated in a unit.
  explicit BandEngine(const TBoard& board) : board_(board) {}

  // False when the board has no completion.
  bool Start(State& s) const;

  static bool Solved(const State& s) { return (s.open[0] | s.open[1] | s.open[2]) == 0; }

  static int OpenCount(const State& s) {
    return __builtin_popcount(s.open[0]) + __builtin_popcount(s.open[1]) +
           __builtin_popcount(s.open[2]);
  }

  template <class F>
  static void ForEachOpen(const State& s, F&& f) {
    for (int b = 0; b < 3; ++b) {
      for (std::uint32_t x = s.open[b]; x; x &= x - 1) f(27 * b + __builtin_ctz(x));
    }
  }

  static int FirstOpen(const State& s) {
    for (int b = 0; b < 3; ++b) {
      if (s.open[b]) return 27 * b + __builtin_ctz(s.open[b]);
    }
    return -1;
  }

  // Bit d for each digit d + 1 the cell may take.
  static unsigned Candidates(const State& s, int cell) {
    const int b = cell / 27, p = cell % 27;
    unsigned mask = 0;
    for (int d = 0; d < 9; ++d) mask |= (s.places[b][d] >> p & 1) << d;
    return mask;
  }

  // Puts digit d + 1 into an open cell that admits it; false when that leaves no completion.
  static bool Place(State& s, int d, int cell) {
    Assign(s, cell / 27, d, cell % 27);
    return Propagate(s);
  }

  // For counting only: a digit of the band or stack with the fewest configurations, one with the
  // fewest of them there, so that each side of the branch is as constrained as possible.
  static void Choose(const State& s, Branch& branch);

  // Keeps configuration i of a branch; false when that leaves no completion.
  static bool Take(State& s, const Branch& branch, int i);

  void Write(const State& s, TBoard& out) const;

 private:
  static constexpr std::uint32_t kStacks = 8;

  static void Assign(State& s, int b, int d, int p);
  static bool Propagate(State& s);
  static bool Sweep(State& s, int b);
  static int NakedSingles(State& s);
  static int StackStep(State& s);
  static int TriadStep(State& s);

  const TBoard& board_;
};

}  // namespace SUDOKU_ISA
}  // namespace sudoku::engine
