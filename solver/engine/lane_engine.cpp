// The lane engine: the rules of band.h with a band's nine digit bitboards as the lanes of one
// vector, so that each rule runs on all digits at once. It is built for processors with AVX-512
// (x86-64-v4), whose registers hold the sixteen lanes; search.cpp checks for these features before
// it runs this build's BandSearch. The rules but the sweep are lane_rules.h's.
#if defined(__x86_64__)
#define SUDOKU_BUILD x86_64_v4
#define SUDOKU_TARGET "avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx2,fma,bmi,bmi2,popcnt"

#include <immintrin.h>

#include "solver/engine/wide_begin.h"

// Inside the target from here on.
#include "solver/engine/basic_lanes.h"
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

// Band b's 27 cells as bytes. A masked load reads nothing past the band, nor past the board's end.
inline __m256i BandCells(const TBoard& board, int b) {
  return _mm256_maskz_loadu_epi8(band::kAll, board.data() + 27 * b);
}

// The cells of a band where each digit is given, a band's 27 cells compared with each digit. Each
// mask goes straight into its lane: nine stores read back as one vector would wait for the stores.
inline Zmm GivensOf(__m256i cells) {
  __m512i x = _mm512_setzero_si512();
  for (int d = 0; d < 9; ++d) {
    const __mmask32 m = _mm256_cmpeq_epi8_mask(cells, _mm256_set1_epi8(static_cast<char>(d + 1)));
    x = _mm512_mask_set1_epi32(x, static_cast<__mmask16>(1u << d), static_cast<int>(m));
  }
  return reinterpret_cast<Zmm>(x);
}

constexpr Zmm kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr Zmm kFirstOfHalf = {~0u, 0, 0, 0, 0, 0, 0, 0, ~0u, 0, 0, 0, 0, 0, 0, 0};
constexpr Zmm kDigits = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, 0, 0, 0, 0, 0};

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

  // The last two steps of each sum over the lanes shuffle within 128-bit lanes, a cycle each
  // where a shuffle across them takes three.
  static std::uint32_t AddAll(Lanes x) {
    x += __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    x += __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
    x += __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    x += __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    return x[0];
  }

  static void Widen(Lanes low, Lanes high, std::uint64_t (&out)[9]) {
    for (int d = 0; d < 9; ++d) out[d] = low[d] | std::uint64_t{high[d]} << 32;
  }

  // The tally's counts of three and four digits over the nine lanes, as sums: digits 1-8 of low
  // in lanes 0-7 and of high in lanes 8-15, added in pairs by halves, digit 9 at the first step.
  static void Tally(Lanes low, Lanes high, Lanes lowCertain, Lanes highCertain, TTriadTally& t) {
    Count(low, high, t.p3, t.p4);
    Count(lowCertain, highCertain, t.c3, t.c4);
  }
  static void Count(Lanes low, Lanes high, std::uint64_t& three, std::uint64_t& four) {
    const Lanes x =
        __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const Lanes ninth = __builtin_shufflevector(low, high, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26,
                                                27, 28, 29, 30, 31) &
                        kFirstOfHalf;
    const Lanes y =
        __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11);
    // Sums of pairs in two bits; the ninth digit joins the first pair, which it cannot carry
    // past 3 (where s0 is set, x & y is not).
    const Lanes s0 = x ^ y, a0 = s0 ^ ninth, a1 = (x & y) | (s0 & ninth);
    const Lanes b0 =
        __builtin_shufflevector(a0, a0, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    const Lanes b1 =
        __builtin_shufflevector(a1, a1, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    const Lanes c = a0 & b0;
    const Lanes d0 = a0 ^ b0, d1 = a1 ^ b1 ^ c, d2 = (a1 & b1) | (c & (a1 | b1));
    const Lanes e0 =
        __builtin_shufflevector(d0, d0, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const Lanes e1 =
        __builtin_shufflevector(d1, d1, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const Lanes e2 =
        __builtin_shufflevector(d2, d2, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const Lanes c0 = d0 & e0, r0 = d0 ^ e0, r1 = d1 ^ e1 ^ c0;
    const Lanes c1 = (d1 & e1) | (c0 & (d1 | e1));
    // Four or more: bit 2 or 3 of the sum, that is d2, e2 or a carry into them.
    const Lanes many = d2 | e2 | c1;
    const Lanes some = many | (r1 & r0);
    four = many[0] | std::uint64_t{many[8]} << 32;
    three = some[0] | std::uint64_t{some[8]} << 32;
  }
  static Lanes Givens(const TBoard& board, int b) { return GivensOf(BandCells(board, b)); }
  static Lanes WithLane(Lanes x, int d, std::uint32_t v) {
    return reinterpret_cast<Lanes>(_mm512_mask_set1_epi32(
        reinterpret_cast<__m512i>(x), static_cast<__mmask16>(1u << d), static_cast<int>(v)));
  }

  // pext, fast on the processors with AVX-512 (not on some with AVX2 only).
  static std::uint32_t Extract(std::uint32_t x, std::uint32_t mask) { return _pext_u32(x, mask); }

  static constexpr int kSlots = 16;
  static Lanes FromArray(const std::uint32_t (&a)[kSlots]) {
    Lanes x;
    __builtin_memcpy(&x, a, sizeof x);
    return x;
  }

  // One test under a mask of the digits' lanes, where the compare, its vector and the and took
  // three more instructions before the test.
  static bool AnyZero(Lanes x) {
    const __m512i v = reinterpret_cast<__m512i>(x);
    return _mm512_mask_testn_epi32_mask(0x1FF, v, v) != 0;
  }
  // Bits set in at least one lane, and in at least two.
  static void CountLanes(Lanes x, std::uint32_t& once, std::uint32_t& twice) {
    Lanes y = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    Lanes t = x & y;
    x |= y;
    y = __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
    t |= __builtin_shufflevector(t, t, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3) | (x & y);
    x |= y;
    y = __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    t |= __builtin_shufflevector(t, t, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13) |
         (x & y);
    x |= y;
    once = x[0] | x[1];
    twice = t[0] | t[1] | (x[0] & x[1]);
  }
  static std::uint32_t OrAll(Lanes x) {
    x |= __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    x |= __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
    x |= __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    x |= __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    return x[0];
  }
};

}  // namespace

// A test and a masked move, where GCC compares, blends and ands.
template <>
inline Zmm Whole(Zmm x, std::uint32_t unit) {
  const __m512i mask = _mm512_set1_epi32(static_cast<int>(unit));
  return reinterpret_cast<Zmm>(
      _mm512_maskz_mov_epi32(_mm512_test_epi32_mask(reinterpret_cast<__m512i>(x), mask), mask));
}

// The six units as masked ors into one vector: a test and an or for each, where Whole's ors
// would add five more.
template <>
inline Zmm RowsAndBlocks(Zmm x) {
  const __m512i v = reinterpret_cast<__m512i>(x);
  __m512i all = _mm512_setzero_si512();
  for (const std::uint32_t unit : {kRow0, kRow1, kRow2, kBox0, kBox1, kBox2}) {
    const __m512i mask = _mm512_set1_epi32(static_cast<int>(unit));
    all = _mm512_mask_or_epi32(all, _mm512_test_epi32_mask(v, mask), all, mask);
  }
  return reinterpret_cast<Zmm>(all);
}

namespace {

using LaneEngine = TLaneEngine<LaneLayout>;
static_assert(Engine<LaneEngine>);

// The basic technique in the same registers.
struct BasicLayout : LaneLayout {
  using V = Zmm;
  // Mask registers, where GCC would compare into one and blend a vector out of it.
  using Mask = __mmask16;
  static Mask Any(V a, V b) { return _mm512_test_epi32_mask(M(a), M(b)); }
  static Mask None(V a, V b) { return _mm512_testn_epi32_mask(M(a), M(b)); }
  static Mask And(Mask m, Mask n) { return static_cast<Mask>(m & n); }
  static V Keep(Mask m, V x) { return reinterpret_cast<V>(_mm512_maskz_mov_epi32(m, M(x))); }
  static V Drop(Mask m, V x) {
    return reinterpret_cast<V>(_mm512_maskz_mov_epi32(static_cast<Mask>(~m), M(x)));
  }
  static __m512i M(V x) { return reinterpret_cast<__m512i>(x); }
  static V LoadLanes(const std::uint32_t (&a)[kSlots]) { return FromArray(a); }
  static void StoreLanes(std::uint32_t (&a)[16], V x) { __builtin_memcpy(a, &x, sizeof x); }
  // Each digit's word read straight into a mask register, and its byte moved in under it.
  static void ValueBytes(const std::uint32_t (&a)[16], std::uint8_t (&bytes)[32]) {
    __m256i x = _mm256_setzero_si256();
    for (int d = 0; d < 9; ++d) {
      x = _mm256_mask_mov_epi8(x, _cvtu32_mask32(a[d]), _mm256_set1_epi8(static_cast<char>(d + 1)));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), x);
  }
};

}  // namespace

// The same answer as the portable check in search.cpp, in some fifty vector instructions instead
// of a few for each of the 81 cells: it runs before every search, however short.
bool Plain(const TBoard& board) {
  Zmm givens[3];
  unsigned bad = 0;
  for (int b = 0; b < 3; ++b) {
    const __m256i cells = BandCells(board, b);
    bad |= _mm256_cmpgt_epu8_mask(cells, _mm256_set1_epi8(9));
    givens[b] = GivensOf(cells);
    bad |= LaneLayout::NonZero(Twice(givens[b]));
  }
  const Zmm f0 = Fold(givens[0]), f1 = Fold(givens[1]), f2 = Fold(givens[2]);
  bad |= LaneLayout::NonZero(Majority(f0, f1, f2));
  return bad == 0;
}

TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<LaneEngine>::Search(board, sink, limits);
}

int BasicPasses(TBasicState& state, TPlacementListener* listener, int most) {
  return basic::TBasicLanes<BasicLayout>(state).Run(listener, most);
}

}  // namespace sudoku::engine::SUDOKU_BUILD

#include "solver/engine/wide_end.h"
#endif
