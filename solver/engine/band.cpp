#include "solver/engine/band.h"

namespace sudoku::engine {

// The portable build's tables and layout.
namespace band = portable::band;

void ChooseBranch(const unsigned (&triads)[6][9], TBranch& branch) {
  const auto& t = band::kTables;
  int best = -1, bestTotal = 1 << 30;
  for (int k = 0; k < 6; ++k) {
    int total = 0, open = 0;
    for (const unsigned x : triads[k]) {
      const int n = t.configurations[x];
      total += n;
      open += n > 1;
    }
    if (open && total < bestTotal) {
      best = k;
      bestTotal = total;
    }
  }
  int digit = -1, fewest = 7;
  for (int d = 0; d < 9; ++d) {
    const int n = t.configurations[triads[best][d]];
    if (n > 1 && n < fewest) {
      digit = d;
      fewest = n;
    }
  }
  BranchOn(best, digit, triads[best][digit], branch);
}

void BranchOn(int line, int digit, unsigned triads, TBranch& branch) {
  branch.digit = digit;
  branch.line = line;
  branch.count = 0;
  for (const auto& perm : band::kPerm) {
    unsigned used = 0;
    for (int r = 0; r < 3; ++r) used |= 1u << (3 * r + perm[r]);
    if ((triads & used) == used) branch.triads[branch.count++] = used;
  }
}

void BranchCells(const TBranch& branch, int i, std::uint32_t (&keep)[3]) {
  const unsigned triads = branch.triads[i];
  for (int b = 0; b < 3; ++b) {
    if (branch.line < 3) {
      keep[b] = b == branch.line ? band::kTables.triadCells[triads] : band::kAll;
    } else {
      // Stack triads: bit 3 * band + column of the stack.
      const int st = branch.line - 3;
      keep[b] =
          (band::kAll & ~band::StackCells(st)) | ((triads >> (3 * b) & 7) << (3 * st)) * 0x40201u;
    }
  }
}

const TMaskTable kVectorMaskLanes = [] {
  TMaskTable table{};
  for (int i = 0; i < kVectorMaskCount; ++i) {
    for (auto& lane : table.rows[i].lanes) lane = band::kVectorMasks[i];
  }
  return table;
}();

void TriadCells(bool column, int b, int p, bool drop, std::uint32_t (&clear)[3]) {
  const std::uint32_t triad = column ? band::ColumnOf(p) : 7u << p;
  if (drop) {
    clear[b] |= triad;
  } else if (!column) {
    clear[b] |= (band::RowOf(p) | band::BoxOf(p)) & ~triad;
  } else {
    for (int ob = 0; ob < 3; ++ob) clear[ob] |= ob == b ? band::BoxOf(p) & ~triad : triad;
  }
}

}  // namespace sudoku::engine
