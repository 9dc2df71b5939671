// The last few open cells of a count, counted directly: each takes one of its candidates that no
// other open cell of its row, column or block takes. So few cells have few candidates, and the
// engine's deductions would cost more than the dead ends they spare. Cells that share no candidate
// with any cell of their units fill in independently, and the counts of such parts multiply.
#pragma once

#include <cstdint>
#include <utility>

#include "solver/engine/band.h"
#include "solver/engine/build.h"
#include "solver/engine/driver.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

template <class Engine>
struct Driver<Engine>::Residual {
  std::uint16_t cand[kResidualCells];   // bit d for digit d + 1
  std::uint32_t peers[kResidualCells];  // bit j: open cell j shares a row, column or block
};

template <class Engine>
inline void Driver<Engine>::CountResidual(const State& s) {
  Residual r;
  std::uint32_t units[27] = {};
  std::uint32_t holds[9] = {};  // bit j: open cell j may take digit d + 1
  std::uint8_t of[kResidualCells][3];
  int n = 0;
  Engine::ForEachOpen(s, [&](int c) {
    const int row = c / 9, column = c % 9;
    of[n][0] = static_cast<std::uint8_t>(row);
    of[n][1] = static_cast<std::uint8_t>(9 + column);
    of[n][2] = static_cast<std::uint8_t>(18 + row / 3 * 3 + column / 3);
    for (const int u : of[n]) units[u] |= 1u << n;
    r.cand[n] = static_cast<std::uint16_t>(Engine::Candidates(s, c));
    for (unsigned m = r.cand[n]; m; m &= m - 1) holds[__builtin_ctz(m)] |= 1u << n;
    ++n;
  });
  // The peers of each cell that share a candidate with it.
  std::uint32_t linked[kResidualCells];
  for (int i = 0; i < n; ++i) {
    r.peers[i] = (units[of[i][0]] | units[of[i][1]] | units[of[i][2]]) & ~(1u << i);
    std::uint32_t sharing = 0;
    for (unsigned m = r.cand[i]; m; m &= m - 1) sharing |= holds[__builtin_ctz(m)];
    linked[i] = r.peers[i] & sharing;
  }
  // Every part but the largest is counted first; the largest, counted last with the product of
  // the others as the weight of each of its solutions, is the one other threads may share.
  std::int64_t product = 1;
  unsigned largest = 0;
  for (unsigned left = (1u << n) - 1; left && product;) {
    // The cells linked to the first one left through peers that share a candidate.
    unsigned part = left & -left, frontier = part;
    while (frontier) {
      const int j = __builtin_ctz(frontier);
      frontier &= frontier - 1;
      const unsigned more = linked[j] & left & ~part;
      part |= more;
      frontier |= more;
    }
    left &= ~part;
    if (__builtin_popcount(part) > __builtin_popcount(largest)) std::swap(part, largest);
    // A part counted up to the solutions wanted is enough: the others have one at least.
    if (part) product *= CountResidualPart(r, r.cand, part, 1, false, Wanted());
  }
  if (product) {
    result_.SolutionCount +=
        CountResidualPart(r, r.cand, largest, product, limits_.threads > 1, Wanted());
    CheckLimit();
  }
}

// Solutions of the residual cells `left`, each of weight `weight`, branching on the cell with the
// fewest candidates: the sum of the weights found here (shared ones are counted where they go),
// which stops growing once it reaches `wanted`.
template <class Engine>
inline std::int64_t Driver<Engine>::CountResidualPart(const Residual& r, const std::uint16_t* cand,
                                                      unsigned left, std::int64_t weight,
                                                      bool shared, std::int64_t wanted) {
  // Cells left with one candidate take it here, without a branch.
  std::uint16_t placed[kResidualCells];
  int i = 0;
  while (true) {
    if (!left) return weight;
    int fewest = 10;
    for (unsigned m = left; m; m &= m - 1) {
      const int j = __builtin_ctz(m);
      const int k = kBits9[cand[j]];
      if (k < fewest) {
        i = j;
        fewest = k;
        if (k == 1) break;
      }
    }
    left &= ~(1u << i);
    if (fewest > 1) break;
    if (!Narrow(r, cand, left, i, cand[i], placed)) return 0;
    cand = placed;
  }
  std::int64_t total = 0;
  const std::size_t depth = residualFrames_.size();
  if (shared) residualFrames_.push_back({&r, cand, left, i, cand[i], weight});
  for (unsigned m = cand[i]; m; m &= m - 1) {
    if (shared) {
      // The digits go one by one for the same reason as the engine's children.
      m = residualFrames_[depth].pending;
      if (!m) break;
      residualFrames_[depth].pending = m & (m - 1);
      if (pool_ && pool_->hungry.load(std::memory_order_relaxed) > 0) Share();
    }
    if (total >= wanted || !Poll()) break;
    result_.Guesses += (m & -m) != (cand[i] & -cand[i]);
    std::uint16_t next[kResidualCells];
    if (Narrow(r, cand, left, i, m & -m, next)) {
      total += CountResidualPart(r, next, left, weight, shared, wanted - total);
    }
  }
  if (shared) residualFrames_.pop_back();
  return total;
}

// The cells of `left` that share a unit with cell i lose digit bit; false when one runs out.
// next may be cand itself.
template <class Engine>
inline bool Driver<Engine>::Narrow(const Residual& r, const std::uint16_t* cand, unsigned left,
                                   int i, unsigned bit, std::uint16_t* next) {
  if (next != cand) __builtin_memcpy(next, cand, sizeof(std::uint16_t) * kResidualCells);
  bool alive = true;
  for (unsigned p = r.peers[i] & left; p; p &= p - 1) {
    const int j = __builtin_ctz(p);
    next[j] = static_cast<std::uint16_t>(next[j] & ~bit);
    alive &= next[j] != 0;
  }
  return alive;
}

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
