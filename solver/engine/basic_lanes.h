// The basic technique's passes with the nine digits side by side in vector lanes, so that each
// step runs on all digits at once: what a pass places, its flags and its candidate total are those
// of BasicPass, and the placements come in its order. Each build's file includes this (a wide file
// inside its target) and runs TBasicLanes<its layout>; everything here is inline or a template in
// the build's namespace, so each build compiles its own copy for its own instructions.
//
// A layout L gives:
//   L::V             a band's nine digit words, lane d for digit d + 1, with & | ~ + - << >> and
//                    & | - by a uint32_t, lane by lane, |= and +=, and V{} all 0
//   L::Splat(x), L::Digits(x)         x in every lane; x in the nine digits' lanes, 0 beyond
//   L::NonZero(x)    bit d: lane d of x is not 0
//   L::Mask, L::Any(a, b), L::None(a, b), L::And(m, n)
//                    a set of lanes: those where a & b is not 0, is 0; those of both m and n
//   L::Keep(m, x), L::Drop(m, x)      x in the lanes of m and 0 in the others, and the reverse
//   L::CountLanes(x, once, twice)     the bits set in some lane, and in two lanes or more
//   L::AddAll(x)     the sum of the lanes
//   L::LoadLanes(a), L::StoreLanes(a, x)   lanes from and to 16 words, digit d at a[d]
//   L::ValueBytes(a, bytes)   optional: byte i the digit d + 1 whose word a[d] has bit i, else 0
//
// A digit's candidates in a band are one word, a row of the band at every tenth bit, so that a
// row's bits are counted without borrowing from the next row:
//
//   bit   0 ........ 8   9   10 ....... 18  19   20 ....... 28  29..31
//         row 0          0   row 1          0    row 2          0
//         column c of a row at bit 10 * row + c; block k of the band: columns 3k..3k+2
//
// A pass builds every digit's flags from the values, finds what each rule places before placing
// anything (placements leave the flags alone), then places in the literal pass's order. The block
// step's eliminations count at once for the blocks after it; a block sees only those of the blocks
// before it in its band (rows) and in its stack (columns), so each block reads what its band and
// its stack have gathered so far, and blocks apart on a diagonal overlap in the processor.
#pragma once

#include <cstdint>

#include "solver/basic.h"
#include "solver/engine/build.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {
namespace basic {

inline constexpr std::uint32_t kRow = 0x1FFu;
inline constexpr std::uint32_t kLow = 0x00100401u;  // the first column of each row
inline constexpr std::uint32_t kGuard = kLow << 9;  // the unused bit above each row
inline constexpr std::uint32_t kBand = kRow * kLow;
inline constexpr std::uint32_t kLeftBlock = 7u * kLow;

// The columns of a band word where a lane has a bit (bit c), and back to every row.
template <class V>
[[gnu::always_inline]] inline V Fold(V x) {
  return (x | x >> 10 | x >> 20) & kRow;
}
template <class V>
[[gnu::always_inline]] inline V Unfold(V columns) {
  return columns | columns << 10 | columns << 20;
}

// The unit (rows or blocks of a band) whole where x holds a bit of it.
template <class L, class V = typename L::V>
[[gnu::always_inline]] inline V Whole(V x, std::uint32_t unit) {
  const V whole = L::Splat(unit);
  return L::Keep(L::Any(x, whole), whole);
}
template <class L, class V = typename L::V>
[[gnu::always_inline]] inline V RowsAndBlocks(V x) {
  return Whole<L>(x, kRow) | Whole<L>(x, kRow << 10) | Whole<L>(x, kRow << 20) |
         Whole<L>(x, kLeftBlock) | Whole<L>(x, kLeftBlock << 3) | Whole<L>(x, kLeftBlock << 6);
}

// The cells of rows that hold exactly one bit. A row with its guard bit set minus one never
// borrows from the row above.
template <class V>
[[gnu::always_inline]] inline V RowSingleCells(V f) {
  const V minusOne = (f | kGuard) - kLow;
  const V butLowest = f & minusOne;
  const V more = ((butLowest | kGuard) - kLow) & kGuard;
  const V single = minusOne & kGuard & ~more;
  return f & (single - (single >> 9));
}

// Bits of each lane, summed nibble by nibble over the three bands (at most 12 a nibble).
template <class V>
[[gnu::always_inline]] inline V Pairs(V x) {
  x = x - (x >> 1 & 0x55555555u);
  return (x & 0x33333333u) + (x >> 2 & 0x33333333u);
}

template <class L>
class TBasicLanes {
 public:
  using V = typename L::V;

  // Every value must lie in 0..9.
  explicit TBasicLanes(TBasicState& state) : s_(state) { Read(); }

  // Passes until one sets BasicDone or `most` have run; the number run. A pass depends on the
  // values alone, so the pass after one that placed nothing would place nothing and find the total
  // that one stored: it is counted, and sets BasicDone, without being run.
  //
  // Without a listener, every pass places all its claims at once, unchecked: a clash, two claims
  // on one cell, leaves that cell with two values, which the values show at the end. Then the
  // passes run again from the grid, which they have not written yet, each claim checked. Clashes
  // come only from grids without a solution, and the check cost every pass a count of its claims.
  int Run(TPlacementListener* listener, int most) {
    if (listener == nullptr) {
      const std::int32_t filled = s_.FilledCount, total = s_.PrevCandidateTotal;
      const std::uint8_t done = s_.BasicDone;
      const int passes = Passes<kUnchecked>(nullptr, most);
      if (!Clashed()) {
        WriteValues();
        return passes;
      }
      s_.FilledCount = filled;
      s_.PrevCandidateTotal = total;
      s_.BasicDone = done;
      Read();
    }
    const int passes = Passes<kChecked>(listener, most);
    WriteValues();
    return passes;
  }

 private:
  enum TClaims { kUnchecked, kChecked };

  // Every value must lie in 0..9. Without a branch per cell: givens come in no order a predictor
  // learns.
  void Read() {
    std::uint32_t cells[3][10] = {};  // [band][value]: the cells that hold it, 0 for empty
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        const int v = s_.grid.cells[r][c][TWorkGrid::kValue];
        cells[r / 3][v] |= 1u << (10 * (r % 3) + c);
      }
    }
    for (int b = 0; b < 3; ++b) {
      for (int d = 0; d < 16; ++d) values_[b][d] = d < 9 ? cells[b][d + 1] : 0;
      empty_[b] = cells[b][0];
      unwritten_[b] = 0;
    }
  }

  template <TClaims kClaims>
  int Passes(TPlacementListener* listener, int most) {
    int passes = 0;
    do {
      const std::int32_t filled = s_.FilledCount;
      if (kClaims == kChecked) {
        if (listener != nullptr || !PassAtOnce<kChecked>()) PassInOrder(listener);
      } else {
        PassAtOnce<kUnchecked>();
      }
      ++passes;
      if (s_.BasicDone == 0 && s_.FilledCount == filled && passes < most) {
        s_.BasicDone = 1;
        ++passes;
      }
    } while (s_.BasicDone == 0 && passes < most);
    return passes;
  }

  // Whether some cell holds two values.
  bool Clashed() const {
    std::uint32_t clash = 0;
    for (int b = 0; b < 3; ++b) {
      std::uint32_t once, twice;
      L::CountLanes(L::LoadLanes(values_[b]), once, twice);
      clash |= twice;
    }
    return clash != 0;
  }

  // Where each rule places, lane by lane, and the flags after the block step, for the placements
  // one by one.
  struct TFound {
    alignas(64) std::uint32_t rows[3][16];
    alignas(64) std::uint32_t flags[3][16];  // before the block step, for the column singles
    alignas(64) std::uint32_t blocks[9][16];
    alignas(64) std::uint32_t after[3][16];
    alignas(64) std::uint32_t columns[16];
    unsigned rowDigits, columnDigits, blockDigits[9];
    std::uint32_t cellSingles[3];
  };

  // What the block step gathers: eliminations by band (rows) and by stack (columns, for the
  // bands below the block that made them), and by the band that made them (columns).
  struct TEliminated {
    V rows[3] = {};
    V columnsInStack[3] = {};
    V columnsFrom[3] = {};
  };

  // Block k of band b: a single is kept (block by block for the placements one by one, else by
  // band); two or three flags in one row clear the rest of the row, in one column the rest of the
  // column. Two or three cells never share a row and a column.
  template <bool kByBlock, int b, int k>
  [[gnu::always_inline]] static void Block(const V (&f)[3], TEliminated& out, V (&singles)[9]) {
    constexpr std::uint32_t block = kLeftBlock << (3 * k);
    const V cells = f[b] & ~(out.rows[b] | out.columnsInStack[k]) & block;
    const auto several = L::Any(cells, cells - 1u);
    if constexpr (kByBlock) {
      singles[3 * b + k] = L::Drop(several, cells);
    } else {
      singles[b] |= L::Drop(several, cells);
    }
    const V rows = (cells | cells >> 1 | cells >> 2) & (kLow << (3 * k));
    const auto oneRow = L::And(L::None(rows, rows - 1u), several);
    const V row = rows >> (3 * k);
    out.rows[b] |= L::Keep(oneRow, ((row << 9) - row) & ~block);
    const V columns = Fold(cells);
    const auto oneColumn = L::And(L::None(columns, columns - 1u), several);
    const V column = L::Keep(oneColumn, Unfold(columns));
    out.columnsInStack[k] |= column;
    out.columnsFrom[b] |= column;
  }

  // What a pass builds from the values: the flags before and after the block step, what each rule
  // places, and the candidate total.
  struct TPass {
    V f[3];
    V rows[3];
    V columns;
    V singles[9];  // by block, or by band in the first three
    V after[3];
    std::uint32_t cellSingles[3];
    std::int32_t total;
  };

  template <bool kByBlock>
  [[gnu::always_inline]] void Build(TPass& p) const {
    const V values[3] = {L::LoadLanes(values_[0]), L::LoadLanes(values_[1]),
                         L::LoadLanes(values_[2])};
    const V columnsOfValues = Unfold(Fold(values[0] | values[1] | values[2]));
    V(&f)[3] = p.f;
    for (int b = 0; b < 3; ++b) {
      f[b] = L::Digits(empty_[b]) & ~(RowsAndBlocks<L>(values[b]) | columnsOfValues);
    }

    // Row singles; column singles, a column's nine rows across the three bands.
    for (int b = 0; b < 3; ++b) p.rows[b] = RowSingleCells(f[b]);
    const V any = f[0] | f[1] | f[2];
    const V twoBands = (f[0] & f[1]) | (f[2] & (f[0] | f[1]));
    const V top = any & kRow, middle = any >> 10 & kRow, bottom = any >> 20 & kRow;
    const V more = (top & middle) | (bottom & (top | middle)) | Fold(twoBands);
    p.columns = (top | middle | bottom) & ~more;

    // The block step, each block after those of its band and of its stack before it.
    TEliminated out;
    if constexpr (!kByBlock) p.singles[0] = p.singles[1] = p.singles[2] = V{};
    Block<kByBlock, 0, 0>(f, out, p.singles);
    Block<kByBlock, 0, 1>(f, out, p.singles);
    Block<kByBlock, 1, 0>(f, out, p.singles);
    Block<kByBlock, 0, 2>(f, out, p.singles);
    Block<kByBlock, 1, 1>(f, out, p.singles);
    Block<kByBlock, 2, 0>(f, out, p.singles);
    Block<kByBlock, 1, 2>(f, out, p.singles);
    Block<kByBlock, 2, 1>(f, out, p.singles);
    Block<kByBlock, 2, 2>(f, out, p.singles);
    p.after[0] = f[0] & ~(out.rows[0] | out.columnsFrom[1] | out.columnsFrom[2]);
    p.after[1] = f[1] & ~(out.rows[1] | out.columnsFrom[0] | out.columnsFrom[2]);
    p.after[2] = f[2] & ~(out.rows[2] | out.columnsFrom[0] | out.columnsFrom[1]);

    // Cell singles, and the candidate total.
    V bits = V{};
    for (int b = 0; b < 3; ++b) {
      std::uint32_t once, twice;
      L::CountLanes(p.after[b], once, twice);
      p.cellSingles[b] = once & ~twice;
      bits += Pairs(p.after[b]);
    }
    bits = (bits & 0x0F0F0F0Fu) + (bits >> 4 & 0x0F0F0F0Fu);  // at most 24 a byte, 216 summed
    std::uint32_t total = L::AddAll(bits);
    total = (total & 0x00FF00FFu) + (total >> 8 & 0x00FF00FFu);
    p.total = static_cast<std::int32_t>((total & 0xFFFFu) + (total >> 16));
  }

  void EndTest(std::int32_t total) {
    if (total == s_.PrevCandidateTotal) {
      s_.BasicDone = 1;
    } else {
      s_.PrevCandidateTotal = total;
    }
  }

  // Unless a listener watches, the order of the placements shows only where two rules claim one
  // cell for two digits, which a grid with a solution never has: then every claim is placed at
  // once, and the grid's values are written when the passes end. Checked, false with nothing
  // changed where two claims clash.
  template <TClaims kClaims>
  bool PassAtOnce() {
    TPass p;
    Build<false>(p);
    V claims[3];
    std::uint32_t cells[3], clash = 0;
    for (int b = 0; b < 3; ++b) {
      claims[b] = p.rows[b] | (p.f[b] & Unfold(p.columns)) | p.singles[b] |
                  (p.after[b] & L::Splat(p.cellSingles[b]));
      std::uint32_t twice;
      L::CountLanes(claims[b], cells[b], twice);
      if (kClaims == kChecked) clash |= twice;
    }
    if (clash != 0) return false;
    for (int b = 0; b < 3; ++b) {
      L::StoreLanes(values_[b], L::LoadLanes(values_[b]) | claims[b]);
      empty_[b] &= ~cells[b];
      unwritten_[b] |= cells[b];
      s_.FilledCount += __builtin_popcount(cells[b]);
    }
    EndTest(p.total);
    return true;
  }

  void PassInOrder(TPlacementListener* listener) {
    TPass p;
    Build<true>(p);
    TFound found;
    V anyRow = V{};
    for (int b = 0; b < 3; ++b) {
      L::StoreLanes(found.rows[b], p.rows[b]);
      L::StoreLanes(found.flags[b], p.f[b]);
      L::StoreLanes(found.after[b], p.after[b]);
      found.cellSingles[b] = p.cellSingles[b];
      anyRow |= p.rows[b];
    }
    found.rowDigits = L::NonZero(anyRow);
    L::StoreLanes(found.columns, p.columns);
    found.columnDigits = L::NonZero(p.columns);
    for (int k = 0; k < 9; ++k) {
      L::StoreLanes(found.blocks[k], p.singles[k]);
      found.blockDigits[k] = L::NonZero(p.singles[k]);
    }
    PlaceAll(found, listener);
    EndTest(p.total);
  }

  // The literal pass's order: row singles digit by digit and row by row, column singles digit by
  // digit and column by column, the block step's block by block and digit by digit, cell singles
  // cell by cell.
  void PlaceAll(const TFound& found, TPlacementListener* listener) {
    for (unsigned m = found.rowDigits; m != 0; m &= m - 1) {
      const int d = __builtin_ctz(m);
      for (int b = 0; b < 3; ++b) {
        for (std::uint32_t x = found.rows[b][d]; x != 0; x &= x - 1) {
          Place(b, __builtin_ctz(x), d, listener);
        }
      }
    }
    for (unsigned m = found.columnDigits; m != 0; m &= m - 1) {
      const int d = __builtin_ctz(m);
      for (std::uint32_t x = found.columns[d]; x != 0; x &= x - 1) {
        const std::uint32_t column = kLow << __builtin_ctz(x);
        int b = 0;
        while ((found.flags[b][d] & column) == 0) ++b;
        Place(b, __builtin_ctz(found.flags[b][d] & column), d, listener);
      }
    }
    for (int k = 0; k < 9; ++k) {
      for (unsigned m = found.blockDigits[k]; m != 0; m &= m - 1) {
        const int d = __builtin_ctz(m);
        Place(k / 3, __builtin_ctz(found.blocks[k][d]), d, listener);
      }
    }
    for (int b = 0; b < 3; ++b) {
      for (std::uint32_t x = found.cellSingles[b]; x != 0; x &= x - 1) {
        const int bit = __builtin_ctz(x);
        int d = 0;
        while ((found.after[b][d] >> bit & 1u) == 0) ++d;
        Place(b, bit, d, listener);
      }
    }
  }

  // Digit d + 1 into the cell at bit `bit` of band b, if it is still empty.
  void Place(int b, int bit, int d, TPlacementListener* listener) {
    if ((empty_[b] >> bit & 1u) == 0) return;
    const int row = 3 * b + bit / 10;
    const int column = bit % 10;
    s_.grid.cells[row][column][TWorkGrid::kValue] = static_cast<std::int8_t>(d + 1);
    ++s_.FilledCount;
    values_[b][d] |= 1u << bit;
    empty_[b] &= ~(1u << bit);
    if (listener != nullptr) listener->OnPlaced(row + 1, column + 1, d + 1);
  }

  // The values of the cells that passes without a listener filled. Where the layout has each
  // cell's digit as a byte, the band is written whole: the other cells get the value they hold,
  // and a loop a digit cost a mispredicted exit each.
  void WriteValues() {
    for (int b = 0; b < 3; ++b) {
      if (unwritten_[b] == 0) continue;
      if constexpr (requires(std::uint8_t(&bytes)[32]) { L::ValueBytes(values_[b], bytes); }) {
        alignas(32) std::uint8_t bytes[32];
        L::ValueBytes(values_[b], bytes);
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 9; ++c) {
            s_.grid.cells[3 * b + r][c][TWorkGrid::kValue] =
                static_cast<std::int8_t>(bytes[10 * r + c]);
          }
        }
        unwritten_[b] = 0;
        continue;
      }
      for (int d = 0; d < 9; ++d) {
        for (std::uint32_t x = values_[b][d] & unwritten_[b]; x != 0; x &= x - 1) {
          const int bit = __builtin_ctz(x);
          s_.grid.cells[3 * b + bit / 10][bit % 10][TWorkGrid::kValue] =
              static_cast<std::int8_t>(d + 1);
        }
      }
      unwritten_[b] = 0;
    }
  }

  TBasicState& s_;
  alignas(64) std::uint32_t values_[3][16];  // [band][digit]: the cells that hold it
  std::uint32_t empty_[3];
  std::uint32_t unwritten_[3];  // cells filled whose values the grid does not hold yet
};

}  // namespace basic
}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
