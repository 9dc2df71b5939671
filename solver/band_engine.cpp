#include "solver/band_engine.h"

namespace sudoku::engine {
namespace {

constexpr std::uint32_t Fold(std::uint32_t f) {
  return (f | f >> 9 | f >> 18) & 0x1FF;
}

// Columns with two or more cells of f.
constexpr std::uint32_t FoldTwice(std::uint32_t f) {
  return ((f & f >> 9) | (f & f >> 18) | (f >> 9 & f >> 18)) & 0x1FF;
}

}  // namespace

bool BandEngine::IsPlain(const TBoard& board) {
  unsigned rows[9] = {}, columns[9] = {}, blocks[9] = {};
  for (int cell = 0; cell < 81; ++cell) {
    const int v = board[static_cast<std::size_t>(cell)];
    if (v == 0) continue;
    if (v < 1 || v > 9) return false;
    const unsigned bit = 1u << v;
    const int r = cell / 9, c = cell % 9, k = 3 * (r / 3) + c / 3;
    if ((rows[r] | columns[c] | blocks[k]) & bit) return false;
    rows[r] |= bit;
    columns[c] |= bit;
    blocks[k] |= bit;
  }
  return true;
}

// Each changed (digit, band) keeps only the triads that a row-to-block permutation can use: this
// drops pointing and claiming candidates and turns a block's last place into a row's only place.
// A row left with one open place gets the digit.
bool BandEngine::BandSteps(State& s) {
  const auto& t = band::kTables;
  while (s.dirty) {
    const int i = __builtin_ctz(s.dirty);
    s.dirty &= s.dirty - 1;
    const int b = i % 3, d = i / 3;
    s.columnsDirty |= 1u << d;
    std::uint32_t f = s.places[i];
    const unsigned triads = unsigned{t.blocksOfRow[f & 0x1FF]} |
                            unsigned{t.blocksOfRow[(f >> 9) & 0x1FF]} << 3 |
                            unsigned{t.blocksOfRow[f >> 18]} << 6;
    f &= t.permutable[triads];
    if (f == 0) return false;
    s.places[i] = f;
    std::uint32_t singles =
        (std::uint32_t{t.single[f & 0x1FF]} | std::uint32_t{t.single[(f >> 9) & 0x1FF]} << 9 |
         std::uint32_t{t.single[f >> 18]} << 18) &
        s.open[b];
    while (singles) {
      const int p = __builtin_ctz(singles);
      singles &= singles - 1;
      if (!(s.places[i] >> p & 1)) return false;
      Assign(s, d, b, p);
    }
  }
  return true;
}

// -1: an open cell has no candidate left; otherwise the number of cells filled.
int BandEngine::NakedSingles(State& s) {
  int placed = 0;
  for (int b = 0; b < 3; ++b) {
    const std::uint32_t open = s.open[b];
    if (!open) continue;
    std::uint32_t once = 0, twice = 0;
    for (int d = 0; d < 9; ++d) {
      const std::uint32_t f = s.places[3 * d + b];
      twice |= once & f;
      once |= f;
    }
    if (open & ~once) return -1;
    std::uint32_t singles = open & ~twice;
    while (singles) {
      const int p = __builtin_ctz(singles);
      singles &= singles - 1;
      int d = 0;
      while (d < 9 && !(s.places[3 * d + b] >> p & 1)) ++d;
      if (d == 9) return -1;  // an earlier single in this pass took its digit
      Assign(s, d, b, p);
      ++placed;
    }
  }
  return placed;
}

// The columns of a stack, seen like the rows of a band: the three bands must take the digit in
// three different columns of the stack, so a (band, column) pair that no such assignment uses is
// dropped. Then a column left with one place gets the digit.
// -1: a digit has no place left in a column; otherwise the number of cells filled or digits
// narrowed.
int BandEngine::ColumnSteps(State& s) {
  const auto& t = band::kTables;
  int placed = 0;
  while (s.columnsDirty) {
    const int d = __builtin_ctz(s.columnsDirty);
    s.columnsDirty &= s.columnsDirty - 1;
    std::uint32_t* f = &s.places[3 * d];
    std::uint32_t c0 = Fold(f[0]), c1 = Fold(f[1]), c2 = Fold(f[2]);
    if ((c0 | c1 | c2) != 0x1FF) return -1;
    const std::uint32_t all = c0 | c1 << 9 | c2 << 18;
    std::uint32_t keep = 0;
    for (int stack = 0; stack < 3; ++stack) {
      const unsigned triads = (all >> (3 * stack) & 7) | (all >> (9 + 3 * stack) & 7) << 3 |
                              (all >> (18 + 3 * stack) & 7) << 6;
      const unsigned kept = t.permutableTriads[triads];
      if (kept == 0) return -1;
      keep |= (kept & 7) << (3 * stack) | (kept >> 3 & 7) << (9 + 3 * stack) |
              (kept >> 6 & 7) << (18 + 3 * stack);
    }
    if (keep != all) {
      const std::uint32_t cs[3] = {keep & 0x1FF, keep >> 9 & 0x1FF, keep >> 18};
      for (int b = 0; b < 3; ++b) {
        const std::uint32_t narrowed = f[b] & cs[b] * 0x40201u;
        if (narrowed != f[b]) {
          f[b] = narrowed;
          s.dirty |= 1u << (3 * d + b);
        }
      }
      c0 = cs[0];
      c1 = cs[1];
      c2 = cs[2];
      ++placed;
    }
    const std::uint32_t many =
        FoldTwice(f[0]) | FoldTwice(f[1]) | FoldTwice(f[2]) | (c0 & c1) | (c0 & c2) | (c1 & c2);
    const std::uint32_t done =
        Fold(f[0] & ~s.open[0]) | Fold(f[1] & ~s.open[1]) | Fold(f[2] & ~s.open[2]);
    std::uint32_t singles = 0x1FF & ~many & ~done;
    while (singles) {
      const int c = __builtin_ctz(singles);
      singles &= singles - 1;
      int b = 0;
      std::uint32_t x = 0;
      for (; b < 3; ++b) {
        x = f[b] & (0x40201u << c);
        if (x) break;
      }
      if (b == 3) return -1;  // an earlier single of the digit emptied the column
      Assign(s, d, b, __builtin_ctz(x));
      ++placed;
    }
  }
  return placed;
}

bool BandEngine::Propagate(State& s) {
  while (true) {
    if (!BandSteps(s)) return false;
    int placed = NakedSingles(s);
    if (placed < 0) return false;
    if (placed > 0) continue;
    placed = ColumnSteps(s);
    if (placed < 0) return false;
    if (placed == 0) return true;
  }
}

int BandEngine::FewestCandidates(const State& s) {
  for (int b = 0; b < 3; ++b) {
    const std::uint32_t open = s.open[b];
    if (!open) continue;
    std::uint32_t once = 0, twice = 0, thrice = 0;
    for (int d = 0; d < 9; ++d) {
      const std::uint32_t f = s.places[3 * d + b];
      thrice |= twice & f;
      twice |= once & f;
      once |= f;
    }
    const std::uint32_t pairs = open & ~thrice;
    if (pairs) return 27 * b + __builtin_ctz(pairs);
  }
  int best = -1, bestCount = 10;
  for (int b = 0; b < 3; ++b) {
    for (std::uint32_t open = s.open[b]; open; open &= open - 1) {
      const int cell = 27 * b + __builtin_ctz(open);
      int count = 0;
      for (unsigned m = Candidates(s, cell); m; m &= m - 1) ++count;
      if (count < bestCount) {
        best = cell;
        bestCount = count;
      }
    }
  }
  return best;
}

void BandEngine::Write(const State& s, TBoard& out) const {
  out = board_;
  for (int d = 0; d < 9; ++d) {
    for (int b = 0; b < 3; ++b) {
      for (std::uint32_t x = s.places[3 * d + b]; x; x &= x - 1) {
        out[static_cast<std::size_t>(27 * b + __builtin_ctz(x))] = static_cast<std::int8_t>(d + 1);
      }
    }
  }
}

}  // namespace sudoku::engine
