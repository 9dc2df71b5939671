#include "solver/lane_engine.h"

#include <immintrin.h>

#include "solver/search_paths.h"

// Everything below is built for processors with AVX-512 (x86-64-v4): search.cpp checks for them
// before it runs LaneSearch. The headers above keep the compiler's default target, so that no
// inline function they define is built for these processors only; the driver below is a template
// of the lane engine alone.
#if defined(__clang__)
#pragma clang attribute push(                                                             \
    __attribute__((                                                                       \
        target("avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx2,fma,bmi,bmi2,popcnt"))), \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
#endif

#include "solver/search_driver.h"

namespace sudoku::engine {
namespace {

using Compare = std::int32_t __attribute__((vector_size(64)));

constexpr Lanes kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr Lanes kDigits = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, 0, 0, 0, 0, 0};

// Bit patterns of a band: the first cell of each mini-row (9 * row + 3 * block), the first
// column, and the mini-rows of each block column.
constexpr std::uint32_t kTriadStarts = 0x1249249;
constexpr std::uint32_t kFirstColumn = 0x40201;
constexpr std::uint32_t kBlock0 = kFirstColumn, kBlock1 = kBlock0 << 3, kBlock2 = kBlock0 << 6;

inline Lanes Splat(std::uint32_t x) {
  return Lanes{} + x;
}
inline Lanes Lane(int d) {
  return reinterpret_cast<Lanes>(kIota == static_cast<std::uint32_t>(d));
}

inline std::uint32_t OrAll(Lanes x) {
  x |= __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  x |= __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
  x |= __builtin_shufflevector(x, x, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
  x |= __builtin_shufflevector(x, x, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0);
  return x[0];
}

// The digits whose lane of x is not 0.
inline unsigned NonZero(Lanes x) {
  const __m512i v = reinterpret_cast<__m512i>(x);
  return _mm512_test_epi32_mask(v, v);
}

// Bits set in at least one lane, and in at least two.
inline void CountLanes(Lanes x, std::uint32_t& once, std::uint32_t& twice) {
  Lanes y = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  Lanes t = x & y;
  x |= y;
  y = __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
  t |= __builtin_shufflevector(t, t, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3) | (x & y);
  x |= y;
  y = __builtin_shufflevector(x, x, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
  t |= __builtin_shufflevector(t, t, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1) | (x & y);
  x |= y;
  once = x[0] | x[1];
  twice = t[0] | t[1] | (x[0] & x[1]);
}

inline Lanes Majority(Lanes a, Lanes b, Lanes c) {
  return (a & b) | (c & (a | b));
}

// Columns of a band where the digit may stand (bit c), and where it has two or more cells.
inline Lanes Fold(Lanes f) {
  return (f | f >> 9 | f >> 18) & 0x1FF;
}
inline Lanes FoldTwice(Lanes f) {
  return Majority(f, f >> 9, f >> 18) & 0x1FF;
}
inline Lanes Unfold(Lanes columns) {
  return columns | columns << 9 | columns << 18;
}

// The triads in play, each at its first cell.
inline Lanes Triads(Lanes f) {
  return (f | f >> 1 | f >> 2) & kTriadStarts;
}

// Triads (at their first cells) that some row-to-block permutation uses: triad (r, k) stays when
// the other two rows can take the other two blocks.
inline Lanes NextBlock(Lanes x) {
  return (x >> 3 & (kBlock0 | kBlock1)) | (x << 6 & kBlock2);
}
inline Lanes BlockAfter(Lanes x) {
  return (x >> 6 & kBlock0) | (x << 3 & (kBlock1 | kBlock2));
}
inline Lanes Permutable(Lanes t) {
  const Lanes r1 = (t >> 9 | t << 18) & kTriadStarts;  // row r + 1 at row r
  const Lanes r2 = (t >> 18 | t << 9) & kTriadStarts;
  return t & ((NextBlock(r1) & BlockAfter(r2)) | (BlockAfter(r1) & NextBlock(r2)));
}

// The same for the columns of each stack: v holds band b's columns at bit 9 * b + column, and a
// (band, column) pair stays when the other two bands can take the other two columns of its stack.
constexpr std::uint32_t kColumn0 = 0x1249249, kColumn1 = kColumn0 << 1, kColumn2 = kColumn0 << 2;
inline Lanes NextColumn(Lanes x) {
  return (x >> 1 & (kColumn0 | kColumn1)) | (x << 2 & kColumn2);
}
inline Lanes ColumnAfter(Lanes x) {
  return (x >> 2 & kColumn0) | (x << 1 & (kColumn1 | kColumn2));
}
inline Lanes StackPermutable(Lanes v) {
  const Lanes r1 = (v >> 9 | v << 18) & band::kAll;
  const Lanes r2 = (v >> 18 | v << 9) & band::kAll;
  return v & ((NextColumn(r1) & ColumnAfter(r2)) | (ColumnAfter(r1) & NextColumn(r2)));
}

// Cells in rows of f with exactly one cell: rows with one triad, of one cell.
inline Lanes RowSingles(Lanes f, Lanes triads) {
  const Lanes full = Majority(f, f >> 1, f >> 2) & kTriadStarts;  // triads with two cells or more
  const Lanes many = Majority(triads, triads >> 3, triads >> 6) | full | full >> 3 | full >> 6;
  const Lanes single = ~many & kFirstColumn;
  return f & ((single << 9) - single);
}

// The triads of a band (at their first cells) as a 9-bit set, bit 3 * row + block.
inline Lanes BandIndex(Lanes t) {
  const Lanes y = (t & kBlock0) | (t >> 2 & kBlock0 << 1) | (t >> 4 & kBlock0 << 2);
  return (y & 7) | (y >> 6 & 0x38) | (y >> 12 & 0x1C0);
}

// The triads of stack st from v (band b's columns at 9 * b + column): bit 3 * b + column.
inline Lanes StackIndex(Lanes v, int st) {
  return (v >> (3 * st) & 7) | (v >> (6 + 3 * st) & 0x38) | (v >> (12 + 3 * st) & 0x1C0);
}

}  // namespace

bool LaneEngine::Start(State& s) const {
  for (auto& f : s.places) f = Splat(band::kAll) & kDigits;
  for (auto& o : s.open) o = band::kAll;
  s.dirty = 7 | kStacks;
  for (int cell = 0; cell < 81; ++cell) {
    const int v = board_[static_cast<std::size_t>(cell)];
    if (v != 0) Assign(s, cell / 27, v - 1, cell % 27);
  }
  return Propagate(s);
}

// Digit d stands at cell p of band b, which may take it.
void LaneEngine::Assign(State& s, int b, int d, int p) {
  const Lanes lane = Lane(d);
  const std::uint32_t bit = 1u << p;
  s.places[b] &= ~((Splat(bit) & ~lane) | (Splat(band::kTables.peers[p]) & lane));
  s.open[b] &= ~bit;
  s.dirty |= 1u << b | kStacks;
  const Lanes column = Splat(band::ColumnOf(p)) & lane;
  for (int ob = 0; ob < 3; ++ob) {
    if (ob != b && (s.places[ob][d] & band::ColumnOf(p))) {
      s.places[ob] &= ~column;
      s.dirty |= 1u << ob;
    }
  }
}

// Every digit of band b keeps only the triads that a row-to-block permutation can use: this drops
// pointing and claiming candidates and turns a block's last place into a row's only place. A row
// left with one open place gets the digit, which no other digit may then take, nor the digit
// elsewhere in the column; and again, until the band is still.
bool LaneEngine::Sweep(State& s, int dirty) {
  Lanes f[3] = {s.places[0], s.places[1], s.places[2]};
  std::uint32_t open[3] = {s.open[0], s.open[1], s.open[2]};
  // The triads of each band as they stand.
  Lanes filtered[3] = {Triads(f[0]), Triads(f[1]), Triads(f[2])};
  unsigned filter = static_cast<unsigned>(dirty) & 7;
  bool changed = false;
  while (true) {
    for (; filter; filter &= filter - 1) {
      const int b = __builtin_ctz(filter);
      const Lanes triads = Permutable(filtered[b]);
      const Lanes kept = f[b] & (triads | triads << 1 | triads << 2);
      if (NonZero(reinterpret_cast<Lanes>(kept == 0) & kDigits)) return false;
      changed |= NonZero(kept ^ f[b]) != 0;
      f[b] = kept;
      filtered[b] = triads;
    }
    // Row singles in turn need no new filter: one that a filter would have stopped (two rows
    // left in one block) empties a row, which the next filter finds.
    Lanes solved[3];
    for (int b = 0; b < 3; ++b) solved[b] = RowSingles(f[b], filtered[b]) & open[b];
    if (!NonZero(solved[0] | solved[1] | solved[2])) break;
    changed = true;
    Lanes columns[3];
    for (int b = 0; b < 3; ++b) {
      // Two digits solving one cell leave it with two: NakedSingles finds that.
      const std::uint32_t cells = OrAll(solved[b]);
      open[b] &= ~cells;
      f[b] &= ~Splat(cells) | solved[b];
      columns[b] = Unfold(Fold(solved[b]));
    }
    f[0] &= ~(columns[1] | columns[2]);
    f[1] &= ~(columns[0] | columns[2]);
    f[2] &= ~(columns[0] | columns[1]);
    // The filter sees triads only: while none emptied, it would keep them all.
    for (int b = 0; b < 3; ++b) {
      const Lanes now = Triads(f[b]);
      filter |= unsigned{NonZero(now ^ filtered[b]) != 0} << b;
      filtered[b] = now;
    }
  }
  for (int b = 0; b < 3; ++b) {
    s.places[b] = f[b];
    s.open[b] = open[b];
  }
  if (changed) s.dirty |= kStacks;
  return true;
}

// -1: a cell has no candidate left, or two digits; otherwise the number of cells filled.
int LaneEngine::NakedSingles(State& s) {
  int placed = 0;
  for (int b = 0; b < 3; ++b) {
    std::uint32_t once, twice;
    CountLanes(s.places[b], once, twice);
    if ((band::kAll & ~once) || (twice & ~s.open[b])) return -1;
    for (std::uint32_t singles = s.open[b] & ~twice; singles; singles &= singles - 1) {
      const int p = __builtin_ctz(singles);
      int d = 0;
      while (d < 9 && !(s.places[b][d] >> p & 1)) ++d;
      if (d == 9) return -1;  // an earlier single took its only digit
      Assign(s, b, d, p);
      ++placed;
    }
  }
  return placed;
}

// The columns of a stack, seen like the rows of a band: the three bands must take each digit in
// three different columns of the stack, so a (band, column) pair that no such permutation uses is
// dropped. Then a column left with one place gets the digit.
// -1: a digit has no place left in a column; otherwise the number of changes made.
int LaneEngine::StackStep(State& s) {
  Lanes c[3] = {Fold(s.places[0]), Fold(s.places[1]), Fold(s.places[2])};
  const Lanes v = c[0] | c[1] << 9 | c[2] << 18;
  const Lanes keep = StackPermutable(v);
  // Each band needs a column in each stack, and each column a band.
  const Lanes some = (keep | keep >> 1 | keep >> 2) & kTriadStarts;
  if (NonZero((some ^ kTriadStarts) & kDigits)) return -1;
  int changed = 0;
  if (NonZero(keep ^ v)) {
    for (int b = 0; b < 3; ++b) {
      c[b] = keep >> (9 * b) & 0x1FF;
      const Lanes g = s.places[b] & Unfold(c[b]);
      if (NonZero(g ^ s.places[b])) {
        s.places[b] = g;
        s.dirty |= 1u << b;
        ++changed;
      }
    }
  }
  const Lanes many = FoldTwice(s.places[0]) | FoldTwice(s.places[1]) | FoldTwice(s.places[2]) |
                     Majority(c[0], c[1], c[2]);
  const Lanes done = Fold(s.places[0] & ~s.open[0]) | Fold(s.places[1] & ~s.open[1]) |
                     Fold(s.places[2] & ~s.open[2]);
  const Lanes singles = ~many & ~done & 0x1FF & kDigits;
  for (unsigned digits = NonZero(singles); digits; digits &= digits - 1) {
    const int d = __builtin_ctz(digits);
    for (std::uint32_t x = singles[d]; x; x &= x - 1) {
      const std::uint32_t column = band::ColumnOf(__builtin_ctz(x));
      int b = 0;
      while (b < 3 && !(s.places[b][d] & column)) ++b;
      if (b == 3) return -1;  // an earlier single of the digit emptied the column
      Assign(s, b, d, __builtin_ctz(s.places[b][d] & column));
      ++changed;
    }
  }
  return changed;
}

// The triad rule over all digits and triads at once (see TriadCells).
// -1: no completion; otherwise the number of triads changed.
int LaneEngine::TriadStep(State& s) {
  // Mini-rows at 9 * row + 3 * block + band, mini-columns at 32 + 9 * band + column.
  Lanes h = {};
  for (int b = 0; b < 3; ++b) h |= Triads(s.places[b]) << b;
  constexpr std::uint32_t k0 = 0x1C0E07, k1 = k0 << 3, k2 = k0 << 6;
  const Lanes hOthers = (h >> 3 & (k0 | k1)) | (h >> 6 & k0) | (h << 3 & (k1 | k2)) | (h << 6 & k2);
  const Lanes hCertain = h & ~hOthers;
  const Lanes v = Fold(s.places[0]) | Fold(s.places[1]) << 9 | Fold(s.places[2]) << 18;
  const Lanes vCertain = v & ~(v >> 9 | v >> 18 | v << 9 | v << 18) & band::kAll;
  std::uint64_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  std::uint64_t inPlay[9], certain[9];
  for (int d = 0; d < 9; ++d) {
    const std::uint64_t x = h[d] | std::uint64_t{v[d]} << 32;
    const std::uint64_t c = hCertain[d] | std::uint64_t{vCertain[d]} << 32;
    inPlay[d] = x;
    certain[d] = c;
    p4 |= p3 & x;
    p3 |= p2 & x;
    p2 |= p1 & x;
    p1 |= x;
    c4 |= c3 & c;
    c3 |= c2 & c;
    c2 |= c1 & c;
    c1 |= c;
  }
  constexpr std::uint64_t kAllTriads = kTriadStarts * 7ull | std::uint64_t{band::kAll} << 32;
  if ((~p3 & kAllTriads) || c4) return -1;
  // Triads with three digits in play not all certain yet, or three certain and more in play.
  const std::uint64_t work = (p3 & ~p4 & ~c3) | (c3 & p4);
  if (!work) return 0;
  alignas(64) std::uint32_t clear[3][16] = {};
  int changed = 0;
  for (int d = 0; d < 9; ++d) {
    for (std::uint64_t x = inPlay[d] & ~certain[d] & work; x; x &= x - 1) {
      const int i = __builtin_ctzll(x);
      const bool drop = (c3 >> i) & 1;
      std::uint32_t cells[3] = {};
      if (i < 32) {
        TriadCells(false, i % 3, i - i % 3, drop, cells);
      } else {
        TriadCells(true, (i - 32) / 9, (i - 32) % 9, drop, cells);
      }
      for (int b = 0; b < 3; ++b) clear[b][d] |= cells[b];
      ++changed;
    }
  }
  for (int b = 0; b < 3; ++b) {
    Lanes x;
    __builtin_memcpy(&x, clear[b], sizeof x);
    if (NonZero(s.places[b] & x)) {
      s.places[b] &= ~x;
      s.dirty |= 1u << b | kStacks;
    }
  }
  return changed;
}

bool LaneEngine::Propagate(State& s) {
  while (true) {
    if (s.dirty & 7) {
      const int dirty = static_cast<int>(s.dirty & 7);
      s.dirty &= ~7u;
      if (!Sweep(s, dirty)) return false;
    }
    int changed = NakedSingles(s);
    if (changed < 0) return false;
    if (changed > 0) continue;
    if (Solved(s)) return true;
    if (s.dirty & kStacks) {
      s.dirty &= ~kStacks;
      changed = StackStep(s);
      if (changed < 0) return false;
      if (changed > 0) continue;
    }
    changed = TriadStep(s);
    if (changed < 0) return false;
    if (changed == 0) return true;
  }
}

void LaneEngine::Choose(const State& s, Branch& branch) {
  const Lanes v = Fold(s.places[0]) | Fold(s.places[1]) << 9 | Fold(s.places[2]) << 18;
  const Lanes lines[6] = {BandIndex(Triads(s.places[0])),
                          BandIndex(Triads(s.places[1])),
                          BandIndex(Triads(s.places[2])),
                          StackIndex(v, 0),
                          StackIndex(v, 1),
                          StackIndex(v, 2)};
  unsigned triads[6][9];
  for (int k = 0; k < 6; ++k) {
    for (int d = 0; d < 9; ++d) triads[k][d] = lines[k][d];
  }
  ChooseBranch(triads, branch);
}

bool LaneEngine::Take(State& s, const Branch& branch, int i) {
  std::uint32_t keep[3];
  BranchCells(branch, i, keep);
  const Lanes lane = Lane(branch.digit);
  for (int b = 0; b < 3; ++b) {
    if (s.places[b][branch.digit] & ~keep[b]) {
      s.places[b] &= ~(Splat(~keep[b]) & lane);
      s.dirty |= 1u << b | kStacks;
    }
  }
  return Propagate(s);
}

TSearchResult LaneSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<LaneEngine>::Search(board, sink, limits);
}

}  // namespace sudoku::engine

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
