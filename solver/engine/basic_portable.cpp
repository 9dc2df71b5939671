// The basic technique's passes for the portable build: basic_lanes.h over 128-bit vectors, which
// every x86-64 (SSE2) and every 64-bit ARM (NEON) has, a band's digits 1-4 and 5-8 in two of them
// and digit 9 beside them. Twice as fast as the same passes a digit at a time in 32-bit words.
#include <cstdint>

#include "solver/engine/basic_lanes.h"
#include "solver/engine/searches.h"

namespace sudoku::engine::portable {
namespace {

using Vec = std::uint32_t __attribute__((vector_size(16)));

// A band's nine digit words: lanes of low for digits 1-4, of high for 5-8, nine for digit 9.
struct Quads {
  Vec low, high;
  std::uint32_t nine;
};

#define SUDOKU_QUADS_OP(op)                                      \
  inline Quads operator op(Quads a, Quads b) {                   \
    return {a.low op b.low, a.high op b.high, a.nine op b.nine}; \
  }
#define SUDOKU_QUADS_SCALAR_OP(op)                     \
  inline Quads operator op(Quads a, std::uint32_t x) { \
    return {a.low op x, a.high op x, a.nine op x};     \
  }
SUDOKU_QUADS_OP(&)
SUDOKU_QUADS_OP(|)
SUDOKU_QUADS_OP(+)
SUDOKU_QUADS_OP(-)
SUDOKU_QUADS_SCALAR_OP(&)
SUDOKU_QUADS_SCALAR_OP(|)
SUDOKU_QUADS_SCALAR_OP(-)
#undef SUDOKU_QUADS_SCALAR_OP
#undef SUDOKU_QUADS_OP
inline Quads operator~(Quads a) {
  return {~a.low, ~a.high, ~a.nine};
}
inline Quads operator<<(Quads a, int n) {
  return {a.low << n, a.high << n, a.nine << n};
}
inline Quads operator>>(Quads a, int n) {
  return {a.low >> n, a.high >> n, a.nine >> n};
}
inline Quads& operator|=(Quads& a, Quads b) {
  return a = a | b;
}
inline Quads& operator+=(Quads& a, Quads b) {
  return a = a + b;
}

inline Vec Pairwise(Vec x) {
  return __builtin_shufflevector(x, x, 1, 0, 3, 2);
}
inline Vec Halves(Vec x) {
  return __builtin_shufflevector(x, x, 2, 3, 0, 1);
}

struct Layout {
  using V = Quads;
  static V Splat(std::uint32_t x) { return {Vec{} + x, Vec{} + x, x}; }
  static V Digits(std::uint32_t x) { return Splat(x); }
  static unsigned NonZero(V x) {
    unsigned bits = x.nine != 0 ? 1u << 8 : 0u;
    for (int d = 0; d < 4; ++d) {
      bits |= unsigned{x.low[d] != 0} << d | unsigned{x.high[d] != 0} << (d + 4);
    }
    return bits;
  }
  // Lanes all ones or all 0.
  using Mask = Quads;
  static Mask Any(V a, V b) {
    const V x = a & b;
    return {reinterpret_cast<Vec>(x.low != 0u), reinterpret_cast<Vec>(x.high != 0u),
            x.nine != 0 ? ~0u : 0u};
  }
  static Mask None(V a, V b) {
    const V x = a & b;
    return {reinterpret_cast<Vec>(x.low == 0u), reinterpret_cast<Vec>(x.high == 0u),
            x.nine == 0 ? ~0u : 0u};
  }
  static Mask And(Mask m, Mask n) { return m & n; }
  static V Keep(Mask m, V x) { return m & x; }
  static V Drop(Mask m, V x) { return ~m & x; }
  static void CountLanes(V x, std::uint32_t& once, std::uint32_t& twice) {
    Vec t = x.low & x.high;
    Vec o = x.low | x.high;
    Vec y = Halves(o);
    t = t | Halves(t) | (o & y);
    o |= y;
    y = Pairwise(o);
    t = t | Pairwise(t) | (o & y);
    o |= y;
    once = o[0] | x.nine;
    twice = t[0] | (o[0] & x.nine);
  }
  static std::uint32_t AddAll(V x) {
    Vec s = x.low + x.high;
    s += Halves(s);
    s += Pairwise(s);
    return s[0] + x.nine;
  }
  static V LoadLanes(const std::uint32_t (&a)[16]) {
    V x;
    __builtin_memcpy(&x.low, a, sizeof x.low);
    __builtin_memcpy(&x.high, a + 4, sizeof x.high);
    x.nine = a[8];
    return x;
  }
  static void StoreLanes(std::uint32_t (&a)[16], V x) {
    __builtin_memcpy(a, &x.low, sizeof x.low);
    __builtin_memcpy(a + 4, &x.high, sizeof x.high);
    a[8] = x.nine;
  }
};

}  // namespace

int BasicPasses(TBasicState& state, TPlacementListener* listener, int most) {
  return basic::TBasicLanes<Layout>(state).Run(listener, most);
}

}  // namespace sudoku::engine::portable
