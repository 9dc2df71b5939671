// The rules of the engines that hold a band's nine digit bitboards side by side in vector lanes
// (the lane engine, the AVX2 engine), written once over a build's layout. A wide file includes this
// inside its target (after wide_begin.h), defines its layout, and searches with
// TLaneEngine<its layout>. Everything here is inline or a template in the build's namespace, so
// each build compiles its own copy for its own instructions.
//
// A layout L gives:
//   L::State                 three bands' bitboards, open[3] (cells not yet solved) and dirty
//                            (bit b: band b changed since its sweep; kStacks: the stack step is
//                            due)
//   L::Lanes                 a band's nine digit bitboards, with & | ^ ~ + - << >> and & by a
//                            uint32_t, lane by lane
//   L::Load(s, b), L::Store(s, b, x)     band b's bitboards
//   L::Splat(x)              x in every digit's lane (lanes beyond the ninth, where a layout has
//                            them, take what is cheapest: kept only where anded with bitboards)
//   L::Digits(x)             x in every digit's lane, 0 beyond
//   L::Lane(d)               all ones in digit d + 1's lane, 0 in the others
//   L::Get(x, d)             digit d + 1's lane
//   L::NonZero(x)            bit d: digit d + 1's lane is not 0;  L::Any(x): some lane is not 0
//   L::AddAll(x)             the sum of the lanes
//   L::Widen(low, high, out) out[d]: digit d + 1's lane of low, with high's above it
//   L::kSlots, L::FromArray(a)           lanes from an array of kSlots words (digit d at a[d])
// and either its own L::Sweep<kColumns>(s, dirty), where the one here would cost it speed, or for
// that one:
//   L::AnyZero(x)            some digit's lane is 0
//   L::CountLanes(x, once, twice)        the bits set in some digit's lane, and in two or more
//   L::OrAll(x)              the bits set in some digit's lane
// and Whole(x, unit) beside its lanes where `(x & unit) != 0` is not a vector of them. A layout
// may give, where it has cheap instructions for them:
//   L::Givens(board, b)      the cells of band b where each digit is given (Start then sets up
//                            all givens at once, and needs L::OrAll)
//   L::WithLane(x, d, v)     x with digit d + 1's lane set to v (in place of L::FromArray)
//   L::Extract(x, mask)      the bits of x under mask, packed down (the residual count's
//                            candidates and units then come a word at a time)
//   L::Tally(h, v, hc, vc, t)    the triad rule's tally (p3, p4, c3 and c4 of t) from the lanes,
//                            before any word is made (TriadStep then widens only where there
//                            is work)
// and TMask<V>::Of(c), the masks of the bit rules as vectors V it loads from memory, where the
// compiler would rebuild them from scalars at every use.
#pragma once

#include <cstdint>

#include "solver/board.h"
#include "solver/engine/band.h"
#include "solver/engine/build.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

inline constexpr std::uint32_t kStacks = 8;

// Bit patterns of a band: the first cell of each mini-row (9 * row + 3 * block), the first
// column, and the mini-rows of each block column.
inline constexpr std::uint32_t kTriadStarts = 0x1249249;
inline constexpr std::uint32_t kFirstColumn = 0x40201;
inline constexpr std::uint32_t kBlock0 = kFirstColumn, kBlock1 = kBlock0 << 3,
                               kBlock2 = kBlock0 << 6;

// The rules below hold lane by lane: V is any of a build's vectors of 32-bit bitboards.

// A mask as the rules take it: the scalar, which each operation spreads over the lanes, unless the
// layout gives its vectors their masks from memory (TMask<V>::Of; the AVX2 build does).
template <class V>
struct TMask {
  static std::uint32_t Of(std::uint32_t c) { return c; }
};
template <class V>
inline auto Mask(std::uint32_t c) {
  return TMask<V>::Of(c);
}

template <class V>
inline V Majority(V a, V b, V c) {
  return (a & b) | (c & (a | b));
}

// Columns of a band where the digit may stand (bit c), and where it has two or more cells.
template <class V>
inline V Fold(V f) {
  return (f | f >> 9 | f >> 18) & Mask<V>(0x1FF);
}
template <class V>
inline V FoldTwice(V f) {
  return Majority(f, f >> 9, f >> 18) & Mask<V>(0x1FF);
}
template <class V>
inline V Unfold(V columns) {
  return columns | columns << 9 | columns << 18;
}

// The triads in play, each at its first cell.
template <class V>
inline V Triads(V f) {
  return (f | f >> 1 | f >> 2) & Mask<V>(kTriadStarts);
}

// Triads (at their first cells) that some row-to-block permutation uses: triad (r, k) stays when
// the other two rows can take the other two blocks.
// Each move takes one of two shifts under a mask: one ternary operation where a mask of each took
// two ands and an or. The shift not taken leaves nothing at a triad of the band, nor above it.
template <class V>
inline V NextBlock(V x) {
  const V low = x >> 3;
  return low ^ ((x << 6 ^ low) & Mask<V>(kBlock2));
}
template <class V>
inline V BlockAfter(V x) {
  const V low = x >> 6;
  return low ^ ((x << 3 ^ low) & Mask<V>(kBlock1 | kBlock2));
}
// Row r + 1 at row r, with what row 1 leaves above the band.
template <class V>
inline V RowNext(V x) {
  return x >> 9 | x << 18;
}
// Moves of rows and moves of blocks commute, and a move of rows distributes over &, so
// NextBlock(r + 1) & BlockAfter(r + 2) | BlockAfter(r + 1) & NextBlock(r + 2) is one move of rows
// of what the block moves give: ten shifts, where moving the rows first takes twelve. The block
// moves and t hold only triads of the band, so each & drops what the row moves leave above it.
template <class V>
inline V Permutable(V t) {
  const V next = NextBlock(t), after = BlockAfter(t);
  return t & RowNext((next & RowNext(after)) | (after & RowNext(next)));
}

// The same for the columns of each stack: v holds band b's columns at bit 9 * b + column, and a
// (band, column) pair stays when the other two bands can take the other two columns of its stack.
inline constexpr std::uint32_t kColumn0 = 0x1249249, kColumn1 = kColumn0 << 1,
                               kColumn2 = kColumn0 << 2;
template <class V>
inline V NextColumn(V x) {
  return (x >> 1 & (kColumn0 | kColumn1)) | (x << 2 & kColumn2);
}
template <class V>
inline V ColumnAfter(V x) {
  return (x >> 2 & kColumn0) | (x << 1 & (kColumn1 | kColumn2));
}
// Band b + 1 at band b. Moved as Permutable moves its rows: after the columns, and once more.
template <class V>
inline V BandNext(V x) {
  return (x >> 9 | x << 18) & band::kAll;
}
template <class V>
inline V StackPermutable(V v) {
  const V next = NextColumn(v), after = ColumnAfter(v);
  return v & BandNext((next & BandNext(after)) | (after & BandNext(next)));
}

// The three cells of each triad given at its first cell: 7 there, the first cells lying three
// bits apart.
template <class V>
inline V TriadSpans(V t) {
  return (t << 3) - t;
}

// Cells in rows of f with exactly one cell, where no row of f is empty (as in the sweeps: a row
// left empty has lost its triads, and the filter step that follows fails). Taking one from each
// row then borrows within it, and leaves nothing in a row of one cell.
template <class V>
inline V RowSingles(V f) {
  const V rest = f & (f - Mask<V>(kFirstColumn));
  const V triads = rest | rest >> 1 | rest >> 2;
  const V single = ~(triads | triads >> 3 | triads >> 6) & Mask<V>(kFirstColumn);
  return f & ((single << 9) - single);
}

// The rows and blocks of a band that hold a bit of x, whole.
inline constexpr std::uint32_t kRow0 = 0x1FF, kRow1 = kRow0 << 9, kRow2 = kRow0 << 18;
inline constexpr std::uint32_t kBox0 = 0x1C0E07, kBox1 = kBox0 << 3, kBox2 = kBox0 << 6;
template <class V>
inline V Whole(V x, std::uint32_t unit) {
  const auto mask = Mask<V>(unit);
  return reinterpret_cast<V>((x & mask) != 0) & mask;
}
template <class V>
inline V RowsAndBlocks(V x) {
  return Whole(x, kRow0) | Whole(x, kRow1) | Whole(x, kRow2) | Whole(x, kBox0) | Whole(x, kBox1) |
         Whole(x, kBox2);
}

// Bits of x that share a row or block with a lower bit of x.
template <class V>
inline V Repeated(V x, std::uint32_t unit) {
  const V y = x & Mask<V>(unit);
  return y & (y - Mask<V>(1));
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
inline constexpr std::uint32_t kFields1 = 1 | 1 << 10 | 1 << 20, kFields3 = 3 * kFields1,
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

// Each count of Configurations as its ConfigurationWeight: n + 2 [n >= 2] + [n >= 3], for n up
// to 6.
template <class V>
inline V Weights(V n) {
  const V half = n >> 1, quarter = n >> 2;
  return n + (((half | quarter) & kFields1) << 1) + ((quarter | (half & n)) & kFields1);
}

// The engine over a layout. The open cells read as in the band engine; the bitboards through the
// layout.
template <class L>
class TLaneEngine : public TBandReading<typename L::State> {
 public:
  using State = typename L::State;
  using Lanes = typename L::Lanes;
  using Branch = TBranch;

  // Givens must be digits 1..9, none repeated in a unit.
  explicit TLaneEngine(const TBoard& board) : board_(board) {}

  // False when the board has no completion.
  bool Start(State& s) const {
    if constexpr (requires { L::Givens(board_, 0); }) {
      // The givens all at once, as Assign would leave them one by one: every digit's rows, blocks
      // and columns cleared in all lanes together.
      const Lanes givens[3] = {L::Givens(board_, 0), L::Givens(board_, 1), L::Givens(board_, 2)};
      const Lanes columns = Unfold(Fold(givens[0] | givens[1] | givens[2]));
      for (int b = 0; b < 3; ++b) {
        const std::uint32_t open = band::kAll & ~L::OrAll(givens[b]);
        L::Store(s, b, givens[b] | (L::Digits(open) & ~RowsAndBlocks(givens[b]) & ~columns));
        s.open[b] = open;
      }
      s.dirty = 7 | kStacks;
    } else {
      for (int b = 0; b < 3; ++b) L::Store(s, b, L::Digits(band::kAll));
      for (auto& o : s.open) o = band::kAll;
      s.dirty = 7 | kStacks;
      for (int cell = 0; cell < 81; ++cell) {
        const int v = board_[static_cast<std::size_t>(cell)];
        if (v != 0) Assign(s, cell / 27, v - 1, cell % 27);
      }
    }
    // Without the sweep's column test, which the start's propagation almost never needs.
    return Propagate</*kColumns=*/false>(s);
  }

  // Puts digit d + 1 into an open cell that admits it; false when that leaves no completion.
  static bool Place(State& s, int d, int cell) {
    Assign(s, cell / 27, d, cell % 27);
    return Propagate(s);
  }

  // ChooseBranch, with the configurations of all digits of three lines counted at once.
  static void Choose(const State& s, const TFailures& failed, Branch& branch) {
    const Lanes f[3] = {L::Load(s, 0), L::Load(s, 1), L::Load(s, 2)};
    const Lanes v = Fold(f[0]) | Fold(f[1]) << 9 | Fold(f[2]) << 18;
    const Lanes lines[2] = {
        BandIndex(Triads(f[0])) | BandIndex(Triads(f[1])) << 10 | BandIndex(Triads(f[2])) << 20,
        StackIndex(v, 0) | StackIndex(v, 1) << 10 | StackIndex(v, 2) << 20};
    const Lanes counts[2] = {Configurations(lines[0]), Configurations(lines[1])};
    // The sums of all digits' weights, three lines to a lane as they are counted.
    const std::uint32_t totals[2] = {L::AddAll(Weights(counts[0])), L::AddAll(Weights(counts[1]))};
    std::uint32_t rank = ~0u;
    for (int k = 0; k < 6; ++k) {
      const std::uint32_t total = totals[k / 3] >> 10 * (k % 3) & 0x3FF;
      // Some digit with two configurations or more: after Propagate every digit has one at least.
      const std::uint32_t r = total > 9 ? LineRank(total - 9, failed.line[k], k) : ~0u;
      rank = r < rank ? r : rank;
    }
    const int best = static_cast<int>(rank & 7);
    const int shift = 10 * (best % 3);
    const Lanes n = counts[best / 3] >> shift & 7u;
    // The digits with the fewest configurations, two or more: one test for each count.
    unsigned digits = 0;
    for (std::uint32_t fewest = 2; !digits; ++fewest) {
      digits = ~L::NonZero(n ^ L::Splat(fewest)) & 0x1FF;
    }
    const int digit = MostFailed(digits, failed.digit[best]);
    BranchOn(best, digit, L::Get(lines[best / 3], digit) >> shift & 0x1FF, branch);
  }

  // Keeps configuration i of a branch; false when that leaves no completion.
  static bool Take(State& s, const Branch& branch, int i) {
    std::uint32_t keep[3];
    BranchCells(branch, i, keep);
    const Lanes lane = L::Lane(branch.digit);
    for (int b = 0; b < 3; ++b) {
      const Lanes f = L::Load(s, b);
      if (L::Get(f, branch.digit) & ~keep[b]) {
        L::Store(s, b, f & ~(L::Splat(~keep[b]) & lane));
        s.dirty |= 1u << b | kStacks;
      }
    }
    return Propagate(s);
  }

  // One popcount a band, where TBandReading's table is for processors without it.
  static int OpenCount(const State& s) {
    return __builtin_popcount(s.open[0]) + __builtin_popcount(s.open[1]) +
           __builtin_popcount(s.open[2]);
  }

  // Bit d for each digit d + 1 the cell may take.
  static unsigned Candidates(const State& s, int cell) {
    return L::NonZero(L::Load(s, cell / 27) & L::Splat(1u << (cell % 27)));
  }

  // digit[d] bit j: the j-th open cell in row-major order may take d + 1; where the layout
  // extracts bits.
  static void OpenDigits(const State& s, std::uint64_t (&digit)[9]) requires requires {
    L::Extract(0u, 0u);
  }
  {
    int shift = 0;
    for (int b = 0; b < 3; ++b) {
      const Lanes f = L::Load(s, b);
      for (int d = 0; d < 9; ++d) {
        const std::uint64_t x = L::Extract(L::Get(f, d), s.open[b]);
        digit[d] = b == 0 ? x : digit[d] | x << shift;
      }
      shift += __builtin_popcount(s.open[b]);
    }
  }

  // units[u] bit j: the j-th open cell in row-major order lies in unit u (rows 0..8, columns
  // 9..17, blocks 18..26); where the layout extracts bits.
  static void OpenUnits(const State& s, std::uint64_t (&units)[27]) requires requires {
    L::Extract(0u, 0u);
  }
  {
    int shift = 0;
    for (int b = 0; b < 3; ++b) {
      const std::uint32_t open = s.open[b];
      for (int k = 0; k < 3; ++k) {
        units[3 * b + k] = std::uint64_t{L::Extract(kRow0 << 9 * k, open)} << shift;
        units[18 + 3 * b + k] = std::uint64_t{L::Extract(kBox0 << 3 * k, open)} << shift;
      }
      for (int c = 0; c < 9; ++c) {
        const std::uint64_t x = std::uint64_t{L::Extract(kFirstColumn << c, open)} << shift;
        units[9 + c] = b == 0 ? x : units[9 + c] | x;
      }
      shift += __builtin_popcount(open);
    }
  }

  // The givens, with the digit of every solved cell (a later digit over an earlier one, as the
  // band engine writes).
  void Write(const State& s, TBoard& out) const {
    out = board_;
    for (int b = 0; b < 3; ++b) {
      const Lanes f = L::Load(s, b);
      for (int d = 0; d < 9; ++d) {
        for (std::uint32_t x = L::Get(f, d); x; x &= x - 1) {
          out[static_cast<std::size_t>(27 * b + __builtin_ctz(x))] =
              static_cast<std::int8_t>(d + 1);
        }
      }
    }
  }

 private:
  // Every digit of band b keeps only the triads that a row-to-block permutation can use: this drops
  // pointing and claiming candidates and turns a block's last place into a row's only place. A row
  // or a column left with one open place gets the digit, and so does a cell left with one digit;
  // the digit then leaves the rest of the cell's row, block and column. And again, until the bands
  // are still.
  //
  // With kColumns, each round also ends the sweep once a digit has no place left in some column:
  // half the propagations of a search fail, and over a third of those would run rounds more before
  // a row or a cell showed it. The start, which almost never fails, skips the test.
  template <bool kColumns>
  static bool Sweep(State& s, int dirty) {
    Lanes f[3] = {L::Load(s, 0), L::Load(s, 1), L::Load(s, 2)};
    std::uint32_t open[3] = {s.open[0], s.open[1], s.open[2]};
    // The triads of each band as they stand.
    Lanes filtered[3] = {Triads(f[0]), Triads(f[1]), Triads(f[2])};
    unsigned filter = static_cast<unsigned>(dirty) & 7, fresh = filter;
    bool changed = false, solving = false;
    while (true) {
      // Band by band, with b known at each step, so that the bands stay in registers.
#pragma GCC unroll 3
      for (int b = 0; b < 3; ++b) {
        if (!(filter >> b & 1)) continue;
        const Lanes triads = Permutable(filtered[b]);
        const Lanes kept = f[b] & TriadSpans(triads);
        if (L::AnyZero(kept)) return false;
        changed |= L::Any(kept ^ f[b]);
        f[b] = kept;
        filtered[b] = triads;
      }
      filter = 0;
      // Singles need no new filter: one that a filter would have stopped (two rows left in one
      // block) empties a row, which the next filter finds.
      // The columns where a digit has one place left, in all three bands.
      // The bands merged a cell at a time first (in some band, in two or more), so that the rows
      // are folded twice in all instead of twice a band.
      const Lanes any = f[0] | f[1] | f[2], shared = Majority(f[0], f[1], f[2]);
      const Lanes many = Majority(any, any >> 9, any >> 18) | shared | shared >> 9 | shared >> 18;
      const Lanes alone = Unfold(~many & 0x1FFu);
      if (kColumns && L::Any(Fold(any) ^ L::Digits(0x1FFu))) return false;
      Lanes solved[3];
#pragma GCC unroll 3
      for (int b = 0; b < 3; ++b) {
        // A band still since its last sweep can have gained only column singles.
        if (!(fresh >> b & 1)) {
          solved[b] = f[b] & alone & open[b];
          continue;
        }
        std::uint32_t once, twice;
        L::CountLanes(f[b], once, twice);
        // A cell without a digit, or a solved one with two.
        if ((band::kAll & ~once) || (twice & ~open[b])) return false;
        solved[b] = (RowSingles(f[b]) | (f[b] & (L::Splat(~twice) | alone))) & open[b];
      }
      if (!L::Any(solved[0] | solved[1] | solved[2])) break;
      changed = solving = true;
      fresh = 7;
      // The columns solved in any band, cleared from all bands at once: a band keeps its own solved
      // cells, and the rest of their columns lie in the blocks it clears.
      const Lanes columns = Unfold(Fold(solved[0] | solved[1] | solved[2]));
#pragma GCC unroll 3
      for (int b = 0; b < 3; ++b) {
        // Two digits solving one cell leave it with two, which the next round finds. One digit
        // solving two cells of a row, block or column leaves no completion: found once the bands
        // are still (below), since each keeps the digit and the rounds between only lose
        // candidates.
        const std::uint32_t cells = L::OrAll(solved[b]);
        open[b] &= ~cells;
        f[b] = f[b] & (~L::Splat(cells) | solved[b]) &
               ~((columns | RowsAndBlocks(solved[b])) & ~solved[b]);
      }
      // The filter sees triads only: while none emptied, it would keep them all.
#pragma GCC unroll 3
      for (int b = 0; b < 3; ++b) {
        const Lanes now = Triads(f[b]);
        filter |= unsigned{L::Any(now ^ filtered[b])} << b;
        filtered[b] = now;
      }
    }
    if (solving) {
      // Every solved cell holds one digit now; two of them alike in a row, block or column cannot
      // both stand (a column's cells in one band share a block).
      Lanes closed[3];
#pragma GCC unroll 3
      for (int b = 0; b < 3; ++b) {
        closed[b] = f[b] & L::Splat(band::kAll & ~open[b]);
        if (L::Any(Twice(closed[b]))) return false;
      }
      if (L::Any(Majority(Fold(closed[0]), Fold(closed[1]), Fold(closed[2])))) return false;
    }
    for (int b = 0; b < 3; ++b) {
      L::Store(s, b, f[b]);
      s.open[b] = open[b];
    }
    if (changed) s.dirty |= kStacks;
    return true;
  }

  template <bool kColumns>
  static bool SweepOf(State& s, int dirty) {
    if constexpr (requires { L::template Sweep<kColumns>(s, dirty); }) {
      return L::template Sweep<kColumns>(s, dirty);
    } else {
      return Sweep<kColumns>(s, dirty);
    }
  }

  // Digit d stands at cell p of band b, which may take it.
  static void Assign(State& s, int b, int d, int p) {
    const Lanes lane = L::Lane(d);
    const std::uint32_t bit = 1u << p;
    L::Store(
        s, b,
        L::Load(s, b) & ~((L::Splat(bit) & ~lane) | (L::Splat(band::kTables.peers[p]) & lane)));
    s.open[b] &= ~bit;
    s.dirty |= 1u << b | kStacks;
    const Lanes column = L::Splat(band::ColumnOf(p)) & lane;
    for (int ob = 0; ob < 3; ++ob) {
      const Lanes f = L::Load(s, ob);
      if (ob != b && (L::Get(f, d) & band::ColumnOf(p))) {
        L::Store(s, ob, f & ~column);
        s.dirty |= 1u << ob;
      }
    }
  }

  template <bool kColumns = true>
  static bool Propagate(State& s) {
    while (true) {
      if (s.dirty & 7) {
        const int dirty = static_cast<int>(s.dirty & 7);
        s.dirty &= ~7u;
        if (!SweepOf<kColumns>(s, dirty)) return false;
      }
      if (TBandReading<State>::Solved(s)) return true;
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

  // The columns of a stack, seen like the rows of a band: the three bands must take each digit in
  // three different columns of the stack, so a (band, column) pair that no such permutation uses
  // is dropped (a column left with one place is the sweep's).
  // -1: a digit has no place left in a column; otherwise the number of bands changed.
  static int StackStep(State& s) {
    const Lanes v = Fold(L::Load(s, 0)) | Fold(L::Load(s, 1)) << 9 | Fold(L::Load(s, 2)) << 18;
    const Lanes keep = StackPermutable(v);
    // Each band needs a column in each stack, and each column a band.
    const Lanes some = (keep | keep >> 1 | keep >> 2) & kTriadStarts;
    if (L::Any(some ^ L::Digits(kTriadStarts))) return -1;
    int changed = 0;
    if (L::Any(keep ^ v)) {
      for (int b = 0; b < 3; ++b) {
        const Lanes f = L::Load(s, b);
        const Lanes g = f & Unfold(keep >> (9 * b) & 0x1FFu);
        if (L::Any(g ^ f)) {
          L::Store(s, b, g);
          s.dirty |= 1u << b;
          ++changed;
        }
      }
    }
    return changed;
  }

  // The triad rule over all digits and triads at once (see TriadCells).
  // -1: no completion; otherwise the number of triads changed.
  static int TriadStep(State& s) {
    // Mini-rows at 9 * row + 3 * block + band, mini-columns at 32 + 9 * band + column.
    const Lanes f[3] = {L::Load(s, 0), L::Load(s, 1), L::Load(s, 2)};
    const Lanes h = Triads(f[0]) | Triads(f[1]) << 1 | Triads(f[2]) << 2;
    constexpr std::uint32_t k0 = 0x1C0E07, k1 = k0 << 3, k2 = k0 << 6;
    const Lanes hOthers =
        (h >> 3 & (k0 | k1)) | (h >> 6 & k0) | (h << 3 & (k1 | k2)) | (h << 6 & k2);
    const Lanes hCertain = h & ~hOthers;
    const Lanes v = Fold(f[0]) | Fold(f[1]) << 9 | Fold(f[2]) << 18;
    const Lanes vCertain = v & ~(v >> 9 | v >> 18 | v << 9 | v << 18) & band::kAll;
    // todo[d]: the triads of digit d + 1 in play, not certain, where there is work.
    alignas(64) std::uint64_t todo[9];
    TTriadTally tally;
    constexpr std::uint64_t kAllTriads = kTriadStarts * 7ull | std::uint64_t{band::kAll} << 32;
    if constexpr (requires { L::Tally(h, v, hCertain, vCertain, tally); }) {
      // Counted across the lanes, and the words made only where there is work: in a quarter of
      // the calls.
      L::Tally(h, v, hCertain, vCertain, tally);
      if (tally.Broken(kAllTriads)) return -1;
      const std::uint64_t work = tally.Work();
      if (!work) return 0;
      L::Widen(h & ~hCertain & static_cast<std::uint32_t>(work),
               v & ~vCertain & static_cast<std::uint32_t>(work >> 32), todo);
    } else {
      alignas(64) std::uint64_t inPlay[9], certain[9];
      L::Widen(h, v, inPlay);
      L::Widen(hCertain, vCertain, certain);
      for (int d = 0; d < 9; ++d) tally.Add(inPlay[d], certain[d]);
      if (tally.Broken(kAllTriads)) return -1;
      const std::uint64_t work = tally.Work();
      if (!work) return 0;
      for (int d = 0; d < 9; ++d) todo[d] = inPlay[d] & ~certain[d] & work;
    }
    constexpr bool kByLane = requires(Lanes x) {
      L::WithLane(x, 0, 0u);
    };
    // Where the layout sets lanes one by one, each digit's cells go straight into its lane: stores
    // read back as one vector would wait for the stores.
    Lanes byLane[3] = {};
    alignas(64) std::uint32_t clear[3][L::kSlots] = {};
    int changed = 0;
    for (int d = 0; d < 9; ++d) {
      std::uint64_t x = todo[d];
      if (!x) continue;
      std::uint32_t cells[3] = {};
      for (; x; x &= x - 1) {
        const int i = __builtin_ctzll(x);
        const bool drop = tally.Drop(i);
        if (i < 32) {
          TriadCells(false, i % 3, i - i % 3, drop, cells);
        } else {
          TriadCells(true, (i - 32) / 9, (i - 32) % 9, drop, cells);
        }
        ++changed;
      }
      for (int b = 0; b < 3; ++b) {
        if constexpr (kByLane) {
          byLane[b] = L::WithLane(byLane[b], d, cells[b]);
        } else {
          clear[b][d] = cells[b];
        }
      }
    }
    for (int b = 0; b < 3; ++b) {
      const Lanes x = kByLane ? byLane[b] : L::FromArray(clear[b]);
      if (L::Any(f[b] & x)) {
        L::Store(s, b, f[b] & ~x);
        s.dirty |= 1u << b | kStacks;
      }
    }
    return changed;
  }

  const TBoard& board_;
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
