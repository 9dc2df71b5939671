// The last open cells of a printing search, filled row by row in the order of the plain search.
#pragma once

#include <cstdint>
#include <span>

#include "solver/board.h"
#include "solver/engine/build.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

// Near the leaves consecutive solutions differ only in their last few cells, and a step of an
// engine per cell costs far more than writing them. So once few cells are open, each row's ways
// to fill its open cells with distinct candidates are listed once, in ascending order, with the
// (column, digit) and (block, digit) pairs each way takes; the search then goes down the rows and
// takes in turn every way that no way taken in an earlier row conflicts with. A solution costs a
// few mask tests and a copy of nine cells per row, and comes in the plain search's order: rows
// top to bottom, and within a row the ways ascending.
class TRowFill {
 public:
  static constexpr int kMaxOpen = 32;

  struct TOpenCell {
    int cell;
    unsigned candidates;  // bit d for digit d + 1, already clear of every filled peer's digit
  };

  // board holds the filled cells; open lists the others in row-major order. False when the rows
  // have more ways than are kept: the caller searches on by itself.
  bool Start(const TBoard& board, std::span<const TOpenCell> open) {
    rowCount_ = 0;
    wayCount_ = 0;
    int previousBand = -1;
    for (std::size_t i = 0; i < open.size();) {
      const int row = open[i].cell / 9;
      std::size_t end = i;
      while (end < open.size() && open[end].cell / 9 == row) ++end;
      TRow& r = rows_[rowCount_++];
      r.row = row;
      r.begin = wayCount_;
      if (!ListWays(board, open.subspan(i, end - i))) return false;
      r.end = wayCount_;
      // Blocks of another band never conflict: their bits start afresh.
      r.keep = row / 3 == previousBand ? ~std::uint64_t{0} : kColumnBitsOfHigh;
      previousBand = row / 3;
      i = end;
    }
    return true;
  }

  // Writes each completion into board and calls solution() with it, in ascending order. goOn()
  // is asked before each way is taken; false ends the search at once.
  template <class Solution, class GoOn>
  void Fill(TBoard& board, Solution&& solution, GoOn&& goOn) {
    Down(0, 0, 0, board, solution, goOn);
  }

 private:
  // low: bit 9 * column + d for columns 0..6; high: the same for columns 7 and 8 (bits 0..17),
  // then bit 18 + 9 * (block within the band) + d.
  static constexpr std::uint64_t kColumnBitsOfHigh = (std::uint64_t{1} << 18) - 1;
  static constexpr int kMaxWays = 1024;

  struct TWay {
    std::uint64_t low;
    std::uint64_t high;
    std::int8_t cells[9];  // the whole row
  };

  struct TRow {
    int row;
    int begin;
    int end;
    std::uint64_t keep;
  };

  bool ListWays(const TBoard& board, std::span<const TOpenCell> open) {
    const int n = static_cast<int>(open.size());
    const int row = open[0].cell / 9;
    std::uint64_t lowOf[9], highOf[9];  // the bits of digit 1 in each open cell
    int column[9];
    for (int j = 0; j < n; ++j) {
      const int c = open[static_cast<std::size_t>(j)].cell % 9;
      column[j] = c;
      lowOf[j] = c < 7 ? std::uint64_t{1} << (9 * c) : 0;
      highOf[j] = (c < 7 ? 0 : std::uint64_t{1} << (9 * (c - 7))) | std::uint64_t{1}
                                                                        << (18 + 9 * (c / 3));
    }
    std::int8_t cells[9];
    __builtin_memcpy(cells, &board[static_cast<std::size_t>(9 * row)], sizeof cells);
    // Depth-first over the row's open cells, digits ascending.
    unsigned left[9], used[9];
    std::uint64_t low[9], high[9];
    used[0] = 0;
    low[0] = high[0] = 0;
    left[0] = open[0].candidates;
    for (int j = 0; j >= 0;) {
      const unsigned m = left[j] & ~used[j];
      if (m == 0) {
        --j;
        continue;
      }
      const unsigned bit = m & (0u - m);
      const int d = __builtin_ctz(bit);
      left[j] &= ~bit;
      cells[column[j]] = static_cast<std::int8_t>(d + 1);
      if (j + 1 < n) {
        used[j + 1] = used[j] | bit;
        low[j + 1] = low[j] | lowOf[j] << d;
        high[j + 1] = high[j] | highOf[j] << d;
        ++j;
        left[j] = open[static_cast<std::size_t>(j)].candidates;
        continue;
      }
      if (wayCount_ == kMaxWays) return false;
      TWay& way = ways_[wayCount_++];
      way.low = low[j] | lowOf[j] << d;
      way.high = high[j] | highOf[j] << d;
      __builtin_memcpy(way.cells, cells, sizeof cells);
    }
    return true;
  }

  // False when goOn() said to stop.
  template <class Solution, class GoOn>
  bool Down(int k, std::uint64_t low, std::uint64_t high, TBoard& board, Solution& solution,
            GoOn& goOn) {
    if (k == rowCount_) {
      solution();
      return true;
    }
    const TRow& r = rows_[k];
    high &= r.keep;
    std::int8_t* cells = &board[static_cast<std::size_t>(9 * r.row)];
    for (int i = r.begin; i < r.end; ++i) {
      const TWay& way = ways_[i];
      if ((way.low & low) | (way.high & high)) continue;
      if (!goOn()) return false;
      __builtin_memcpy(cells, way.cells, sizeof way.cells);
      if (!Down(k + 1, low | way.low, high | way.high, board, solution, goOn)) return false;
    }
    return true;
  }

  TRow rows_[9];
  int rowCount_ = 0;
  TWay ways_[kMaxWays];
  int wayCount_ = 0;
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
