// The lane engine's rules (lane_rules.h) for processors with AVX2 but not AVX-512 (x86-64-v3);
// search.cpp checks for these features before it runs this build's BandSearch. A 256-bit register
// holds eight 32-bit band bitboards, so a band's digits 1-8 are its lanes and digit 9 stays beside
// them in a general-purpose register (Split). Taking digit 9 of the three bands as the lanes of one
// 128-bit register in the sweep measured some 4 % slower than this.
#define SUDOKU_BUILD x86_64_v3
#define SUDOKU_TARGET "avx2,avx,fma,bmi,bmi2,popcnt"

#include <immintrin.h>

#include "solver/engine/wide_begin.h"
// Inside the target from here on.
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
inline Split operator-(Split a, std::uint32_t x) {
  return {a.v - x, a.s - x};
}

inline constexpr Vec kIota = {0, 1, 2, 3, 4, 5, 6, 7};

inline __m256i M(Vec v) {
  return reinterpret_cast<__m256i>(v);
}

// Digits 1-8 of each band in a vector, digit 9 beside them.
struct alignas(32) TAvx2State {
  Vec places[3];          // [band]: lane d, the cells where digit d + 1 stands or may stand
  std::uint32_t nine[3];  // [band]: the same for digit 9
  std::uint32_t open[3];  // cells not yet solved
  std::uint32_t dirty;    // bit b: band b changed since its sweep; kStacks: the stack step is due
};

// RowsAndBlocks on a Split.
inline Split Whole(Split x, std::uint32_t unit) {
  return {reinterpret_cast<Vec>((x.v & unit) != 0) & unit, x.s & unit ? unit : 0u};
}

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

  static constexpr int kSlots = 9;
  static Lanes FromArray(const std::uint32_t (&a)[kSlots]) {
    Lanes x;
    __builtin_memcpy(&x.v, a, sizeof x.v);
    x.s = a[8];
    return x;
  }

  static bool AnyZero(Lanes x) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(M(x.v), _mm256_setzero_si256())) != 0 ||
           x.s == 0;
  }

  // Digits 1-8 folded in halves, then digit 9.
  static void CountLanes(Lanes x, std::uint32_t& once, std::uint32_t& twice) {
    Vec o = x.v;
    Vec y = __builtin_shufflevector(o, o, 4, 5, 6, 7, 0, 1, 2, 3);
    Vec t = o & y;
    o |= y;
    y = __builtin_shufflevector(o, o, 2, 3, 0, 1, 2, 3, 0, 1);
    t |= __builtin_shufflevector(t, t, 2, 3, 0, 1, 2, 3, 0, 1) | (o & y);
    o |= y;
    once = o[0] | o[1];
    twice = t[0] | t[1] | (o[0] & o[1]) | (once & x.s);
    once |= x.s;
  }

  static std::uint32_t OrAll(Lanes x) {
    Vec y = x.v | __builtin_shufflevector(x.v, x.v, 4, 5, 6, 7, 0, 1, 2, 3);
    y |= __builtin_shufflevector(y, y, 2, 3, 0, 1, 2, 3, 0, 1);
    y |= __builtin_shufflevector(y, y, 1, 0, 1, 0, 1, 0, 1, 0);
    return y[0] | x.s;
  }
};

using Avx2Engine = TLaneEngine<Avx2Layout>;
static_assert(Engine<Avx2Engine>);

}  // namespace

TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<Avx2Engine>::Search(board, sink, limits);
}

}  // namespace sudoku::engine::SUDOKU_BUILD

#include "solver/engine/wide_end.h"
