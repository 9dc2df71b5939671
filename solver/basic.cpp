/*
 * Runs one pass of the basic technique by rebuilding every candidate flag from the grid's values,
 * then looking for singles by row, column, block and cell. Placements change values but not flags,
 * so what they rule out shows only in the next pass; only the block step clears flags midway. The
 * counts left by the cell step are summed at the end and compared with the total the state carries
 * over from the previous pass, which is how repeated passes find out that they have stalled.
 */
#include "solver/basic.h"

#include <cassert>

namespace sudoku {
namespace {

constexpr int kDigits = 9;

// Blocks are numbered from 1, row by row: block 6 has its top row at 3 * (5 / 3) + 1 = 4 and its
// left column at 3 * (5 % 3) + 1 = 7.
int BlockTop(int block) {
  return 3 * ((block - 1) / 3) + 1;
}
int BlockLeft(int block) {
  return 3 * ((block - 1) % 3) + 1;
}

class Pass {
 public:
  Pass(TBasicState& state, TPlacementListener* listener)
      : s_(state), g_(state.grid), listener_(listener) {}

  void Run() {
    Reset();
    EliminateByValues();
    RowSingles();
    ColumnSingles();
    Blocks();
    CellSingles();
    EndTest();
  }

 private:
  // A rule places only into a cell that is still empty; flags stay as they are.
  void Place(int row, int column, int digit) {
    // Since flags stay, several rules can find the same single in one pass. This test keeps
    // FilledCount and the listener to one report per cell, and the first digit placed stands.
    if (g_.Value(row, column) != 0) return;
    g_.Value(row, column) = static_cast<std::int8_t>(digit);
    ++s_.FilledCount;
    if (listener_ != nullptr) listener_->OnPlaced(row, column, digit);
  }

  void Reset() {
    for (int r = 1; r <= 9; ++r) {
      for (int c = 1; c <= 9; ++c) {
        for (int d = 1; d <= kDigits; ++d) g_(r, c, d) = 1;
        g_(r, c, TWorkGrid::kCount) = 0;
      }
    }
    for (int i = 1; i <= 9; ++i) {
      for (int d = 1; d <= kDigits; ++d) {
        g_(i, TWorkGrid::kTally, d) = 0;
        g_(TWorkGrid::kTally, i, d) = 0;
      }
    }
  }

  void EliminateByValues() {
    for (int r = 1; r <= 9; ++r) {
      for (int c = 1; c <= 9; ++c) {
        const int v = g_.Value(r, c);
        if (v == 0) continue;
        assert(v >= 1 && v <= kDigits);
        // A filled cell keeps no flags, so it counts 0 in the cell step and adds nothing to the
        // candidate total.
        for (int d = 1; d <= kDigits; ++d) g_(r, c, d) = 0;
        for (int k = 1; k <= 9; ++k) {
          g_(r, k, v) = 0;
          g_(k, c, v) = 0;
        }
        const int top = 3 * ((r - 1) / 3) + 1;
        const int left = 3 * ((c - 1) / 3) + 1;
        for (int br = top; br < top + 3; ++br) {
          for (int bc = left; bc < left + 3; ++bc) g_(br, bc, v) = 0;
        }
      }
    }
  }

  void RowSingles() {
    for (int d = 1; d <= kDigits; ++d) {
      for (int r = 1; r <= 9; ++r) {
        int count = 0;
        int where = 0;
        for (int c = 1; c <= 9; ++c) {
          if (g_(r, c, d) == 1) {
            ++count;
            where = c;
          }
        }
        g_(r, TWorkGrid::kTally, d) = static_cast<std::int8_t>(count);
        // With a count of 1, where holds the only column seen; for larger counts it is merely the
        // last one and goes unused.
        if (count == 1) Place(r, where, d);
      }
    }
  }

  void ColumnSingles() {
    for (int d = 1; d <= kDigits; ++d) {
      for (int c = 1; c <= 9; ++c) {
        int count = 0;
        int where = 0;
        for (int r = 1; r <= 9; ++r) {
          if (g_(r, c, d) == 1) {
            ++count;
            where = r;
          }
        }
        g_(TWorkGrid::kTally, c, d) = static_cast<std::int8_t>(count);
        if (count == 1) Place(where, c, d);
      }
    }
  }

  // Singles in blocks, and a digit confined to one line of a block leaves the rest of that line.
  // Cleared flags count at once for the blocks that follow and for the cell singles. The block
  // tallies are nothing but these counts: no step reads them back, so none are kept.
  void Blocks() {
    for (int b = 1; b <= 9; ++b) {
      const int top = BlockTop(b);
      const int left = BlockLeft(b);
      for (int d = 1; d <= kDigits; ++d) {
        int count = 0;
        // Nine slots, because a digit with no value near it can still be open in the whole block.
        int rows[9];
        int cols[9];
        for (int r = top; r < top + 3; ++r) {
          for (int c = left; c < left + 3; ++c) {
            if (g_(r, c, d) == 1) {
              rows[count] = r;
              cols[count] = c;
              ++count;
            }
          }
        }
        if (count == 1) {
          Place(rows[0], cols[0], d);
        } else if (count == 2 || count == 3) {
          bool oneRow = true;
          bool oneColumn = true;
          for (int i = 1; i < count; ++i) {
            oneRow = oneRow && rows[i] == rows[0];
            oneColumn = oneColumn && cols[i] == cols[0];
          }
          // With digit 5 left only at (4,7) and (4,9) of block 6, row 4 must take its 5 there, so
          // columns 1 to 6 of that row lose the flag. Two different cells cannot share both a row
          // and a column, so at most one of the two branches runs.
          if (oneRow) {
            for (int c = 1; c <= 9; ++c) {
              if (c < left || c >= left + 3) g_(rows[0], c, d) = 0;
            }
          }
          if (oneColumn) {
            for (int r = 1; r <= 9; ++r) {
              if (r < top || r >= top + 3) g_(r, cols[0], d) = 0;
            }
          }
        }
      }
    }
  }

  void CellSingles() {
    for (int r = 1; r <= 9; ++r) {
      for (int c = 1; c <= 9; ++c) {
        int count = 0;
        int digit = 0;
        for (int d = 1; d <= kDigits; ++d) {
          if (g_(r, c, d) == 1) {
            ++count;
            digit = d;
          }
        }
        // Must follow the block step, whose cleared flags can leave a cell with a single digit.
        // Cells filled earlier in this pass still count their old flags.
        g_(r, c, TWorkGrid::kCount) = static_cast<std::int8_t>(count);
        if (count == 1) Place(r, c, digit);
      }
    }
  }

  void EndTest() {
    const int total = CandidateTotal(g_);
    // Totals of 98 and then 98 again set BasicDone; 120 and then 98 only store 98 for the next
    // pass. BasicDone is not cleared here, so a caller that reuses a state has to reset it.
    if (total == s_.PrevCandidateTotal) {
      s_.BasicDone = 1;
    } else {
      s_.PrevCandidateTotal = total;
    }
  }

  TBasicState& s_;
  TWorkGrid& g_;
  TPlacementListener* listener_;
};

}  // namespace

void BasicPass(TBasicState& state, TPlacementListener* listener) {
  Pass(state, listener).Run();
}

int CandidateTotal(const TWorkGrid& grid) {
  int total = 0;
  for (int r = 1; r <= 9; ++r) {
    for (int c = 1; c <= 9; ++c) total += grid(r, c, TWorkGrid::kCount);
  }
  return total;
}

}  // namespace sudoku
