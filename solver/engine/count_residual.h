// The last few open cells of a count, counted directly: each takes one of its candidates that no
// other open cell of its row, column or block takes. So few cells have few candidates, and the
// engine's deductions would cost more than the dead ends they spare. Cells that share no candidate
// with any cell of their units fill in independently, and the counts of such parts multiply.
//
// The candidates are kept digit by digit, a bit per open cell (up to 64 of them), so that a node
// finds its empty cells, its singles and its cells of two candidates in a few operations on nine
// words, and places all its singles at once:
//
//   digit[d]  bit j: open cell j may take d + 1      peers[j]  bit k: open cell k shares a unit
//
// A cell is in `once` when some digit has it, in `twice` when two have, in `more` when three have.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "solver/engine/build.h"
#include "solver/engine/driver.h"

namespace sudoku::engine {
namespace SUDOKU_BUILD {

template <class Engine>
struct Driver<Engine>::Residual {
  Cells peers[kResidualCells];
};

template <class Engine>
struct Driver<Engine>::ResidualCands {
  Cells digit[9];
};

// A subtree's count, found by its candidates in the residual of one call: in a puzzle of many
// solutions, choices that settle some cells often leave the others the same candidates.
template <class Engine>
struct Driver<Engine>::Remembered {
  Cells digit[9];
  std::uint64_t call;
  std::int64_t count;
};

// The slots stay with the thread from one search to the next, so that a search of a few
// microseconds does not clear them first; calls go on counting up, so old slots never match.
template <class Engine>
struct Driver<Engine>::Remembrances {
  Remembered slots[std::size_t{1} << kRememberedBits] = {};
  std::uint64_t calls = 0;
};

template <class Engine>
inline typename Driver<Engine>::Remembrances& Driver<Engine>::Remembrance() {
  thread_local std::unique_ptr<Remembrances> ofThread;
  if (!ofThread) ofThread = std::make_unique<Remembrances>();
  return *ofThread;
}

// A residual of its own from here on, as far as remembered counts go.
template <class Engine>
inline void Driver<Engine>::NewResidual() {
  if (!remembered_ && Many()) remembered_ = &Remembrance();
  if (remembered_) residualCall_ = ++remembered_->calls;
}

// With a budget, false when the count would take more residual nodes than that: nothing is then
// counted.
template <class Engine>
inline bool Driver<Engine>::CountResidual(const State& s, std::int64_t budget) {
  // An engine may give every digit's open cells at once, in the order ForEachOpen takes them.
  constexpr bool kOpenDigits = requires(Cells(&digit)[9]) {
    Engine::OpenDigits(s, digit);
  };
  NewResidual();
  Residual r;
  ResidualCands c{};
  Cells units[27] = {};
  std::uint8_t of[kResidualCells][3];
  int n = 0;
  // And every unit's open cells: setting them cell by cell waits on the stores to each unit.
  constexpr bool kOpenUnits = requires(Cells(&u)[27]) {
    Engine::OpenUnits(s, u);
  };
  Engine::ForEachOpen(s, [&](int cell) {
    const int row = cell / 9, column = cell % 9;
    of[n][0] = static_cast<std::uint8_t>(row);
    of[n][1] = static_cast<std::uint8_t>(9 + column);
    of[n][2] = static_cast<std::uint8_t>(18 + row / 3 * 3 + column / 3);
    if constexpr (!kOpenUnits) {
      for (const int u : of[n]) units[u] |= Cells{1} << n;
    }
    if constexpr (!kOpenDigits) {
      for (unsigned m = Engine::Candidates(s, cell); m; m &= m - 1) {
        c.digit[__builtin_ctz(m)] |= Cells{1} << n;
      }
    }
    ++n;
  });
  if constexpr (kOpenDigits) Engine::OpenDigits(s, c.digit);
  if constexpr (kOpenUnits) Engine::OpenUnits(s, units);
  const Cells all = n == 64 ? ~Cells{0} : (Cells{1} << n) - 1;
  for (int i = 0; i < n; ++i) {
    r.peers[i] = (units[of[i][0]] | units[of[i][1]] | units[of[i][2]]) & ~(Cells{1} << i);
  }
  // A probe wants a solution or two, which one part finds as soon as several: the parts would
  // cost it more than they spare.
  const bool inParts = budget < 0;
  // The peers of each cell that share a candidate with it.
  Cells linked[kResidualCells];
  for (int i = 0; inParts && i < n; ++i) {
    Cells sharing = 0;
    for (const Cells d : c.digit) sharing |= d >> i & 1 ? d : 0;
    linked[i] = r.peers[i] & sharing;
  }
  // Every part but the largest is counted first; the largest, counted last with the product of
  // the others as the weight of each of its solutions, is the one other threads may share.
  budget_ = budget;
  std::int64_t product = 1;
  Cells largest = inParts ? 0 : all;
  for (Cells left = inParts ? all : 0; left && product;) {
    // The cells linked to the first one left through peers that share a candidate.
    Cells part = left & -left, frontier = part;
    while (frontier) {
      const int j = __builtin_ctzll(frontier);
      frontier &= frontier - 1;
      const Cells more = linked[j] & left & ~part;
      part |= more;
      frontier |= more;
    }
    left &= ~part;
    if (__builtin_popcountll(part) > __builtin_popcountll(largest)) std::swap(part, largest);
    // A part counted up to the solutions wanted is enough: the others have one at least.
    if (part) product *= CountResidualPart(r, c, part, 1, false, Wanted());
  }
  std::int64_t count = 0;
  if (product) count = CountResidualPart(r, c, largest, product, limits_.threads > 1, Wanted());
  const bool within = budget_ != 0;
  budget_ = -1;
  if (!within) return false;
  if (product) {
    result_.SolutionCount += count;
    CheckLimit();
  }
  return true;
}

// Solutions of the residual cells `left`, each of weight `weight`, branching on the cell with the
// fewest candidates: the sum of the weights found here (shared ones are counted where they go),
// which stops growing once it reaches `wanted`. Only the cells of `left` count in c.
template <class Engine>
inline std::int64_t Driver<Engine>::CountResidualPart(const Residual& r, const ResidualCands& c,
                                                      Cells left, std::int64_t weight, bool shared,
                                                      std::int64_t wanted) {
  ResidualCands now;
  for (int d = 0; d < 9; ++d) now.digit[d] = c.digit[d] & left;
  Cells twice, more;
  // Cells left with one candidate take it here, without a branch, all of them at once.
  while (true) {
    if (!left) return weight;
    Cells once = 0;
    twice = more = 0;
    for (const Cells d : now.digit) {
      more |= twice & d;
      twice |= once & d;
      once |= d;
    }
    if (left & ~once) return 0;
    const Cells singles = left & ~twice;
    if (!singles) break;
    // Each single's digit, a bit of its number in each mask.
    const Cells* d = now.digit;
    const Cells bit0 = d[1] | d[3] | d[5] | d[7], bit1 = d[2] | d[3] | d[6] | d[7],
                bit2 = d[4] | d[5] | d[6] | d[7], bit3 = d[8];
    for (Cells m = singles; m; m &= m - 1) {
      const int j = __builtin_ctzll(m);
      const auto at =
          static_cast<unsigned>(bit0 >> j & 1) | static_cast<unsigned>(bit1 >> j & 1) << 1 |
          static_cast<unsigned>(bit2 >> j & 1) << 2 | static_cast<unsigned>(bit3 >> j & 1) << 3;
      now.digit[at] &= ~r.peers[j];
    }
    Cells kept = 0;
    for (const Cells digit : now.digit) kept |= digit;
    // One digit for two cells of a unit: each took it from the other.
    if (singles & ~kept) return 0;
    for (Cells& digit : now.digit) digit &= ~singles;
    left &= ~singles;
  }
  // The first cell with two candidates, or else with the fewest.
  int i = 0;
  if (twice & ~more) {
    i = __builtin_ctzll(twice & ~more);
  } else {
    int fewest = 10;
    for (Cells m = left; m; m &= m - 1) {
      const int j = __builtin_ctzll(m);
      int k = 0;
      for (const Cells d : now.digit) k += static_cast<int>(d >> j & 1);
      if (k < fewest) {
        i = j;
        fewest = k;
      }
    }
  }
  Remembered* slot = nullptr;
  if (remembered_ && __builtin_popcountll(left) >= kRememberFrom) {
    std::uint64_t h = 0;
    for (const Cells d : now.digit) h = (h ^ d) * 0x9E3779B97F4A7C15ull;
    slot = &remembered_->slots[h >> (64 - kRememberedBits)];
    if (slot->call == residualCall_ &&
        __builtin_memcmp(slot->digit, now.digit, sizeof now.digit) == 0) {
      return slot->count * weight;
    }
  }
  unsigned digits = 0;
  for (int d = 0; d < 9; ++d) digits |= static_cast<unsigned>(now.digit[d] >> i & 1) << d;
  left &= ~(Cells{1} << i);
  std::int64_t total = 0;
  const std::size_t depth = residualFrames_.size();
  if (shared) residualFrames_.push_back({&r, &now, left, i, digits, weight, false});
  for (unsigned m = digits; m; m &= m - 1) {
    if (shared) {
      // The digits go one by one for the same reason as the engine's children.
      m = residualFrames_[depth].pending;
      if (!m) break;
      residualFrames_[depth].pending = m & (m - 1);
      if (pool_ && pool_->hungry.load(std::memory_order_relaxed) > 0) Share();
    }
    // A probe out of budget ends (budget_ stays 0).
    if (total >= wanted || budget_ == 0 || (budget_ > 0 && --budget_ == 0) || !Poll()) break;
    result_.Guesses += (m & -m) != (digits & -digits);
    ResidualCands next;
    Narrow(r, now, i, __builtin_ctz(m), next);
    total += CountResidualPart(r, next, left, weight, shared, wanted - total);
  }
  // A subtree that handed digits over to other threads counts them where they went: its total
  // here, and its callers', are not its count.
  bool whole = true;
  if (shared) {
    whole = !residualFrames_[depth].gave;
    residualFrames_.pop_back();
    if (!whole && depth > 0) residualFrames_[depth - 1].gave = true;
  }
  if (slot && whole && total < wanted && budget_ != 0 && !result_.Stopped) {
    __builtin_memcpy(slot->digit, now.digit, sizeof now.digit);
    slot->call = residualCall_;
    slot->count = total / weight;
  }
  return total;
}

// Cell i takes digit d + 1: it leaves every digit, and its peers lose d.
template <class Engine>
inline void Driver<Engine>::Narrow(const Residual& r, const ResidualCands& c, int i, int d,
                                   ResidualCands& next) {
  for (int e = 0; e < 9; ++e) next.digit[e] = c.digit[e] & ~(Cells{1} << i);
  next.digit[d] &= ~r.peers[i];
}

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
