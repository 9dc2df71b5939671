// BasicPass on bit masks: per digit and row, a 9-bit mask of the columns whose flag is set (bit
// c - 1 for column c). The loops keep the literal pass's order, so placements come in its order.
#include <bit>
#include <cstdint>

#include "solver/basic.h"

namespace sudoku {
namespace {

constexpr unsigned kAllColumns = 0x1FFu;

// Bits set in a 9-bit mask. Without a wider instruction set std::popcount is a library call,
// which cost more than the rest of the pass.
struct TBitCounts {
  std::uint8_t of[512];
  constexpr TBitCounts() : of() {
    for (unsigned mask = 1; mask < 512; ++mask) {
      of[mask] = static_cast<std::uint8_t>(of[mask >> 1] + (mask & 1u));
    }
  }
};
constexpr TBitCounts kBitCounts;

int Bits(unsigned mask) {
  return kBitCounts.of[mask];
}

// std::has_single_bit counts the bits too.
bool OneBit(unsigned mask) {
  return mask != 0 && (mask & (mask - 1)) == 0;
}

class MaskPass {
 public:
  MaskPass(TBasicState& state, TPlacementListener* listener)
      : s_(state), g_(state.grid), listener_(listener) {}

  void Run() {
    EliminateByValues();
    RowSingles();
    ColumnSingles();
    Blocks();
    CellSingles();
    EndTest();
  }

 private:
  // Rows and columns from 0 here. A rule places only into a cell that is still empty.
  void Place(int row, int column, int digit) {
    std::int8_t& value = g_.Value(row + 1, column + 1);
    if (value != 0) return;
    value = static_cast<std::int8_t>(digit);
    ++s_.FilledCount;
    if (listener_ != nullptr) listener_->OnPlaced(row + 1, column + 1, digit);
  }

  // Clearing only, so the order of the values does not matter: a flag is set unless its cell is
  // filled or its digit stands in one of the cell's units.
  void EliminateByValues() {
    unsigned filled[9] = {};
    unsigned rowHas[10] = {};
    unsigned columnHas[10] = {};
    unsigned blockHas[10] = {};
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        const int v = g_.Value(r + 1, c + 1);
        if (v == 0) continue;
        filled[r] |= 1u << c;
        rowHas[v] |= 1u << r;
        columnHas[v] |= 1u << c;
        blockHas[v] |= 1u << (3 * (r / 3) + c / 3);
      }
    }
    for (int d = 1; d <= 9; ++d) {
      for (int band = 0; band < 3; ++band) {
        // The columns of the band's blocks that hold d, and the columns that hold it.
        unsigned seen = columnHas[d];
        for (int stack = 0; stack < 3; ++stack) {
          if ((blockHas[d] >> (3 * band + stack) & 1u) != 0) seen |= 7u << (3 * stack);
        }
        for (int r = 3 * band; r < 3 * band + 3; ++r) {
          flags_[d][r] = (rowHas[d] >> r & 1u) != 0 ? 0 : kAllColumns & ~filled[r] & ~seen;
        }
      }
    }
  }

  void RowSingles() {
    for (int d = 1; d <= 9; ++d) {
      for (int r = 0; r < 9; ++r) {
        const unsigned mask = flags_[d][r];
        if (OneBit(mask)) Place(r, std::countr_zero(mask), d);
      }
    }
  }

  // Columns whose flag d is set in exactly one row, then that row for each, left to right.
  void ColumnSingles() {
    for (int d = 1; d <= 9; ++d) {
      unsigned once = 0;
      unsigned twice = 0;
      for (int r = 0; r < 9; ++r) {
        twice |= once & flags_[d][r];
        once |= flags_[d][r];
      }
      for (unsigned single = once & ~twice; single != 0; single &= single - 1) {
        const int c = std::countr_zero(single);
        int r = 0;
        while ((flags_[d][r] >> c & 1u) == 0) ++r;
        Place(r, c, d);
      }
    }
  }

  // Cleared flags count at once for the blocks that follow and for the cell singles. A block's
  // flags of one digit make one 9-bit mask, bit 3 * i + j for row i and column j of the block.
  void Blocks() {
    for (int b = 0; b < 9; ++b) {
      const int top = 3 * (b / 3);
      const int left = 3 * (b % 3);
      const unsigned inBlock = 7u << left;
      for (int d = 1; d <= 9; ++d) {
        const unsigned* rows = &flags_[d][top];
        const unsigned cells =
            (rows[0] >> left & 7u) | (rows[1] >> left & 7u) << 3 | (rows[2] >> left & 7u) << 6;
        const int count = Bits(cells);
        if (count == 1) {
          const int at = std::countr_zero(cells);
          Place(top + at / 3, left + at % 3, d);
        } else if (count == 2 || count == 3) {
          for (int i = 0; i < 3; ++i) {
            if ((cells & (7u << (3 * i))) == cells) flags_[d][top + i] &= inBlock;
          }
          const unsigned columns = (cells | cells >> 3 | cells >> 6) & 7u;
          if (OneBit(columns)) {
            for (int r = 0; r < 9; ++r) {
              if (r < top || r >= top + 3) flags_[d][r] &= ~(columns << left);
            }
          }
        }
      }
    }
  }

  // Placements leave flags alone, so a row's singles can be found before any is placed.
  void CellSingles() {
    for (int r = 0; r < 9; ++r) {
      unsigned once = 0;
      unsigned twice = 0;
      for (int d = 1; d <= 9; ++d) {
        twice |= once & flags_[d][r];
        once |= flags_[d][r];
        total_ += Bits(flags_[d][r]);
      }
      for (unsigned single = once & ~twice; single != 0; single &= single - 1) {
        const int c = std::countr_zero(single);
        int d = 1;
        while ((flags_[d][r] >> c & 1u) == 0) ++d;
        Place(r, c, d);
      }
    }
  }

  void EndTest() {
    if (total_ == s_.PrevCandidateTotal) {
      s_.BasicDone = 1;
    } else {
      s_.PrevCandidateTotal = total_;
    }
  }

  TBasicState& s_;
  TWorkGrid& g_;
  TPlacementListener* listener_;
  unsigned flags_[10][9] = {};
  int total_ = 0;
};

}  // namespace

void BasicPassOnValues(TBasicState& state, TPlacementListener* listener) {
  MaskPass(state, listener).Run();
}

}  // namespace sudoku
