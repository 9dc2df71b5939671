// The fast engine: per-digit bitboards split into three bands of 27 cells, for boards whose givens
// are digits 1..9 that never repeat in a row, column or block. On such a board every row, column
// and block ends up holding each digit exactly once, which makes hidden singles and locked
// candidates valid deductions.
//
// The layout and the band step follow the ideas of JCZSolve (a band's 3x3 "triads" of one digit
// must form a permutation of rows onto blocks; the column step applies the same to the bands and
// columns of a stack) and tdoku (bit-sliced cell candidate counts); the code is our own.
#pragma once

#include <array>
#include <cstdint>

#include "solver/board.h"

namespace sudoku::engine {

// Bit p of a band (0..26) is row p / 9 of the band, column p % 9, so cell 27 * band + p is the
// cell's row-major index and the lowest bit of the lowest non-empty band is the first cell.
namespace band {

inline constexpr std::uint32_t kAll = 0x7FFFFFF;

constexpr std::uint32_t RowOf(int p) {
  return 0x1FFu << (9 * (p / 9));
}
constexpr std::uint32_t ColumnOf(int p) {
  return 0x40201u << (p % 9);
}
constexpr std::uint32_t BoxOf(int p) {
  return 0x1C0E07u << (3 * ((p % 9) / 3));
}

struct Tables {
  // Which of the three blocks a 9-bit row touches.
  std::array<std::uint8_t, 512> blocksOfRow{};
  // For the nine triads (bit 3 * row + block) that hold the digit, the cells of those triads
  // that some assignment of the three rows to distinct blocks uses; 0 when none exists.
  std::array<std::uint32_t, 512> permutable{};
  // The same in triads: bit 3 * row + block of the triads some such assignment uses.
  std::array<std::uint16_t, 512> permutableTriads{};
  // A row with exactly one bit, else 0.
  std::array<std::uint16_t, 512> single{};
  std::array<std::uint32_t, 27> peers{};  // row and block within the band, without the cell
};

constexpr Tables MakeTables() {
  Tables t;
  for (std::size_t x = 0; x < 512; ++x) {
    for (std::size_t k = 0; k < 3; ++k) {
      if (x & (7u << (3 * k))) t.blocksOfRow[x] |= static_cast<std::uint8_t>(1u << k);
    }
    if (x != 0 && (x & (x - 1)) == 0) t.single[x] = static_cast<std::uint16_t>(x);
  }
  constexpr int kPerms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (std::size_t s = 0; s < 512; ++s) {
    std::uint32_t cells = 0;
    unsigned triads = 0;
    for (const auto& perm : kPerms) {
      bool ok = true;
      std::uint32_t used = 0;
      unsigned usedTriads = 0;
      for (int r = 0; r < 3; ++r) {
        if (!(s & (1u << (3 * r + perm[r])))) ok = false;
        used |= 7u << (9 * r + 3 * perm[r]);
        usedTriads |= 1u << (3 * r + perm[r]);
      }
      if (ok) {
        cells |= used;
        triads |= usedTriads;
      }
    }
    t.permutable[s] = cells;
    t.permutableTriads[s] = static_cast<std::uint16_t>(triads);
  }
  for (int p = 0; p < 27; ++p) {
    t.peers[static_cast<std::size_t>(p)] = (RowOf(p) | BoxOf(p)) & ~(1u << p);
  }
  return t;
}

inline constexpr Tables kTables = MakeTables();

}  // namespace band

class BandEngine {
 public:
  struct State {
    // places[3 * d + b]: cells of band b where digit d + 1 stands or may still stand.
    std::uint32_t places[27];
    std::uint32_t open[3];       // cells still empty
    std::uint32_t dirty;         // bit 3 * d + b: places changed since the band step last saw it
    std::uint32_t columnsDirty;  // bit d: places changed since the column step last saw them
  };

  // Givens must be digits 1..9, none repeated in a unit (see IsPlain).
  static bool IsPlain(const TBoard& board);

  explicit BandEngine(const TBoard& board) : board_(board) {}

  // False when the board has no completion.
  bool Start(State& s) const {
    for (auto& f : s.places) f = band::kAll;
    for (auto& o : s.open) o = band::kAll;
    s.dirty = 0;
    for (int cell = 0; cell < 81; ++cell) {
      const int v = board_[static_cast<std::size_t>(cell)];
      if (v != 0) Assign(s, v - 1, cell / 27, cell % 27);
    }
    s.dirty = band::kAll;
    s.columnsDirty = 0x1FF;
    return Propagate(s);
  }

  static bool Solved(const State& s) { return (s.open[0] | s.open[1] | s.open[2]) == 0; }

  static int OpenCount(const State& s) {
    return __builtin_popcount(s.open[0]) + __builtin_popcount(s.open[1]) +
           __builtin_popcount(s.open[2]);
  }

  // In row-major order.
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

  // A cell with two candidates if there is one, else one with the fewest.
  static int FewestCandidates(const State& s);

  // Bit d for each digit d + 1 the cell may take.
  static unsigned Candidates(const State& s, int cell) {
    const int b = cell / 27;
    const std::uint32_t bit = 1u << (cell % 27);
    unsigned mask = 0;
    for (int d = 0; d < 9; ++d) {
      if (s.places[3 * d + b] & bit) mask |= 1u << d;
    }
    return mask;
  }

  // Puts digit d + 1 into an open cell that admits it; false when that leaves no completion.
  static bool Place(State& s, int d, int cell) {
    Assign(s, d, cell / 27, cell % 27);
    return Propagate(s);
  }

  void Write(const State& s, TBoard& out) const;

 private:
  static void Assign(State& s, int d, int b, int p) {
    const std::uint32_t bit = 1u << p;
    std::uint32_t touched = 0;
    for (int e = 0; e < 9; ++e) {
      std::uint32_t& f = s.places[3 * e + b];
      touched |= (f >> p & 1) << (3 * e);
      f &= ~bit;
    }
    s.places[3 * d + b] |= bit;
    s.dirty |= (touched & ~(1u << (3 * d))) << b;
    const std::uint32_t column = band::ColumnOf(p);
    for (int ob = 0; ob < 3; ++ob) {
      std::uint32_t& f = s.places[3 * d + ob];
      const std::uint32_t cleared =
          ob == b ? (f & ~band::kTables.peers[static_cast<std::size_t>(p)]) : (f & ~column);
      if (cleared != f) {
        f = cleared;
        s.dirty |= 1u << (3 * d + ob);
      }
    }
    s.open[b] &= ~bit;
  }

  static bool Propagate(State& s);
  static bool BandSteps(State& s);
  static int NakedSingles(State& s);
  static int ColumnSteps(State& s);

  const TBoard& board_;
};

}  // namespace sudoku::engine
