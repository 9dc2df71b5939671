// The lane engine's rules (lane_rules.h) for processors with AVX2 but not AVX-512 (x86-64-v3);
// search.cpp checks for these features before it runs this build's BandSearch. A 256-bit register
// holds eight 32-bit band bitboards, so a band's digits 1-8 are its lanes and digit 9 is kept
// beside them in a general-purpose register (Split). The sweep, most of the work, is this file's
// own: it takes digit 9 of all three bands as the lanes of one 128-bit register, so that each step
// costs one vector operation per band and one for the three ninth digits. The shared sweep over
// Split runs a quarter more instructions, and measured from a few percent faster to several
// slower depending on the machine's load.
#if defined(__x86_64__)
#define SUDOKU_BUILD x86_64_v3
#define SUDOKU_TARGET "avx2,avx,fma,bmi,bmi2,popcnt"

#include <immintrin.h>

#include "solver/engine/wide_begin.h"
// Inside the target from here on.
#include "solver/engine/basic_lanes.h"
#include "solver/engine/concept.h"
#include "solver/engine/driver.h"
#include "solver/engine/lane_rules.h"

namespace sudoku::engine::SUDOKU_BUILD {
namespace {

using Vec = std::uint32_t __attribute__((vector_size(32)));

// A band's nine digit bitboards: lane d of v holds digit d + 1 (d < 8), s holds digit 9.
struct Split {
  Vec v;
  std::uint32_t s;
};

inline Split operator&(Split a, Split b) {
  return {a.v & b.v, a.s & b.s};
}
inline Split operator|(Split a, Split b) {
  return {a.v | b.v, a.s | b.s};
}
inline Split operator^(Split a, Split b) {
  return {a.v ^ b.v, a.s ^ b.s};
}
inline Split operator+(Split a, Split b) {
  return {a.v + b.v, a.s + b.s};
}
inline Split operator-(Split a, Split b) {
  return {a.v - b.v, a.s - b.s};
}
inline Split operator~(Split a) {
  return {~a.v, ~a.s};
}
inline Split operator<<(Split a, int n) {
  return {a.v << n, a.s << n};
}
inline Split operator>>(Split a, int n) {
  return {a.v >> n, a.s >> n};
}
inline Split operator&(Split a, std::uint32_t x) {
  return {a.v & x, a.s & x};
}
inline Split operator|(Split a, std::uint32_t x) {
  return {a.v | x, a.s | x};
}
inline Split operator-(Split a, std::uint32_t x) {
  return {a.v - x, a.s - x};
}
inline Split& operator|=(Split& a, Split b) {
  return a = a | b;
}
inline Split& operator+=(Split& a, Split b) {
  return a = a + b;
}

inline constexpr Vec kIota = {0, 1, 2, 3, 4, 5, 6, 7};

inline __m256i M(Vec v) {
  return reinterpret_cast<__m256i>(v);
}

// Digit 9 of the three bands, band b in lane b; lane 3 stays 0.
using Nine = std::uint32_t __attribute__((vector_size(16)));

inline __m128i M(Nine v) {
  return reinterpret_cast<__m128i>(v);
}

// Lane b of x, for the bands after b and the band after those.
inline Nine Next(Nine x) {
  return __builtin_shufflevector(x, x, 1, 2, 0, 3);
}
inline Nine After(Nine x) {
  return __builtin_shufflevector(x, x, 2, 0, 1, 3);
}

// Bit b: lane b of x is 0 (b < 3).
inline unsigned ZeroLanes(Nine x) {
  return static_cast<unsigned>(
             _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(M(x), _mm_setzero_si128())))) &
         7;
}

inline bool AnyZero(Vec x) {
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(M(x), _mm256_setzero_si256())) != 0;
}
inline bool Any(Vec x) {
  return !_mm256_testz_si256(M(x), M(x));
}

// The digit-wise OR and "two or more" of digits 1-8; digit 9 joins afterwards.
inline void CountLanes(Vec x, std::uint32_t& once, std::uint32_t& twice) {
  Vec o = x;
  Vec y = __builtin_shufflevector(o, o, 4, 5, 6, 7, 0, 1, 2, 3);
  Vec t = o & y;
  o |= y;
  y = __builtin_shufflevector(o, o, 2, 3, 0, 1, 2, 3, 0, 1);
  t |= __builtin_shufflevector(t, t, 2, 3, 0, 1, 2, 3, 0, 1) | (o & y);
  o |= y;
  once = o[0] | o[1];
  twice = t[0] | t[1] | (o[0] & o[1]);
}

inline std::uint32_t OrAll(Vec x) {
  Vec y = x | __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3);
  y |= __builtin_shufflevector(y, y, 2, 3, 0, 1, 2, 3, 0, 1);
  y |= __builtin_shufflevector(y, y, 1, 0, 1, 0, 1, 0, 1, 0);
  return y[0];
}

}  // namespace

// The rules' masks from memory (kVectorMaskLanes), where GCC 12 takes them as operands: with
// constants it sees, it rebuilds each from a general-purpose register at every use once the 16
// registers run short, three instructions on the sweep's busiest port.
inline int VectorMask(std::uint32_t c) {
  for (int i = 0; i < kVectorMaskCount; ++i) {
    if (band::kVectorMasks[i] == c) return i;
  }
  return -1;
}
template <class V>
inline V LoadedMask(std::uint32_t c) {
  const int i = VectorMask(c);
  if (i < 0) return V{} + c;
  V v;
  __builtin_memcpy(&v, &kVectorMaskLanes.rows[i], sizeof v);
  return v;
}
template <>
struct TMask<Vec> {
  static Vec Of(std::uint32_t c) { return LoadedMask<Vec>(c); }
};
template <>
struct TMask<Nine> {
  static Nine Of(std::uint32_t c) { return LoadedMask<Nine>(c); }
};

namespace {

// Whole rows and blocks (lane_rules.h), for digit 9 too.
inline Split Whole(Split x, std::uint32_t unit) {
  return {sudoku::engine::SUDOKU_BUILD::Whole(x.v, unit), (x.s & unit) != 0 ? unit : 0u};
}

// Digits 1-8 of each band in a vector, digit 9 beside them.
struct alignas(32) TAvx2State {
  Vec places[3];          // [band]: lane d, the cells where digit d + 1 stands or may stand
  std::uint32_t nine[3];  // [band]: the same for digit 9
  std::uint32_t open[3];  // cells not yet solved
  std::uint32_t dirty;    // bit b: band b changed since its sweep; kStacks: the stack step is due
};

template <bool kColumns>
bool SweepBands(TAvx2State& s, int dirty);

// A ymm register per band for digits 1-8, digit 9 in a general-purpose one.
struct Avx2Layout {
  using State = TAvx2State;
  using Lanes = Split;

  static Lanes Load(const State& s, int b) { return {s.places[b], s.nine[b]}; }
  static void Store(State& s, int b, Lanes x) {
    s.places[b] = x.v;
    s.nine[b] = x.s;
  }

  static Lanes Splat(std::uint32_t x) { return {Vec{} + x, x}; }
  static Lanes Digits(std::uint32_t x) { return Splat(x); }
  static Lanes Lane(int d) {
    return {reinterpret_cast<Vec>(kIota == static_cast<std::uint32_t>(d)), d == 8 ? ~0u : 0u};
  }
  static std::uint32_t Get(const Lanes& x, int d) { return d < 8 ? x.v[d] : x.s; }

  static unsigned NonZero(Lanes x) {
    const unsigned zero = static_cast<unsigned>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_cmpeq_epi32(M(x.v), _mm256_setzero_si256()))));
    return (~zero & 0xFF) | unsigned{x.s != 0} << 8;
  }
  static bool Any(Lanes x) { return !_mm256_testz_si256(M(x.v), M(x.v)) || x.s != 0; }

  static std::uint32_t AddAll(Lanes x) {
    Vec y = x.v + __builtin_shufflevector(x.v, x.v, 4, 5, 6, 7, 0, 1, 2, 3);
    y += __builtin_shufflevector(y, y, 2, 3, 0, 1, 2, 3, 0, 1);
    y += __builtin_shufflevector(y, y, 1, 0, 1, 0, 1, 0, 1, 0);
    return y[0] + x.s;
  }

  static void Widen(Lanes low, Lanes high, std::uint64_t (&out)[9]) {
    const __m256i a = _mm256_unpacklo_epi32(M(low.v), M(high.v));  // digits 0, 1, 4, 5
    const __m256i b = _mm256_unpackhi_epi32(M(low.v), M(high.v));  // digits 2, 3, 6, 7
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + 4), _mm256_permute2x128_si256(a, b, 0x31));
    out[8] = low.s | std::uint64_t{high.s} << 32;
  }

  // Each digit's givens in band b: its 27 cells compared with each digit at once.
  static Lanes Givens(const TBoard& board, int b) { return GivensOf(BandCells(board, b)); }
  // Band b's 27 cells as bytes, 0 beyond: a copy, since a load would read past the board's end.
  static __m256i BandCells(const TBoard& board, int b) {
    alignas(32) std::int8_t cells[32] = {};
    __builtin_memcpy(cells, board.data() + 27 * b, 27);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(cells));
  }
  static Lanes GivensOf(__m256i x) {
    std::uint32_t digits[9];
    for (int d = 0; d < 9; ++d) {
      digits[d] = static_cast<std::uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(d + 1)))));
    }
    return FromArray(digits);
  }
  static std::uint32_t OrAll(Lanes x) { return sudoku::engine::SUDOKU_BUILD::OrAll(x.v) | x.s; }

  static constexpr int kSlots = 9;
  static Lanes FromArray(const std::uint32_t (&a)[kSlots]) {
    Lanes x;
    __builtin_memcpy(&x.v, a, sizeof x.v);
    x.s = a[8];
    return x;
  }

  template <bool kColumns>
  static bool Sweep(State& s, int dirty) {
    return SweepBands<kColumns>(s, dirty);
  }
};

// As the lane engine's sweep: every digit of band b keeps only the triads that a row-to-block
// permutation can use; a row or a column left with one open place gets the digit, and so does a
// cell left with one digit; the digit then leaves the rest of the cell's row, block and column.
// And again, until the bands are still. Digits 1-8 go band by band, digit 9 of all three bands at
// once in one register (g), where another band is another lane.
template <bool kColumns>
bool SweepBands(TAvx2State& s, int dirty) {
  Vec f[3] = {s.places[0], s.places[1], s.places[2]};
  Nine g = {s.nine[0], s.nine[1], s.nine[2], 0};
  std::uint32_t open[3] = {s.open[0], s.open[1], s.open[2]};
  Vec filtered[3] = {Triads(f[0]), Triads(f[1]), Triads(f[2])};
  Nine filtered9 = Triads(g);
  unsigned filter = static_cast<unsigned>(dirty) & 7;
  // Bands changed since their singles were last looked for (at the start, the dirty ones: the
  // others were still when their last sweep ended). Another band can have found no contradiction
  // and no single since, but for column singles, which the other bands' columns make.
  unsigned fresh = filter;
  bool changed = false, solving = false;
  constexpr Nine kBandBits = {1, 2, 4, 0};
  while (true) {
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (!(filter >> b & 1)) continue;
      const Vec triads = Permutable(filtered[b]);
      const Vec kept = f[b] & TriadSpans(triads);
      if (AnyZero(kept)) return false;
      changed |= Any(kept ^ f[b]);
      f[b] = kept;
      filtered[b] = triads;
    }
    if (filter) {
      const Nine mask = reinterpret_cast<Nine>((kBandBits & filter) != 0);
      const Nine triads = Permutable(filtered9);
      const Nine kept = (g & TriadSpans(triads) & mask) | (g & ~mask);
      if (ZeroLanes(kept) & filter) return false;
      changed |= ZeroLanes(kept ^ g) != 7;
      g = kept;
      filtered9 = (triads & mask) | (filtered9 & ~mask);
    }
    filter = 0;
    const Vec many = FoldTwice(f[0]) | FoldTwice(f[1]) | FoldTwice(f[2]) |
                     Majority(Fold(f[0]), Fold(f[1]), Fold(f[2]));
    const Vec alone = Unfold(~many & Mask<Vec>(0x1FF));
    const Nine folded9 = Fold(g), twice9 = FoldTwice(g);
    const Nine many9 =
        twice9 | Next(twice9) | After(twice9) | Majority(folded9, Next(folded9), After(folded9));
    const Nine alone9 = Unfold(~many9 & Mask<Nine>(0x1FF));
    if (kColumns && (Any((Fold(f[0]) | Fold(f[1]) | Fold(f[2])) ^ Mask<Vec>(0x1FF)) ||
                     (folded9[0] | folded9[1] | folded9[2]) != 0x1FF)) {
      return false;
    }
    Vec solved[3];
    std::uint32_t twice[3];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (!(fresh >> b & 1)) {
        twice[b] = ~0u;
        solved[b] = f[b] & alone & open[b];
        continue;
      }
      std::uint32_t once;
      CountLanes(f[b], once, twice[b]);
      const std::uint32_t nine = g[b];
      twice[b] |= once & nine;
      once |= nine;
      if ((band::kAll & ~once) || (twice[b] & ~open[b])) return false;
      solved[b] = (RowSingles(f[b]) | (f[b] & (alone | ~twice[b]))) & open[b];
    }
    const Nine solved9 =
        (RowSingles(g) | (g & (alone9 | ~Nine{twice[0], twice[1], twice[2], ~0u}))) &
        Nine{open[0], open[1], open[2], 0};
    if (!Any(solved[0] | solved[1] | solved[2]) && ZeroLanes(solved9) == 7) break;
    changed = solving = true;
    // One digit solving two cells of a row or block leaves no completion: found once the bands
    // are still (below), as in the lane engine's sweep.
    Vec columns[3] = {};
    std::uint32_t cells[3];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      // Most rounds solve cells in one or two bands: the others only lose columns.
      cells[b] = solved9[b];
      if (Any(solved[b])) {
        cells[b] |= OrAll(solved[b]);
        f[b] &= (~cells[b] | solved[b]) & ~(RowsAndBlocks(solved[b]) & ~solved[b]);
        columns[b] = Unfold(Fold(solved[b]));
      } else {
        f[b] &= ~cells[b];
      }
      open[b] &= ~cells[b];
    }
    g &= (~Nine{cells[0], cells[1], cells[2], 0} | solved9) & ~(RowsAndBlocks(solved9) & ~solved9);
    const Nine columns9 = Unfold(Fold(solved9));
    const Nine others9 = g & (Next(columns9) | After(columns9));
    g ^= others9;
    fresh = ~ZeroLanes(others9) & 7;
    const Vec others[3] = {columns[1] | columns[2], columns[0] | columns[2],
                           columns[0] | columns[1]};
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (cells[b] || !_mm256_testz_si256(M(f[b]), M(others[b]))) fresh |= 1u << b;
      f[b] &= ~others[b];
    }
    const Nine now9 = Triads(g);
    filter = ~ZeroLanes(now9 ^ filtered9) & 7;
    filtered9 = now9;
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (!(fresh >> b & 1)) continue;
      const Vec now = Triads(f[b]);
      filter |= unsigned{Any(now ^ filtered[b])} << b;
      filtered[b] = now;
    }
  }
  if (solving) {
    // Every solved cell holds one digit now; two of them alike in a row or block cannot both
    // stand.
    const std::uint32_t closed[3] = {band::kAll & ~open[0], band::kAll & ~open[1],
                                     band::kAll & ~open[2]};
    if (ZeroLanes(Twice(g & Nine{closed[0], closed[1], closed[2], 0})) != 7) return false;
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (Any(Twice(f[b] & closed[b]))) return false;
    }
  }
#pragma GCC unroll 3
  for (int b = 0; b < 3; ++b) {
    s.places[b] = f[b];
    s.nine[b] = g[b];
    s.open[b] = open[b];
  }
  if (changed) s.dirty |= kStacks;
  return true;
}

using Avx2Engine = TLaneEngine<Avx2Layout>;
static_assert(Engine<Avx2Engine>);

// The basic technique in the engine's registers: digits 1-8 in a ymm register, digit 9 beside it.
struct BasicLayout : Avx2Layout {
  using V = Split;
  // Lanes all ones or all 0.
  using Mask = Split;
  static Mask Any(V a, V b) {
    const V x = a & b;
    return {reinterpret_cast<Vec>(x.v != 0u), x.s != 0 ? ~0u : 0u};
  }
  static Mask None(V a, V b) {
    const V x = a & b;
    return {reinterpret_cast<Vec>(x.v == 0u), x.s == 0 ? ~0u : 0u};
  }
  static Mask And(Mask m, Mask n) { return m & n; }
  static V Keep(Mask m, V x) { return m & x; }
  static V Drop(Mask m, V x) { return ~m & x; }
  static void CountLanes(V x, std::uint32_t& once, std::uint32_t& twice) {
    SUDOKU_BUILD::CountLanes(x.v, once, twice);
    twice |= once & x.s;
    once |= x.s;
  }
  static V LoadLanes(const std::uint32_t (&a)[16]) {
    V x;
    __builtin_memcpy(&x.v, a, sizeof x.v);
    x.s = a[8];
    return x;
  }
  static void StoreLanes(std::uint32_t (&a)[16], V x) {
    __builtin_memcpy(a, &x.v, sizeof x.v);
    a[8] = x.s;
  }
  // Byte i of each digit's word copied to bytes i of the vector, its own bit of it tested.
  static void ValueBytes(const std::uint32_t (&a)[16], std::uint8_t (&bytes)[32]) {
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                            2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    __m256i x = _mm256_setzero_si256();
    for (int d = 0; d < 9; ++d) {
      const __m256i word = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(a[d])), spread);
      const __m256i has = _mm256_cmpeq_epi8(_mm256_and_si256(word, bit), bit);
      x = _mm256_or_si256(x, _mm256_and_si256(has, _mm256_set1_epi8(static_cast<char>(d + 1))));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), x);
  }
};

}  // namespace

// The same answer as the portable check in search.cpp, in a few vector steps a band instead of a
// few for each of the 81 cells: it runs before every search, however short.
bool Plain(const TBoard& board) {
  Split givens[3];
  bool bad = false;
  for (int b = 0; b < 3; ++b) {
    const __m256i cells = Avx2Layout::BandCells(board, b);
    // A byte outside 0..9 (a negative one too, taken unsigned) is above its minimum with 9.
    const __m256i nine = _mm256_set1_epi8(9);
    bad |= _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(cells, nine), cells)) != -1;
    givens[b] = Avx2Layout::GivensOf(cells);
    bad |= Avx2Layout::Any(Twice(givens[b]));
  }
  bad |= Avx2Layout::Any(Majority(Fold(givens[0]), Fold(givens[1]), Fold(givens[2])));
  return !bad;
}

TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<Avx2Engine>::Search(board, sink, limits);
}

int BasicPasses(TBasicState& state, TPlacementListener* listener, int most) {
  return basic::TBasicLanes<BasicLayout>(state).Run(listener, most);
}

}  // namespace sudoku::engine::SUDOKU_BUILD

#include "solver/engine/wide_end.h"
#endif
