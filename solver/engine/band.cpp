/*
 * Ranks the six lines for a branch and turns configurations and certain triads into cell masks.
 * ChooseBranch passes one digit of the best line to BranchOn, which lists its configurations;
 * BranchCells then gives one configuration's cells in each band. Bands and stacks share the 9-bit
 * triad sets until cells are computed.
 */
#include <algorithm>

#include "solver/engine/band.h"

namespace sudoku::engine {

// The portable build's tables and layout.
namespace band = portable::band;

void ChooseBranch(const unsigned (&triads)[6][9], const TFailures& failed, TBranch& branch) {
  const auto& t = band::kTables;
  std::uint32_t rank = ~0u;
  for (int k = 0; k < 6; ++k) {
    std::uint32_t total = 0;
    for (const unsigned x : triads[k]) total += t.weights[x];
    // Some digit with two configurations or more: after Propagate every digit has one at least.
    if (total > 9) rank = std::min(rank, portable::LineRank(total - 9, failed.line[k], k));
  }
  // The low three bits hold the line. Had no total passed 9, best would be 7, past the six lines.
  const int best = static_cast<int>(rank & 7);
  int fewest = 7;
  unsigned digits = 0;
  for (int d = 0; d < 9; ++d) {
    const int n = t.configurations[triads[best][d]];
    if (n > 1 && n < fewest) {
      fewest = n;
      digits = 0;
    }
    // A digit with one configuration never matches, as fewest stays at 2 or more.
    if (n == fewest) digits |= 1u << d;
  }
  const int digit = portable::MostFailed(digits, failed.digit[best]);
  BranchOn(best, digit, triads[best][digit], branch);
}

void BranchOn(int line, int digit, unsigned triads, TBranch& branch) {
  branch.digit = digit;
  branch.line = line;
  branch.count = 0;
  for (const auto& perm : band::kPerm) {
    unsigned used = 0;
    for (int r = 0; r < 3; ++r) used |= 1u << (3 * r + perm[r]);
    // Triads 0x11B, for example, allow 0x111 and then 0x10A.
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
      // The product copies the three column bits into each row of the band: stack 1, column 2
      // gives bits 5, 14 and 23.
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
    // Within band b the triad is the whole column, so the rest of it lies in the other bands.
    for (int ob = 0; ob < 3; ++ob) clear[ob] |= ob == b ? band::BoxOf(p) & ~triad : triad;
  }
}

}  // namespace sudoku::engine
