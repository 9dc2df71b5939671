// What the two band engines share: the layout of a band, its tables, and the branch they take when
// counting. Both engines apply the same rules until nothing more follows; such a closure does not
// depend on the order the rules ran in, so on the same board both reach the same states, choose the
// same branches and find the same solutions.
//
// The rules hold for boards whose givens are digits 1..9 that never repeat in a row, column or
// block: there every row, column and block ends up holding each digit exactly once.
//   - Each digit takes the three rows of a band in three different blocks: one of six row-to-block
//     permutations, its configurations in the band. Likewise it takes the three bands of a stack in
//     three different columns of the stack. A mini-row (the three cells of a row within a block) or
//     mini-column that no configuration uses loses the digit: locked candidates, and hidden singles
//     of blocks.
//   - A row left with one place for a digit, or a column, gets it (hidden singles); so does a cell
//     left with one digit (naked singles).
//   - Each mini-row and mini-column holds exactly three digits (the triad rule, see TriadStep).
// The ideas come from JCZSolve (band bitboards) and tdoku's write-up (triads, configurations,
// branching on a band's digit); the code is our own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "solver/board.h"
#include "solver/engine/build.h"

namespace sudoku::engine {

// Built once, portable (band.cpp): the wide builds call them as they are.

// The configurations of one digit in one band (line 0..2) or stack (line 3..5), each as its
// triads; the search takes them one by one.
struct TBranch {
  int digit, line, count;
  unsigned triads[6];
};

// A digit's first failure in a count (see TFailures::bump).
inline constexpr std::uint32_t kDigitFailure = 1u << 8;

// The children of a count that failed at once, by the line and digit they branched on, the recent
// ones weighing most (see Failed). Where the branches fail is where the puzzle's contradictions
// lie (the weighted degree of constraint solvers): branching there first ends dead subtrees
// sooner.
struct TFailures {
  std::uint32_t line[6];  // in sixteenths of a failure (kFailure)
  // Compared only within a line, where a decay of all alike changes nothing: each new failure
  // weighs more instead (bump), cheaper than a decay of 54 counts at every failure.
  std::uint32_t digit[6][9];
  std::uint32_t bump = kDigitFailure;
};

// For counting: a digit of the band or stack with the fewest configurations over all digits
// (weighed as ConfigurationWeight), one with the fewest of them there, so that each side of the
// branch is as constrained as possible. The line's weight beyond one a digit counts less for each
// failure there, and of the digits with the fewest, the one that failed most goes first.
// triads[line][digit] are the triads the digit has in play; some digit has two configurations or
// more.
void ChooseBranch(const unsigned (&triads)[6][9], const TFailures& failed, TBranch& branch);

// The branch over the configurations of digit + 1 in a line, given the triads it has in play there.
void BranchOn(int line, int digit, unsigned triads, TBranch& branch);

// The cells of each band that configuration i of the branch leaves to its digit.
void BranchCells(const TBranch& branch, int i, std::uint32_t (&keep)[3]);

// The triad rule: every mini-row and mini-column holds exactly three digits. A triad is certain
// for a digit when it is the digit's only triad of its row (of its column, for a mini-column).
// Fewer than three digits in play, or more than three certain ones, leave no completion; three in
// play are all certain, which clears the digit from the rest of the row (column) and block; three
// certain ones clear every other digit from the triad.
// For one digit and one triad (a mini-row of band b starting at cell p, or the mini-column of band
// b in column p), adds to clear[band] the cells the digit leaves: the rest of the row (column) and
// block when the triad is certain for it, or the triad itself when three other digits are (drop).
void TriadCells(bool column, int b, int p, bool drop, std::uint32_t (&clear)[3]);

// The masks of the AVX2 build's rules (band::kVectorMasks), each in the eight lanes of a 256-bit
// vector, in memory that build cannot see into: there GCC 12 takes each as an operand of the
// instruction instead of rebuilding it from a general-purpose register at every use. Hidden, so
// that position-independent code reaches it relative to the instruction: through the GOT's address
// in a register, GCC copied all the masks to the stack at the sweep's entry.
inline constexpr int kVectorMaskCount = 12;
struct alignas(32) TMaskLanes {
  std::uint32_t lanes[8];
};
struct TMaskTable {
  TMaskLanes rows[kVectorMaskCount];
};
extern const TMaskTable kVectorMaskLanes __attribute__((visibility("hidden")));

// Inline code, in the namespace of the build that includes it (see build.h).
namespace SUDOKU_BUILD {

// A failure in a line's count: sixteenths, so that it decays smoothly (see Failed).
inline constexpr std::uint32_t kFailure = 16;

// A digit's n configurations (1..6) in a line's rank: about 1 + 3 log2 n (1, 4, 6, 7, 8, 9), so
// that a line ranks by the product of its digits' configurations, the ways left to place them,
// rather than their sum (fewer guesses, bench/RESULTS.md). The lane engine adds the same two
// steps as bits.
constexpr std::uint32_t ConfigurationWeight(std::uint32_t n) {
  return n + 2 * (n >= 2) + (n >= 3);
}

// A line's rank for the branch, the lowest first: its digits' weights beyond one a digit (over),
// shared out among its failures plus one (from a table: the division would cost more than the
// rest of the choice), then the line k itself. The decay keeps a line's count below 66 (two
// failures at least come before each AllFailed), well inside the table; the cap is for safety.
inline constexpr auto kShares = [] {
  std::array<std::uint32_t, 128> shares{};
  for (std::uint32_t w = 0; w < shares.size(); ++w) {
    shares[w] = (kFailure << 16) / (kFailure + w);
  }
  return shares;
}();
inline std::uint32_t LineRank(std::uint32_t over, std::uint32_t failures, int k) {
  return over * kShares[failures < 127 ? failures : 127] << 3 | static_cast<std::uint32_t>(k);
}

// A child that branched on digit + 1 in the line failed. At each failure the lines' counts decay
// to 11/16 and a digit's next failure weighs 16/11 as much (93/64), so that the recent failures
// weigh most (bench/RESULTS.md); the digits' counts and bump shift down before they overflow.
inline void Failed(TFailures& failed, int line, int digit) {
  failed.line[line] += kFailure;
  for (auto& n : failed.line) n = n * 11 >> 4;
  failed.digit[line][digit] += failed.bump;
  failed.bump = failed.bump * 93 >> 6;
  if (failed.bump < 1u << 24) return;
  failed.bump >>= 16;
  for (auto& l : failed.digit) {
    for (auto& n : l) n >>= 16;
  }
}

// Every child of a node failed at once: the node was dead as it stood, and its own branch counts
// one failure more (bench/RESULTS.md).
inline void AllFailed(TFailures& failed, int line, int digit) {
  failed.line[line] += kFailure;
  failed.digit[line][digit] += failed.bump;
}

// Of the digits (a bit each), the one whose branches in the line failed most, the first on ties.
inline int MostFailed(unsigned digits, const std::uint32_t (&failed)[9]) {
  int digit = __builtin_ctz(digits);
  for (unsigned rest = digits & (digits - 1); rest; rest &= rest - 1) {
    const int d = __builtin_ctz(rest);
    if (failed[d] > failed[digit]) digit = d;
  }
  return digit;
}

// Bits of a 9-bit set (a table: the portable build has no popcount instruction).
inline constexpr auto kBits9 = [] {
  std::array<std::uint8_t, 512> bits{};
  for (std::size_t x = 1; x < bits.size(); ++x) {
    bits[x] = static_cast<std::uint8_t>(bits[x >> 1] + (x & 1));
  }
  return bits;
}();

// Bit p of a band (0..26) is row p / 9 of the band, column p % 9, so cell 27 * band + p is the
// cell's row-major index and the lowest bit of the lowest band with open cells is the first cell.
namespace band {

inline constexpr std::uint32_t kAll = 0x7FFFFFF;

constexpr std::uint32_t RowOf(int p) {
  return 0x1FFu << (9 * (p / 9));
}
constexpr std::uint32_t ColumnOf(int p) {
  return 0x40201u << (p % 9);
}
constexpr std::uint32_t BoxOf(int p) {
  return 0x1C0E07u << (3 * ((p % 9) / 3));
}
constexpr std::uint32_t StackCells(int st) {
  return 0x1C0E07u << (3 * st);
}

// The triads of a band or a stack as a 9-bit set, bit 3 * line + block: line is a row of the band
// (or a band of the stack), block a block of the band (or a column of the stack). A triad is in
// play for a digit while one of its cells may take the digit.
inline constexpr int kPerm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                    {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

struct Tables {
  std::uint8_t blocksOfRow[512]{};     // the blocks a 9-bit row touches
  std::uint16_t single[512]{};         // a 9-bit row with exactly one bit, else 0
  std::uint16_t permutable[512]{};     // triads that some permutation uses
  std::uint8_t configurations[512]{};  // how many permutations the triads allow
  std::uint8_t weights[512]{};         // their ConfigurationWeight, for the branch
  std::uint32_t triadCells[512]{};     // band triads as cells
  std::uint32_t peers[27]{};           // row and block within the band, not the cell
};

constexpr Tables MakeTables() {
  Tables t;
  for (unsigned x = 0; x < 512; ++x) {
    for (int k = 0; k < 3; ++k) {
      if (x & (7u << (3 * k))) t.blocksOfRow[x] |= static_cast<std::uint8_t>(1 << k);
      for (int r = 0; r < 3; ++r) {
        if (x & (1u << (3 * r + k))) t.triadCells[x] |= 7u << (9 * r + 3 * k);
      }
    }
    if (x != 0 && (x & (x - 1)) == 0) t.single[x] = static_cast<std::uint16_t>(x);
    unsigned used = 0;
    for (const auto& perm : kPerm) {
      unsigned triads = 0;
      for (int r = 0; r < 3; ++r) triads |= 1u << (3 * r + perm[r]);
      if ((x & triads) == triads) {
        used |= triads;
        ++t.configurations[x];
      }
    }
    t.permutable[x] = static_cast<std::uint16_t>(used);
    t.weights[x] = static_cast<std::uint8_t>(ConfigurationWeight(t.configurations[x]));
  }
  for (int p = 0; p < 27; ++p) t.peers[p] = (RowOf(p) | BoxOf(p)) & ~(1u << p);
  return t;
}

inline constexpr Tables kTables = MakeTables();

// The masks that kVectorMaskLanes holds, in its order: the first row (a fold's columns), the
// triads' first cells, the first column, the block columns that NextBlock and BlockAfter keep, the
// other rows, the blocks, and 1.
inline constexpr std::uint32_t kVectorMasks[] = {0x1FF,     0x1249249, 0x40201,   0x241209,
                                                 0x1008040, 0x1209048, 0x3FE00,   0x7FC0000,
                                                 0x1C0E07,  0xE07038,  0x70381C0, 1};
static_assert(sizeof kVectorMasks / sizeof kVectorMasks[0] == kVectorMaskCount);

}  // namespace band

// The triad rule's tally over the digits, one bit a triad (see TriadCells): in play for at least
// one to four digits, and certain for at least one to four.
struct TTriadTally {
  std::uint64_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;

  // One digit's triads in play, and those certain for it.
  void Add(std::uint64_t inPlay, std::uint64_t certain) {
    p4 |= p3 & inPlay;
    p3 |= p2 & inPlay;
    p2 |= p1 & inPlay;
    p1 |= inPlay;
    c4 |= c3 & certain;
    c3 |= c2 & certain;
    c2 |= c1 & certain;
    c1 |= certain;
  }

  // A triad of `all` with fewer than three digits in play, or one with four certain.
  bool Broken(std::uint64_t all) const { return (~p3 & all) || c4; }

  // Triads with three digits in play not all certain yet, or three certain and more in play.
  std::uint64_t Work() const { return (p3 & ~p4 & ~c3) | (c3 & p4); }

  // Triads where three other digits are certain: a digit in play there but not certain leaves.
  bool Drop(int i) const { return (c3 >> i) & 1; }
};

// What both engines read alike from a state: its open cells (open[b], cells of band b not yet
// solved) and its bitboards (places[b][d], the cells of band b where digit d + 1 stands or may).
template <class State>
struct TBandReading {
  static bool Solved(const State& s) { return (s.open[0] | s.open[1] | s.open[2]) == 0; }

  static int OpenCount(const State& s) {
    int n = 0;
    for (const std::uint32_t o : s.open) {
      n += kBits9[o & 0x1FF] + kBits9[o >> 9 & 0x1FF] + kBits9[o >> 18];
    }
    return n;
  }

  // In row-major order.
  template <class F>
  static void ForEachOpen(const State& s, F&& f) {
    for (int b = 0; b < 3; ++b) {
      for (std::uint32_t x = s.open[b]; x; x &= x - 1) f(27 * b + __builtin_ctz(x));
    }
  }

  static int FirstOpen(const State& s) {
    for (int b = 0; b < 3; ++b) {
      if (s.open[b]) return 27 * b + __builtin_ctz(s.open[b]);
    }
    return -1;
  }

  // Bit d for each digit d + 1 the cell may take.
  static unsigned Candidates(const State& s, int cell) {
    const int b = cell / 27, p = cell % 27;
    unsigned mask = 0;
    for (int d = 0; d < 9; ++d) mask |= (s.places[b][d] >> p & 1u) << d;
    return mask;
  }

  // The givens, with the digit of every solved cell.
  static void Write(const TBoard& givens, const State& s, TBoard& out) {
    out = givens;
    for (int b = 0; b < 3; ++b) {
      for (int d = 0; d < 9; ++d) {
        for (std::uint32_t x = s.places[b][d]; x; x &= x - 1) {
          out[static_cast<std::size_t>(27 * b + __builtin_ctz(x))] =
              static_cast<std::int8_t>(d + 1);
        }
      }
    }
  }
};

}  // namespace SUDOKU_BUILD
}  // namespace sudoku::engine
