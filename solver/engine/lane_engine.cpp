// The lane engine, built for processors with AVX-512 (x86-64-v4); search.cpp checks for these
// features before it runs LaneSearch.
#define SUDOKU_BUILD x86_64_v4
#define SUDOKU_TARGET "avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx2,fma,bmi,bmi2,popcnt"

#include <immintrin.h>

#include "solver/engine/wide_begin.h"

// Inside the target from here on.
#include "solver/engine/concept.h"
#include "solver/engine/driver.h"
#include "solver/engine/lane_engine.h"

namespace sudoku::engine::SUDOKU_BUILD {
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

// The rows and blocks of a band that hold a bit of x, whole.
constexpr std::uint32_t kRow0 = 0x1FF, kRow1 = kRow0 << 9, kRow2 = kRow0 << 18;
constexpr std::uint32_t kBox0 = 0x1C0E07, kBox1 = kBox0 << 3, kBox2 = kBox0 << 6;
inline Lanes Whole(Lanes x, std::uint32_t unit) {
  return reinterpret_cast<Lanes>((x & unit) != 0) & unit;
}
inline Lanes RowsAndBlocks(Lanes x) {
  return Whole(x, kRow0) | Whole(x, kRow1) | Whole(x, kRow2) | Whole(x, kBox0) | Whole(x, kBox1) |
         Whole(x, kBox2);
}

// Bits of x that share a row or block with a lower bit of x.
inline Lanes Repeated(Lanes x, std::uint32_t unit) {
  const Lanes y = x & unit;
  return y & (y - 1);
}
inline Lanes Twice(Lanes x) {
  return Repeated(x, kRow0) | Repeated(x, kRow1) | Repeated(x, kRow2) | Repeated(x, kBox0) |
         Repeated(x, kBox1) | Repeated(x, kBox2);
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

// Three lines' triads in one lane, at bits 10 * j + 3 * row + block; 10 bits hold the sum of the
// configurations of all digits too.
constexpr std::uint32_t kFields1 = 1 | 1 << 10 | 1 << 20, kFields3 = 3 * kFields1,
                        kFields7 = 7 * kFields1;

// The configurations of each line of three (see band::Tables::configurations). For each block k
// of row 0, rows 1 and 2 take the other two blocks in one of two ways: blocks k + 1 and k + 2 (a),
// or k + 2 and k + 1 (b).
inline Lanes Configurations(Lanes x) {
  const Lanes r0 = x & kFields7, r1 = x >> 3 & kFields7, r2 = x >> 6 & kFields7;
  // Block k + 1 at bit k, and block k + 2.
  const Lanes next1 = (r1 >> 1 | r1 << 2) & kFields7, after1 = (r1 >> 2 | r1 << 1) & kFields7;
  const Lanes next2 = (r2 >> 1 | r2 << 2) & kFields7, after2 = (r2 >> 2 | r2 << 1) & kFields7;
  const Lanes a = r0 & next1 & after2, b = r0 & after1 & next2;
  // Bits of a 3-bit v: v - v / 2 - v / 4.
  return a - (a >> 1 & kFields3) - (a >> 2 & kFields1) + b - (b >> 1 & kFields3) -
         (b >> 2 & kFields1);
}

// The sum of all lanes.
inline std::uint32_t AddAll(Lanes x) {
  x += __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  x += __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
  x += __builtin_shufflevector(x, x, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
  x += __builtin_shufflevector(x, x, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0);
  return x[0];
}

// Band b's 27 cells as bytes. A masked load reads nothing past the band, nor past the board's end.
inline __m256i BandCells(const TBoard& board, int b) {
  return _mm256_maskz_loadu_epi8(band::kAll, board.data() + 27 * b);
}

// The cells of a band where each digit is given, a band's 27 cells compared with each digit. Each
// mask goes straight into its lane: nine stores read back as one vector would wait for the stores.
inline Lanes Givens(__m256i cells) {
  __m512i x = _mm512_setzero_si512();
  for (int d = 0; d < 9; ++d) {
    const __mmask32 m = _mm256_cmpeq_epi8_mask(cells, _mm256_set1_epi8(static_cast<char>(d + 1)));
    x = _mm512_mask_set1_epi32(x, static_cast<__mmask16>(1u << d), static_cast<int>(m));
  }
  return reinterpret_cast<Lanes>(x);
}

}  // namespace

// The same answer as the portable check in search.cpp, in some fifty vector instructions instead
// of a few for each of the 81 cells: it runs before every search, however short.
bool LanePlain(const TBoard& board) {
  Lanes givens[3];
  unsigned bad = 0;
  for (int b = 0; b < 3; ++b) {
    const __m256i cells = BandCells(board, b);
    bad |= _mm256_cmpgt_epu8_mask(cells, _mm256_set1_epi8(9));
    givens[b] = Givens(cells);
    bad |= NonZero(Twice(givens[b]));
  }
  const Lanes f0 = Fold(givens[0]), f1 = Fold(givens[1]), f2 = Fold(givens[2]);
  bad |= NonZero((f0 & f1) | (f2 & (f0 | f1)));
  return bad == 0;
}

// The givens all at once, as Assign would leave them one by one: every digit's rows, blocks and
// columns cleared in all lanes together.
bool LaneEngine::Start(State& s) const {
  Lanes givens[3];
  for (int b = 0; b < 3; ++b) givens[b] = Givens(BandCells(board_, b));
  const Lanes columns = Unfold(Fold(givens[0] | givens[1] | givens[2]));
  for (int b = 0; b < 3; ++b) {
    const std::uint32_t open = band::kAll & ~OrAll(givens[b]);
    s.places[b] = givens[b] | (Splat(open) & ~RowsAndBlocks(givens[b]) & ~columns & kDigits);
    s.open[b] = open;
  }
  s.dirty = 7 | kStacks;
  return Propagate(s);
}

// Inline: the driver asks for every open cell of the last few.
inline unsigned LaneEngine::Candidates(const State& s, int cell) {
  return NonZero(s.places[cell / 27] & Splat(1u << (cell % 27)));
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
// pointing and claiming candidates and turns a block's last place into a row's only place. A row or
// a column left with one open place gets the digit, and so does a cell left with one digit; the
// digit then leaves the rest of the cell's row, block and column. And again, until the bands are
// still.
bool LaneEngine::Sweep(State& s, int dirty) {
  Lanes f[3] = {s.places[0], s.places[1], s.places[2]};
  std::uint32_t open[3] = {s.open[0], s.open[1], s.open[2]};
  // The triads of each band as they stand.
  Lanes filtered[3] = {Triads(f[0]), Triads(f[1]), Triads(f[2])};
  unsigned filter = static_cast<unsigned>(dirty) & 7;
  bool changed = false;
  while (true) {
    // Band by band, with b known at each step, so that the bands stay in registers.
    for (int b = 0; b < 3; ++b) {
      if (!(filter >> b & 1)) continue;
      const Lanes triads = Permutable(filtered[b]);
      const Lanes kept = f[b] & (triads | triads << 1 | triads << 2);
      if (NonZero(reinterpret_cast<Lanes>(kept == 0) & kDigits)) return false;
      changed |= NonZero(kept ^ f[b]) != 0;
      f[b] = kept;
      filtered[b] = triads;
    }
    filter = 0;
    // Singles need no new filter: one that a filter would have stopped (two rows left in one
    // block) empties a row, which the next filter finds.
    // The columns where a digit has one place left, in all three bands.
    const Lanes many = FoldTwice(f[0]) | FoldTwice(f[1]) | FoldTwice(f[2]) |
                       Majority(Fold(f[0]), Fold(f[1]), Fold(f[2]));
    const Lanes alone = Unfold(~many & 0x1FF);
    Lanes solved[3];
    for (int b = 0; b < 3; ++b) {
      std::uint32_t once, twice;
      CountLanes(f[b], once, twice);
      // A cell without a digit, or a solved one with two.
      if ((band::kAll & ~once) || (twice & ~open[b])) return false;
      solved[b] = (RowSingles(f[b], filtered[b]) | (f[b] & (Splat(~twice) | alone))) & open[b];
    }
    if (!NonZero(solved[0] | solved[1] | solved[2])) break;
    changed = true;
    Lanes columns[3];
    for (int b = 0; b < 3; ++b) {
      // Two digits solving one cell leave it with two, which the next round finds; one digit
      // solving two cells of a row or block leaves no completion.
      if (NonZero(Twice(solved[b]))) return false;
      const std::uint32_t cells = OrAll(solved[b]);
      open[b] &= ~cells;
      f[b] &= (~Splat(cells) | solved[b]) & ~(RowsAndBlocks(solved[b]) & ~solved[b]);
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

// The columns of a stack, seen like the rows of a band: the three bands must take each digit in
// three different columns of the stack, so a (band, column) pair that no such permutation uses is
// dropped (a column left with one place is the sweep's).
// -1: a digit has no place left in a column; otherwise the number of bands changed.
int LaneEngine::StackStep(State& s) {
  const Lanes v = Fold(s.places[0]) | Fold(s.places[1]) << 9 | Fold(s.places[2]) << 18;
  const Lanes keep = StackPermutable(v);
  // Each band needs a column in each stack, and each column a band.
  const Lanes some = (keep | keep >> 1 | keep >> 2) & kTriadStarts;
  if (NonZero((some ^ kTriadStarts) & kDigits)) return -1;
  int changed = 0;
  if (NonZero(keep ^ v)) {
    for (int b = 0; b < 3; ++b) {
      const Lanes g = s.places[b] & Unfold(keep >> (9 * b) & 0x1FF);
      if (NonZero(g ^ s.places[b])) {
        s.places[b] = g;
        s.dirty |= 1u << b;
        ++changed;
      }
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
  // Each digit's cells go straight into its lane: stores read back as one vector would wait.
  __m512i clear[3] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
  int changed = 0;
  for (int d = 0; d < 9; ++d) {
    std::uint64_t x = inPlay[d] & ~certain[d] & work;
    if (!x) continue;
    std::uint32_t cells[3] = {};
    for (; x; x &= x - 1) {
      const int i = __builtin_ctzll(x);
      const bool drop = (c3 >> i) & 1;
      if (i < 32) {
        TriadCells(false, i % 3, i - i % 3, drop, cells);
      } else {
        TriadCells(true, (i - 32) / 9, (i - 32) % 9, drop, cells);
      }
      ++changed;
    }
    for (int b = 0; b < 3; ++b) {
      clear[b] = _mm512_mask_set1_epi32(clear[b], static_cast<__mmask16>(1u << d),
                                        static_cast<int>(cells[b]));
    }
  }
  for (int b = 0; b < 3; ++b) {
    const Lanes x = reinterpret_cast<Lanes>(clear[b]);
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
    if (Solved(s)) return true;
    int changed;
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

// ChooseBranch, with the configurations of all digits of three lines counted at once.
void LaneEngine::Choose(const State& s, Branch& branch) {
  const Lanes v = Fold(s.places[0]) | Fold(s.places[1]) << 9 | Fold(s.places[2]) << 18;
  const Lanes lines[2] = {BandIndex(Triads(s.places[0])) | BandIndex(Triads(s.places[1])) << 10 |
                              BandIndex(Triads(s.places[2])) << 20,
                          StackIndex(v, 0) | StackIndex(v, 1) << 10 | StackIndex(v, 2) << 20};
  const Lanes counts[2] = {Configurations(lines[0]), Configurations(lines[1])};
  // The sums of all digits' configurations, three lines to a lane as they are counted.
  const std::uint32_t totals[2] = {AddAll(counts[0]), AddAll(counts[1])};
  int best = -1;
  std::uint32_t bestTotal = ~0u;
  for (int k = 0; k < 6; ++k) {
    const int shift = 10 * (k % 3);
    // Some digit with two configurations or more.
    if (!NonZero(counts[k / 3] & 6u << shift)) continue;
    const std::uint32_t total = totals[k / 3] >> shift & 0x3FF;
    if (total < bestTotal) {
      best = k;
      bestTotal = total;
    }
  }
  const int shift = 10 * (best % 3);
  const Lanes n = counts[best / 3] >> shift & 7;
  int digit = -1;
  std::uint32_t fewest = 7;
  for (unsigned digits = NonZero(n & 6); digits; digits &= digits - 1) {
    const int d = __builtin_ctz(digits);
    if (n[d] < fewest) {
      digit = d;
      fewest = n[d];
    }
  }
  BranchOn(best, digit, lines[best / 3][digit] >> shift & 0x1FF, branch);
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

static_assert(Engine<LaneEngine>);

}  // namespace sudoku::engine::SUDOKU_BUILD

#include "solver/engine/wide_end.h"
