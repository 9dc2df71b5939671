// BasicPass on bit boards: per digit, a word per band with a 9-bit row at every tenth bit, so
// that a row's bits can be counted without borrowing from the next row. What places a digit is
// found digit by digit before anything is placed (placements leave the flags alone), then placed
// in the literal pass's order.
//
// What a pass builds depends on the values alone, and a digit's steps up to the block step look
// only at that digit's candidates: a digit whose candidates the values leave as the last pass
// found them would come to the same flags, and would find no single (a single's cell is filled
// by the end of its pass, which clears it from every digit's candidates), so it keeps what that
// pass left.
#include <bit>
#include <cstdint>

#include "solver/basic.h"
#include "solver/engine/searches.h"

namespace sudoku {
namespace {

constexpr std::uint32_t kRow = 0x1FFu;
constexpr std::uint32_t kLow = 0x00100401u;  // the first column of each row of a band
constexpr std::uint32_t kGuard = kLow << 9;  // the unused bit above each row
constexpr std::uint32_t kBand = kRow * kLow;
constexpr std::uint32_t kLeftBlock = 7u * kLow;
constexpr std::uint32_t kNever = ~0u;  // a guard bit set: no board is ever this

// What a placement into each cell (from 0, row by row) clears: its bit in its band, the rest of
// its row and block in that band, and its column in every band.
struct TCell {
  std::uint32_t bit;
  std::uint32_t rowAndBlock;
  std::uint32_t inColumn;
  int band, row, column;
};

struct TCells {
  TCell of[81];
  constexpr TCells() : of() {
    for (int k = 0; k < 81; ++k) {
      const int row = k / 9;
      const int column = k % 9;
      const int shift = 10 * (row % 3);
      of[k] = {1u << (shift + column),
               kRow << shift | kLeftBlock << (3 * (column / 3)),
               kLow << column,
               row / 3,
               row,
               column};
    }
  }
};
constexpr TCells kCells;

// The cell (from 0) of each bit of each band's word.
struct TCellOfBit {
  std::int8_t of[3][32];
  constexpr TCellOfBit() : of() {
    for (int band = 0; band < 3; ++band) {
      for (int bit = 0; bit < 32; ++bit) {
        of[band][bit] = static_cast<std::int8_t>(27 * band + 9 * (bit / 10) + bit % 10);
      }
    }
  }
};
constexpr TCellOfBit kCellOfBit;

// Bits set in a digit's three band words. Without a wider instruction set std::popcount is a
// library call, which would cost more than the rest of the pass. Three words' counts of four bits
// add up to at most 12 in a nibble, and the 81 bits to at most 81 in a byte.
int Bits(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto pairs = [](std::uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    return (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  };
  std::uint32_t x = pairs(a) + pairs(b) + pairs(c);
  x = (x & 0x0F0F0F0Fu) + ((x >> 4) & 0x0F0F0F0Fu);
  return static_cast<int>((x * 0x01010101u) >> 24);
}

// The rows of a band word that hold exactly one bit, as their guard bits. A row with its guard
// bit set minus one never borrows from the row above.
std::uint32_t SingleRows(std::uint32_t band) {
  const std::uint32_t minusOne = (band | kGuard) - kLow;
  const std::uint32_t any = minusOne & kGuard;
  const std::uint32_t butLowest = band & minusOne;
  const std::uint32_t more = ((butLowest | kGuard) - kLow) & kGuard;
  return any & ~more;
}

// Takes a placed or given digit out of the candidates that the values leave (band by band).
void Exclude(std::uint32_t (&boards)[3][9], int cell, int digit) {
  const TCell& at = kCells.of[cell];
  for (std::uint32_t& board : boards[at.band]) board &= ~at.bit;
  boards[at.band][digit - 1] &= ~at.rowAndBlock;
  for (auto& band : boards) band[digit - 1] &= ~at.inColumn;
}

}  // namespace

// Every value must lie in 0..9.
TBasicBoards::TBasicBoards(TBasicState& state) : s_(state), flags_() {
  for (int b = 0; b < 3; ++b) {
    for (int d = 0; d < 9; ++d) {
      base_[b][d] = kBand;
      seen_[b][d] = kNever;
    }
  }
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      const int v = s_.grid.Value(r + 1, c + 1);
      if (v != 0) Exclude(base_, 9 * r + c, v);
    }
  }
}

void TBasicBoards::Pass(TPlacementListener* listener) {
  listener_ = listener;
  unsigned changed = 0;
  for (int d = 0; d < 9; ++d) {
    const std::uint32_t differs =
        (base_[0][d] ^ seen_[0][d]) | (base_[1][d] ^ seen_[1][d]) | (base_[2][d] ^ seen_[2][d]);
    changed |= static_cast<unsigned>(differs != 0) << d;
  }
  for (unsigned m = changed; m != 0; m &= m - 1) Digit(std::countr_zero(m));
  // Row singles, digit by digit, then column singles.
  for (unsigned m = rowDigits_; m != 0; m &= m - 1) {
    const int d = std::countr_zero(m);
    for (int b = 0; b < 3; ++b) {
      for (std::uint32_t cells = rowCells_[d][b]; cells != 0; cells &= cells - 1) {
        Place(kCellOfBit.of[b][std::countr_zero(cells)], d + 1);
      }
    }
  }
  rowDigits_ = 0;
  for (unsigned m = columnDigits_; m != 0; m &= m - 1) {
    const int d = std::countr_zero(m);
    for (std::uint32_t single = columnSingles_[d]; single != 0; single &= single - 1) {
      const std::uint32_t column = kLow << std::countr_zero(single);
      int b = 0;
      while ((seen_[b][d] & column) == 0) ++b;
      Place(kCellOfBit.of[b][std::countr_zero(seen_[b][d] & column)], d + 1);
    }
  }
  columnDigits_ = 0;
  // The block step's singles in its own order, block by block and digit by digit.
  for (int half = 0; half < 2; ++half) {
    for (std::uint64_t m = blockSingles_[half]; m != 0; m &= m - 1) {
      const int at = 64 * half + std::countr_zero(m);
      Place(blockCell_[at], at % 9 + 1);
    }
    blockSingles_[half] = 0;
  }

  // Cell singles: placements leave the flags alone, so a band's singles are found at once.
  int total = 0;
  for (int d = 0; d < 9; ++d) total += counts_[d];
  std::uint32_t once[4] = {};
  std::uint32_t twice[4] = {};
  for (const auto& digit : flags_) {
    for (int b = 0; b < 4; ++b) {
      twice[b] |= once[b] & digit[b];
      once[b] |= digit[b];
    }
  }
  for (int b = 0; b < 3; ++b) {
    for (std::uint32_t single = once[b] & ~twice[b]; single != 0; single &= single - 1) {
      const int bit = std::countr_zero(single);
      int d = 0;
      while ((flags_[d][b] >> bit & 1u) == 0) ++d;
      Place(kCellOfBit.of[b][bit], d + 1);
    }
  }

  if (total == s_.PrevCandidateTotal) {
    s_.BasicDone = 1;
  } else {
    s_.PrevCandidateTotal = total;
  }
}

// Cells from 0, row by row, digits from 1. A rule places only into a cell that is still empty.
void TBasicBoards::Place(int cell, int digit) {
  const TCell& at = kCells.of[cell];
  std::int8_t& value = s_.grid.cells[at.row][at.column][TWorkGrid::kValue];
  if (value != 0) return;
  value = static_cast<std::int8_t>(digit);
  ++s_.FilledCount;
  Exclude(base_, cell, digit);
  if (listener_ != nullptr) listener_->OnPlaced(at.row + 1, at.column + 1, digit);
}

namespace {

// What the block step does with a block whose flags of a digit are the 9-bit pattern, bit 3 * i +
// j for row i and column j of the block: nothing (0), place into the cell of a single (kSingle
// and 3 * i + j), or, when two or three cells lie in one line, clear the column j (kPointColumn
// and j) or the row i (kPointRow and i) outside the block.
constexpr unsigned kSingle = 0x80u;
constexpr unsigned kPointColumn = 0x40u;
constexpr unsigned kPointRow = 0x20u;

struct TBlockActions {
  std::uint8_t of[512];
  constexpr TBlockActions() : of() {
    for (unsigned pattern = 1; pattern < 512; ++pattern) {
      unsigned rows = 0;
      unsigned columns = 0;
      int cells = 0;
      for (unsigned bit = 0; bit < 9; ++bit) {
        if ((pattern >> bit & 1u) == 0) continue;
        rows |= 1u << (bit / 3);
        columns |= 1u << (bit % 3);
        ++cells;
      }
      if (cells == 1) {
        of[pattern] =
            static_cast<std::uint8_t>(kSingle | static_cast<unsigned>(std::countr_zero(pattern)));
      } else if (std::has_single_bit(columns)) {
        of[pattern] = static_cast<std::uint8_t>(kPointColumn |
                                                static_cast<unsigned>(std::countr_zero(columns)));
      } else if (std::has_single_bit(rows)) {
        of[pattern] =
            static_cast<std::uint8_t>(kPointRow | static_cast<unsigned>(std::countr_zero(rows)));
      }
    }
  }
};
constexpr TBlockActions kBlockActions;

// Multiplied by the left block's bits (0..2, 10..12, 20..22), puts them side by side at bits 40
// to 48, with no other product in between.
constexpr std::uint64_t kGather =
    std::uint64_t{1} << 40 | std::uint64_t{1} << 33 | std::uint64_t{1} << 26;

// One block of a digit's block step, on the digit's band words: the block's band and the two
// others. Returns whether the block holds a single, and its cell in the band (from 0). Inlined
// by force: out of line, g++ passes the words through memory, which made the step slower.
template <int kStack>
[[gnu::always_inline]] inline bool OneBlock(std::uint32_t& own, std::uint32_t& other1,
                                            std::uint32_t& other2, int& singleCell) {
  const std::uint32_t cells = own >> (3 * kStack) & kLeftBlock;
  const unsigned action = kBlockActions.of[(cells * kGather) >> 40 & 0x1FFu];
  if (action == 0) return false;
  const unsigned at = action & 0xFu;
  if ((action & kSingle) != 0) {
    singleCell = static_cast<int>(9 * (at / 3) + 3 * kStack + at % 3);
    return true;
  }
  if ((action & kPointColumn) != 0) {
    const std::uint32_t column = kLow << (3 * kStack + static_cast<int>(at));
    other1 &= ~column;
    other2 &= ~column;
  } else {
    own &= ~((kRow << (10 * at)) & ~(kLeftBlock << (3 * kStack)));
  }
  return false;
}

}  // namespace

// A digit's steps up to the block step, from the candidates that the values leave; what places
// digits is kept, to be placed in the pass's order once every digit has been looked at.
void TBasicBoards::Digit(int digit) {
  // In registers: the cells written below could otherwise be the flags for the compiler.
  std::uint32_t f0 = base_[0][digit];
  std::uint32_t f1 = base_[1][digit];
  std::uint32_t f2 = base_[2][digit];
  seen_[0][digit] = f0;
  seen_[1][digit] = f1;
  seen_[2][digit] = f2;
  // Placed in every unit, or left no place: common once a grid is full.
  if ((f0 | f1 | f2) == 0) {
    flags_[digit][0] = flags_[digit][1] = flags_[digit][2] = 0;
    counts_[digit] = 0;
    return;
  }

  const std::uint32_t rows0 = f0 & (SingleRows(f0) >> 9) * kRow;
  const std::uint32_t rows1 = f1 & (SingleRows(f1) >> 9) * kRow;
  const std::uint32_t rows2 = f2 & (SingleRows(f2) >> 9) * kRow;
  rowCells_[digit][0] = rows0;
  rowCells_[digit][1] = rows1;
  rowCells_[digit][2] = rows2;
  rowDigits_ |= static_cast<unsigned>((rows0 | rows1 | rows2) != 0) << digit;

  // Columns with a flag in one row of the nine: first across the bands, place by place in the
  // word, then across the word's three rows.
  const std::uint32_t inAnyBand = f0 | f1 | f2;
  const std::uint32_t inTwoBands = (f0 & f1) | (f2 & (f0 | f1));
  const std::uint32_t top = inAnyBand & kRow;
  const std::uint32_t middle = inAnyBand >> 10 & kRow;
  const std::uint32_t bottom = inAnyBand >> 20;
  const std::uint32_t more = (top & middle) | (bottom & (top | middle)) |
                             ((inTwoBands | inTwoBands >> 10 | inTwoBands >> 20) & kRow);
  const std::uint32_t columns = (top | middle | bottom) & ~more;
  columnSingles_[digit] = columns;
  columnDigits_ |= static_cast<unsigned>(columns != 0) << digit;

  // The block step: flags cleared here count at once for the blocks that follow.
  int cell = 0;
  const auto single = [this, digit, &cell](int block, int bandTop) {
    const int at = 9 * block + digit;
    blockSingles_[at / 64] |= std::uint64_t{1} << (at % 64);
    blockCell_[at] = static_cast<std::int8_t>(bandTop + cell);
  };
  if (OneBlock<0>(f0, f1, f2, cell)) single(0, 0);
  if (OneBlock<1>(f0, f1, f2, cell)) single(1, 0);
  if (OneBlock<2>(f0, f1, f2, cell)) single(2, 0);
  if (OneBlock<0>(f1, f0, f2, cell)) single(3, 27);
  if (OneBlock<1>(f1, f0, f2, cell)) single(4, 27);
  if (OneBlock<2>(f1, f0, f2, cell)) single(5, 27);
  if (OneBlock<0>(f2, f0, f1, cell)) single(6, 54);
  if (OneBlock<1>(f2, f0, f1, cell)) single(7, 54);
  if (OneBlock<2>(f2, f0, f1, cell)) single(8, 54);
  flags_[digit][0] = f0;
  flags_[digit][1] = f1;
  flags_[digit][2] = f2;
  counts_[digit] = Bits(f0, f1, f2);
}

void BasicPassOnValues(TBasicState& state, TPlacementListener* listener) {
  TBasicBoards(state).Pass(listener);
}

// The portable build's passes: the vector passes of the wide builds would take four SSE2
// registers for each of theirs here.
namespace engine::portable {

int BasicPasses(TBasicState& state, TPlacementListener* listener, int most) {
  TBasicBoards boards(state);
  return RunPasses(state, most, [&boards, listener] { boards.Pass(listener); });
}

}  // namespace engine::portable
}  // namespace sudoku
