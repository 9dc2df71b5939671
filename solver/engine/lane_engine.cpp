// The lane engine: the rules of band.h with a band's nine digit bitboards as the lanes of one
// vector, so that each rule runs on all digits at once. It is built for processors with AVX-512
// (x86-64-v4), whose registers hold the sixteen lanes; search.cpp checks for these features before
// it runs this build's BandSearch. The rules but the sweep are lane_rules.h's.
#define SUDOKU_BUILD x86_64_v4
#define SUDOKU_TARGET "avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx2,fma,bmi,bmi2,popcnt"

#include <immintrin.h>

#include "solver/engine/wide_begin.h"

// Inside the target from here on.
#include "solver/engine/concept.h"
#include "solver/engine/driver.h"
#include "solver/engine/lane_rules.h"

namespace sudoku::engine::SUDOKU_BUILD {
namespace {

// Sixteen 32-bit lanes: lane d holds digit d + 1, lanes 9 to 15 stay 0.
using Zmm = std::uint32_t __attribute__((vector_size(64)));

struct alignas(64) TLaneState {
  Zmm places[3];          // per band: the cells where each digit stands or may still stand
  std::uint32_t open[3];  // cells not yet solved
  std::uint32_t dirty;    // bit b: band b changed since its sweep; kStacks: the stack step is due
};

constexpr Zmm kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr Zmm kDigits = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, 0, 0, 0, 0, 0};

inline std::uint32_t OrAll(Zmm x) {
  x |= __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  x |= __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
  x |= __builtin_shufflevector(x, x, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
  x |= __builtin_shufflevector(x, x, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0);
  return x[0];
}

// Bits set in at least one lane, and in at least two.
inline void CountLanes(Zmm x, std::uint32_t& once, std::uint32_t& twice) {
  Zmm y = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  Zmm t = x & y;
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

// One zmm register per band, all nine digits in it.
struct LaneLayout {
  using State = TLaneState;
  using Lanes = Zmm;

  static Lanes Load(const State& s, int b) { return s.places[b]; }
  static void Store(State& s, int b, Lanes x) { s.places[b] = x; }

  static Lanes Splat(std::uint32_t x) { return Lanes{} + x; }
  static Lanes Digits(std::uint32_t x) { return Splat(x) & kDigits; }
  static Lanes Lane(int d) {
    return reinterpret_cast<Lanes>(kIota == static_cast<std::uint32_t>(d));
  }
  static std::uint32_t Get(const Lanes& x, int d) { return x[d]; }
  static unsigned NonZero(Lanes x) {
    const __m512i v = reinterpret_cast<__m512i>(x);
    return _mm512_test_epi32_mask(v, v);
  }
  static bool Any(Lanes x) { return NonZero(x) != 0; }

  static std::uint32_t AddAll(Lanes x) {
    x += __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    x += __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
    x += __builtin_shufflevector(x, x, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
    x += __builtin_shufflevector(x, x, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0);
    return x[0];
  }

  static void Widen(Lanes low, Lanes high, std::uint64_t (&out)[9]) {
    for (int d = 0; d < 9; ++d) out[d] = low[d] | std::uint64_t{high[d]} << 32;
  }

  static constexpr int kSlots = 16;
  static Lanes FromArray(const std::uint32_t (&a)[kSlots]) {
    Lanes x;
    __builtin_memcpy(&x, a, sizeof x);
    return x;
  }

  static bool Sweep(State& s, int dirty);
};

// Every digit of band b keeps only the triads that a row-to-block permutation can use: this drops
// pointing and claiming candidates and turns a block's last place into a row's only place. A row or
// a column left with one open place gets the digit, and so does a cell left with one digit; the
// digit then leaves the rest of the cell's row, block and column. And again, until the bands are
// still.
bool LaneLayout::Sweep(State& s, int dirty) {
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

using LaneEngine = TLaneEngine<LaneLayout>;
static_assert(Engine<LaneEngine>);

}  // namespace

TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<LaneEngine>::Search(board, sink, limits);
}

}  // namespace sudoku::engine::SUDOKU_BUILD

#include "solver/engine/wide_end.h"
