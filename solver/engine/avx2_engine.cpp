// The lane engine's rules for processors with AVX2 but not AVX-512 (x86-64-v3); search.cpp checks
// for these features before it runs this build's BandSearch. A 256-bit register holds eight 32-bit
// band bitboards, so a band's digits 1-8 are its lanes and digit 9 is kept beside them. The sweep,
// most of the work, takes digit 9 of all three bands as the lanes of one 128-bit register, so that
// each step costs one vector operation per band and one for the three ninth digits; the rarer
// steps take digit 9 band by band in a general-purpose register (Lanes).
#define SUDOKU_BUILD x86_64_v3
#define SUDOKU_TARGET "avx2,avx,fma,bmi,bmi2,popcnt"

#include <immintrin.h>

#include "solver/engine/wide_begin.h"
// Inside the target from here on.
#include "solver/engine/band.h"
#include "solver/engine/concept.h"
#include "solver/engine/driver.h"

namespace sudoku::engine::SUDOKU_BUILD {
namespace {

using Vec = std::uint32_t __attribute__((vector_size(32)));

// A band's nine digit bitboards: lane d of v holds digit d + 1 (d < 8), s holds digit 9.
struct Lanes {
  Vec v;
  std::uint32_t s;
};

inline Lanes operator&(Lanes a, Lanes b) {
  return {a.v & b.v, a.s & b.s};
}
inline Lanes operator|(Lanes a, Lanes b) {
  return {a.v | b.v, a.s | b.s};
}
inline Lanes operator^(Lanes a, Lanes b) {
  return {a.v ^ b.v, a.s ^ b.s};
}
inline Lanes operator+(Lanes a, Lanes b) {
  return {a.v + b.v, a.s + b.s};
}
inline Lanes operator-(Lanes a, Lanes b) {
  return {a.v - b.v, a.s - b.s};
}
inline Lanes operator~(Lanes a) {
  return {~a.v, ~a.s};
}
inline Lanes operator<<(Lanes a, int n) {
  return {a.v << n, a.s << n};
}
inline Lanes operator>>(Lanes a, int n) {
  return {a.v >> n, a.s >> n};
}
inline Lanes operator&(Lanes a, std::uint32_t x) {
  return {a.v & x, a.s & x};
}

inline Lanes Splat(std::uint32_t x) {
  return {Vec{} + x, x};
}

inline constexpr Vec kIota = {0, 1, 2, 3, 4, 5, 6, 7};

// All ones in digit d's lane.
inline Lanes Lane(int d) {
  return {reinterpret_cast<Vec>(kIota == static_cast<std::uint32_t>(d)), d == 8 ? ~0u : 0u};
}

inline std::uint32_t Get(const Lanes& x, int d) {
  return d < 8 ? x.v[d] : x.s;
}

inline __m256i M(Vec v) {
  return reinterpret_cast<__m256i>(v);
}

// The digits whose lane of x is not 0.
inline unsigned NonZero(Lanes x) {
  const unsigned zero = static_cast<unsigned>(
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(M(x.v), _mm256_setzero_si256()))));
  return (~zero & 0xFF) | unsigned{x.s != 0} << 8;
}

// Some lane of x is not 0.
inline bool Any(Lanes x) {
  return !_mm256_testz_si256(M(x.v), M(x.v)) || x.s != 0;
}

// The sum of all lanes.
inline std::uint32_t AddAll(Lanes x) {
  Vec y = x.v + __builtin_shufflevector(x.v, x.v, 4, 5, 6, 7, 0, 1, 2, 3);
  y += __builtin_shufflevector(y, y, 2, 3, 0, 1, 2, 3, 0, 1);
  y += __builtin_shufflevector(y, y, 1, 0, 1, 0, 1, 0, 1, 0);
  return y[0] + x.s;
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

// Bit patterns of a band: the first cell of each mini-row (9 * row + 3 * block), the first
// column, and the mini-rows of each block column.
constexpr std::uint32_t kTriadStarts = 0x1249249;
constexpr std::uint32_t kFirstColumn = 0x40201;
constexpr std::uint32_t kBlock0 = kFirstColumn, kBlock1 = kBlock0 << 3, kBlock2 = kBlock0 << 6;

template <class V>
inline V Majority(V a, V b, V c) {
  return (a & b) | (c & (a | b));
}

// Columns of a band where the digit may stand (bit c), and where it has two or more cells.
template <class V>
inline V Fold(V f) {
  return (f | f >> 9 | f >> 18) & 0x1FFu;
}
template <class V>
inline V FoldTwice(V f) {
  return Majority(f, f >> 9, f >> 18) & 0x1FFu;
}
template <class V>
inline V Unfold(V columns) {
  return columns | columns << 9 | columns << 18;
}

// The triads in play, each at its first cell.
template <class V>
inline V Triads(V f) {
  return (f | f >> 1 | f >> 2) & kTriadStarts;
}

// Triads (at their first cells) that some row-to-block permutation uses: triad (r, k) stays when
// the other two rows can take the other two blocks.
template <class V>
inline V NextBlock(V x) {
  return (x >> 3 & (kBlock0 | kBlock1)) | (x << 6 & kBlock2);
}
template <class V>
inline V BlockAfter(V x) {
  return (x >> 6 & kBlock0) | (x << 3 & (kBlock1 | kBlock2));
}
template <class V>
inline V Permutable(V t) {
  const V r1 = (t >> 9 | t << 18) & kTriadStarts;  // row r + 1 at row r
  const V r2 = (t >> 18 | t << 9) & kTriadStarts;
  return t & ((NextBlock(r1) & BlockAfter(r2)) | (BlockAfter(r1) & NextBlock(r2)));
}

// The same for the columns of each stack: v holds band b's columns at bit 9 * b + column, and a
// (band, column) pair stays when the other two bands can take the other two columns of its stack.
constexpr std::uint32_t kColumn0 = 0x1249249, kColumn1 = kColumn0 << 1, kColumn2 = kColumn0 << 2;
template <class V>
inline V NextColumn(V x) {
  return (x >> 1 & (kColumn0 | kColumn1)) | (x << 2 & kColumn2);
}
template <class V>
inline V ColumnAfter(V x) {
  return (x >> 2 & kColumn0) | (x << 1 & (kColumn1 | kColumn2));
}
template <class V>
inline V StackPermutable(V v) {
  const V r1 = (v >> 9 | v << 18) & band::kAll;
  const V r2 = (v >> 18 | v << 9) & band::kAll;
  return v & ((NextColumn(r1) & ColumnAfter(r2)) | (ColumnAfter(r1) & NextColumn(r2)));
}

// Cells in rows of f with exactly one cell: rows with one triad, of one cell.
template <class V>
inline V RowSingles(V f, V triads) {
  const V full = Majority(f, f >> 1, f >> 2) & kTriadStarts;  // triads with two cells or more
  const V many = Majority(triads, triads >> 3, triads >> 6) | full | full >> 3 | full >> 6;
  const V single = ~many & kFirstColumn;
  return f & ((single << 9) - single);
}

// The rows and blocks of a band that hold a bit of x, whole.
constexpr std::uint32_t kRow0 = 0x1FF, kRow1 = kRow0 << 9, kRow2 = kRow0 << 18;
constexpr std::uint32_t kBox0 = 0x1C0E07, kBox1 = kBox0 << 3, kBox2 = kBox0 << 6;
template <class V>
inline V Whole(V x, std::uint32_t unit) {
  return reinterpret_cast<V>((x & unit) != 0) & unit;
}
template <class V>
inline V RowsAndBlocks(V x) {
  return Whole(x, kRow0) | Whole(x, kRow1) | Whole(x, kRow2) | Whole(x, kBox0) | Whole(x, kBox1) |
         Whole(x, kBox2);
}

// Bits of x that share a row or block with a lower bit of x.
template <class V>
inline V Repeated(V x, std::uint32_t unit) {
  const V y = x & unit;
  return y & (y - 1u);
}
template <class V>
inline V Twice(V x) {
  return Repeated(x, kRow0) | Repeated(x, kRow1) | Repeated(x, kRow2) | Repeated(x, kBox0) |
         Repeated(x, kBox1) | Repeated(x, kBox2);
}

// The triads of a band (at their first cells) as a 9-bit set, bit 3 * row + block.
template <class V>
inline V BandIndex(V t) {
  const V y = (t & kBlock0) | (t >> 2 & kBlock0 << 1) | (t >> 4 & kBlock0 << 2);
  return (y & 7u) | (y >> 6 & 0x38u) | (y >> 12 & 0x1C0u);
}

// The triads of stack st from v (band b's columns at 9 * b + column): bit 3 * b + column.
template <class V>
inline V StackIndex(V v, int st) {
  return (v >> (3 * st) & 7u) | (v >> (6 + 3 * st) & 0x38u) | (v >> (12 + 3 * st) & 0x1C0u);
}

// Three lines' triads in one lane, at bits 10 * j + 3 * row + block; 10 bits hold the sum of the
// configurations of all digits too.
constexpr std::uint32_t kFields1 = 1 | 1 << 10 | 1 << 20, kFields3 = 3 * kFields1,
                        kFields7 = 7 * kFields1;

// The configurations of each line of three (see band::Tables::configurations). For each block k
// of row 0, rows 1 and 2 take the other two blocks in one of two ways: blocks k + 1 and k + 2 (a),
// or k + 2 and k + 1 (b).
template <class V>
inline V Configurations(V x) {
  const V r0 = x & kFields7, r1 = x >> 3 & kFields7, r2 = x >> 6 & kFields7;
  // Block k + 1 at bit k, and block k + 2.
  const V next1 = (r1 >> 1 | r1 << 2) & kFields7, after1 = (r1 >> 2 | r1 << 1) & kFields7;
  const V next2 = (r2 >> 1 | r2 << 2) & kFields7, after2 = (r2 >> 2 | r2 << 1) & kFields7;
  const V a = r0 & next1 & after2, b = r0 & after1 & next2;
  // Bits of a 3-bit v: v - v / 2 - v / 4.
  return a - (a >> 1 & kFields3) - (a >> 2 & kFields1) + b - (b >> 1 & kFields3) -
         (b >> 2 & kFields1);
}

// Digits 1-8 of each band in a vector, digit 9 beside them.
struct alignas(32) TAvx2State {
  Vec places[3];          // [band]: lane d, the cells where digit d + 1 stands or may stand
  std::uint32_t nine[3];  // [band]: the same for digit 9
  std::uint32_t open[3];  // cells not yet solved
  std::uint32_t dirty;    // bit b: band b changed since its sweep; kStacks: the stack step is due
};

inline Lanes Load(const TAvx2State& s, int b) {
  return {s.places[b], s.nine[b]};
}
inline void Store(TAvx2State& s, int b, Lanes x) {
  s.places[b] = x.v;
  s.nine[b] = x.s;
}

class Avx2Engine {
 public:
  using State = TAvx2State;
  using Branch = TBranch;

  explicit Avx2Engine(const TBoard& board) : board_(board) {}

  bool Start(State& s) const;

  static bool Place(State& s, int d, int cell) {
    Assign(s, cell / 27, d, cell % 27);
    return Propagate(s);
  }

  static void Choose(const State& s, Branch& branch);
  static bool Take(State& s, const Branch& branch, int i);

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

  // Bit d for each digit d + 1 the cell may take: bit p of each lane moved to its sign.
  static unsigned Candidates(const State& s, int cell) {
    const int b = cell / 27, p = cell % 27;
    const __m256 top = _mm256_castsi256_ps(M(s.places[b] << (31 - p)));
    return static_cast<unsigned>(_mm256_movemask_ps(top)) | (s.nine[b] >> p & 1u) << 8;
  }

  // The givens, with the digit of every solved cell (a later digit over an earlier one, as the
  // band engine writes).
  void Write(const State& s, TBoard& out) const {
    out = board_;
    for (int b = 0; b < 3; ++b) {
      const Lanes f = Load(s, b);
      for (int d = 0; d < 9; ++d) {
        for (std::uint32_t x = Get(f, d); x; x &= x - 1) {
          out[static_cast<std::size_t>(27 * b + __builtin_ctz(x))] =
              static_cast<std::int8_t>(d + 1);
        }
      }
    }
  }

 private:
  static constexpr std::uint32_t kStacks = 8;

  static void Assign(State& s, int b, int d, int p);
  static bool Propagate(State& s);
  static bool Sweep(State& s, int dirty);
  static int StackStep(State& s);
  static int TriadStep(State& s);

  const TBoard& board_;
};

bool Avx2Engine::Start(State& s) const {
  for (int b = 0; b < 3; ++b) Store(s, b, Splat(band::kAll));
  for (auto& o : s.open) o = band::kAll;
  s.dirty = 7 | kStacks;
  for (int cell = 0; cell < 81; ++cell) {
    const int v = board_[static_cast<std::size_t>(cell)];
    if (v != 0) Assign(s, cell / 27, v - 1, cell % 27);
  }
  return Propagate(s);
}

// Digit d stands at cell p of band b, which may take it.
void Avx2Engine::Assign(State& s, int b, int d, int p) {
  const Lanes lane = Lane(d);
  const std::uint32_t bit = 1u << p;
  Store(s, b, Load(s, b) & ~((Splat(bit) & ~lane) | (Splat(band::kTables.peers[p]) & lane)));
  s.open[b] &= ~bit;
  s.dirty |= 1u << b | kStacks;
  const Lanes column = Splat(band::ColumnOf(p)) & lane;
  for (int ob = 0; ob < 3; ++ob) {
    const Lanes f = Load(s, ob);
    if (ob != b && (Get(f, d) & band::ColumnOf(p))) {
      Store(s, ob, f & ~column);
      s.dirty |= 1u << ob;
    }
  }
}

// As the lane engine's sweep: every digit of band b keeps only the triads that a row-to-block
// permutation can use; a row or a column left with one open place gets the digit, and so does a
// cell left with one digit; the digit then leaves the rest of the cell's row, block and column.
// And again, until the bands are still. Digits 1-8 go band by band, digit 9 of all three bands at
// once in one register (g), where another band is another lane.
bool Avx2Engine::Sweep(State& s, int dirty) {
  Vec f[3] = {s.places[0], s.places[1], s.places[2]};
  Nine g = {s.nine[0], s.nine[1], s.nine[2], 0};
  std::uint32_t open[3] = {s.open[0], s.open[1], s.open[2]};
  Vec filtered[3] = {Triads(f[0]), Triads(f[1]), Triads(f[2])};
  Nine filtered9 = Triads(g);
  unsigned filter = static_cast<unsigned>(dirty) & 7;
  bool changed = false;
  constexpr Nine kBandBits = {1, 2, 4, 0};
  while (true) {
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (!(filter >> b & 1)) continue;
      const Vec triads = Permutable(filtered[b]);
      const Vec kept = f[b] & (triads | triads << 1 | triads << 2);
      if (AnyZero(kept)) return false;
      changed |= Any(kept ^ f[b]);
      f[b] = kept;
      filtered[b] = triads;
    }
    if (filter) {
      const Nine mask = reinterpret_cast<Nine>((kBandBits & filter) != 0);
      const Nine triads = Permutable(filtered9);
      const Nine kept = (g & (triads | triads << 1 | triads << 2) & mask) | (g & ~mask);
      if (ZeroLanes(kept) & filter) return false;
      changed |= ZeroLanes(kept ^ g) != 7;
      g = kept;
      filtered9 = (triads & mask) | (filtered9 & ~mask);
    }
    filter = 0;
    const Vec many = FoldTwice(f[0]) | FoldTwice(f[1]) | FoldTwice(f[2]) |
                     Majority(Fold(f[0]), Fold(f[1]), Fold(f[2]));
    const Vec alone = Unfold(~many & 0x1FFu);
    const Nine folded9 = Fold(g), twice9 = FoldTwice(g);
    const Nine many9 =
        twice9 | Next(twice9) | After(twice9) | Majority(folded9, Next(folded9), After(folded9));
    const Nine alone9 = Unfold(~many9 & 0x1FFu);
    Vec solved[3];
    std::uint32_t twice[3];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      std::uint32_t once;
      CountLanes(f[b], once, twice[b]);
      const std::uint32_t nine = g[b];
      twice[b] |= once & nine;
      once |= nine;
      if ((band::kAll & ~once) || (twice[b] & ~open[b])) return false;
      solved[b] = (RowSingles(f[b], filtered[b]) | (f[b] & (alone | ~twice[b]))) & open[b];
    }
    const Nine solved9 =
        (RowSingles(g, filtered9) | (g & (alone9 | ~Nine{twice[0], twice[1], twice[2], ~0u}))) &
        Nine{open[0], open[1], open[2], 0};
    if (!Any(solved[0] | solved[1] | solved[2]) && ZeroLanes(solved9) == 7) break;
    changed = true;
    if (ZeroLanes(Twice(solved9)) != 7) return false;
    Vec columns[3];
    std::uint32_t cells[3];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      if (Any(Twice(solved[b]))) return false;
      cells[b] = OrAll(solved[b]) | solved9[b];
      open[b] &= ~cells[b];
      f[b] &= (~cells[b] | solved[b]) & ~(RowsAndBlocks(solved[b]) & ~solved[b]);
      columns[b] = Unfold(Fold(solved[b]));
    }
    g &= (~Nine{cells[0], cells[1], cells[2], 0} | solved9) & ~(RowsAndBlocks(solved9) & ~solved9);
    const Nine columns9 = Unfold(Fold(solved9));
    g &= ~(Next(columns9) | After(columns9));
    f[0] &= ~(columns[1] | columns[2]);
    f[1] &= ~(columns[0] | columns[2]);
    f[2] &= ~(columns[0] | columns[1]);
    const Nine now9 = Triads(g);
    filter = ~ZeroLanes(now9 ^ filtered9) & 7;
    filtered9 = now9;
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
      const Vec now = Triads(f[b]);
      filter |= unsigned{Any(now ^ filtered[b])} << b;
      filtered[b] = now;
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

// -1: a digit has no place left in a column; otherwise the number of bands changed.
int Avx2Engine::StackStep(State& s) {
  const Lanes v = Fold(Load(s, 0)) | Fold(Load(s, 1)) << 9 | Fold(Load(s, 2)) << 18;
  const Lanes keep = StackPermutable(v);
  const Lanes some = (keep | keep >> 1 | keep >> 2) & kTriadStarts;
  if (Any(some ^ Splat(kTriadStarts))) return -1;
  int changed = 0;
  if (Any(keep ^ v)) {
    for (int b = 0; b < 3; ++b) {
      const Lanes f = Load(s, b);
      const Lanes g = f & Unfold(keep >> (9 * b) & 0x1FFu);
      if (Any(g ^ f)) {
        Store(s, b, g);
        s.dirty |= 1u << b;
        ++changed;
      }
    }
  }
  return changed;
}

// Digit d's lanes of low and high as one 64-bit word each, low in its low half.
inline void Widen(Lanes low, Lanes high, std::uint64_t (&out)[9]) {
  const __m256i a = _mm256_unpacklo_epi32(M(low.v), M(high.v));  // digits 0, 1, 4, 5
  const __m256i b = _mm256_unpackhi_epi32(M(low.v), M(high.v));  // digits 2, 3, 6, 7
  _mm256_store_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(a, b, 0x20));
  _mm256_store_si256(reinterpret_cast<__m256i*>(out + 4), _mm256_permute2x128_si256(a, b, 0x31));
  out[8] = low.s | std::uint64_t{high.s} << 32;
}

// The triad rule over all digits and triads at once (see TriadCells).
// -1: no completion; otherwise the number of triads changed.
int Avx2Engine::TriadStep(State& s) {
  // Mini-rows at 9 * row + 3 * block + band, mini-columns at 32 + 9 * band + column.
  const Lanes f[3] = {Load(s, 0), Load(s, 1), Load(s, 2)};
  const Lanes h = Triads(f[0]) | Triads(f[1]) << 1 | Triads(f[2]) << 2;
  constexpr std::uint32_t k0 = 0x1C0E07, k1 = k0 << 3, k2 = k0 << 6;
  const Lanes hOthers = (h >> 3 & (k0 | k1)) | (h >> 6 & k0) | (h << 3 & (k1 | k2)) | (h << 6 & k2);
  const Lanes hCertain = h & ~hOthers;
  const Lanes v = Fold(f[0]) | Fold(f[1]) << 9 | Fold(f[2]) << 18;
  const Lanes vCertain = v & ~(v >> 9 | v >> 18 | v << 9 | v << 18) & band::kAll;
  std::uint64_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  alignas(32) std::uint64_t inPlay[9], certain[9];
  Widen(h, v, inPlay);
  Widen(hCertain, vCertain, certain);
  for (int d = 0; d < 9; ++d) {
    const std::uint64_t x = inPlay[d], c = certain[d];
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
  alignas(32) std::uint32_t clear[3][9] = {};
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
    __builtin_memcpy(&x.v, clear[b], sizeof x.v);
    x.s = clear[b][8];
    if (Any(f[b] & x)) {
      Store(s, b, f[b] & ~x);
      s.dirty |= 1u << b | kStacks;
    }
  }
  return changed;
}

bool Avx2Engine::Propagate(State& s) {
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
void Avx2Engine::Choose(const State& s, Branch& branch) {
  const Lanes f[3] = {Load(s, 0), Load(s, 1), Load(s, 2)};
  const Lanes v = Fold(f[0]) | Fold(f[1]) << 9 | Fold(f[2]) << 18;
  const Lanes lines[2] = {
      BandIndex(Triads(f[0])) | BandIndex(Triads(f[1])) << 10 | BandIndex(Triads(f[2])) << 20,
      StackIndex(v, 0) | StackIndex(v, 1) << 10 | StackIndex(v, 2) << 20};
  const Lanes counts[2] = {Configurations(lines[0]), Configurations(lines[1])};
  int best = -1;
  std::uint32_t bestTotal = ~0u;
  for (int k = 0; k < 6; ++k) {
    const Lanes& c = counts[k / 3];
    const int shift = 10 * (k % 3);
    // Some digit with two configurations or more.
    if (!Any(c & 6u << shift)) continue;
    const std::uint32_t total = AddAll(c) >> shift & 0x3FF;
    if (total < bestTotal) {
      best = k;
      bestTotal = total;
    }
  }
  const int shift = 10 * (best % 3);
  const Lanes n = counts[best / 3] >> shift & 7u;
  int digit = -1;
  std::uint32_t fewest = 7;
  for (unsigned digits = NonZero(n & 6u); digits; digits &= digits - 1) {
    const int d = __builtin_ctz(digits);
    if (Get(n, d) < fewest) {
      digit = d;
      fewest = Get(n, d);
    }
  }
  BranchOn(best, digit, Get(lines[best / 3], digit) >> shift & 0x1FF, branch);
}

bool Avx2Engine::Take(State& s, const Branch& branch, int i) {
  std::uint32_t keep[3];
  BranchCells(branch, i, keep);
  const Lanes lane = Lane(branch.digit);
  for (int b = 0; b < 3; ++b) {
    const Lanes f = Load(s, b);
    if (Get(f, branch.digit) & ~keep[b]) {
      Store(s, b, f & ~(Splat(~keep[b]) & lane));
      s.dirty |= 1u << b | kStacks;
    }
  }
  return Propagate(s);
}

static_assert(Engine<Avx2Engine>);

}  // namespace

TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<Avx2Engine>::Search(board, sink, limits);
}

}  // namespace sudoku::engine::SUDOKU_BUILD

#include "solver/engine/wide_end.h"
