#include "solver/engine/band_engine.h"

#include "solver/engine/concept.h"
#include "solver/engine/driver.h"
#include "solver/engine/searches.h"

namespace sudoku::engine::SUDOKU_BUILD {
namespace {

constexpr std::uint32_t Fold(std::uint32_t f) {
  return (f | f >> 9 | f >> 18) & 0x1FF;
}

// Columns with two or more cells of f.
constexpr std::uint32_t FoldTwice(std::uint32_t f) {
  return ((f & f >> 9) | (f & f >> 18) | (f >> 9 & f >> 18)) & 0x1FF;
}

// The triads of a band: bit 3 * row + block for each mini-row the digit may use.
inline unsigned BandTriads(std::uint32_t f) {
  const auto& t = band::kTables;
  return unsigned{t.blocksOfRow[f & 0x1FF]} | unsigned{t.blocksOfRow[f >> 9 & 0x1FF]} << 3 |
         unsigned{t.blocksOfRow[f >> 18]} << 6;
}

// The triads of stack st from the columns c[b] each band may use: bit 3 * band + column.
inline unsigned StackTriads(const std::uint32_t (&c)[3], int st) {
  return (c[0] >> (3 * st) & 7) | (c[1] >> (3 * st) & 7) << 3 | (c[2] >> (3 * st) & 7) << 6;
}

// Digit d stands in the cells `solved` of band b, one per row: no other digit may stand there,
// nor d elsewhere in their columns. The caller has cleared d's row and block peers in the band.
inline void Solve(BandEngine::State& s, int b, int d, std::uint32_t solved) {
  s.open[b] &= ~solved;
  unsigned hit = 0;
  for (int e = 0; e < 9; ++e) {
    hit |= unsigned{(s.places[b][e] & solved) != 0} << e;
    s.places[b][e] &= ~solved;
  }
  s.places[b][d] |= solved;
  hit &= ~(1u << d);
  s.dirty |= hit << (9 * b);
  s.columns |= hit;
  const std::uint32_t columns = Fold(solved) * 0x40201u;
  for (int ob = 0; ob < 3; ++ob) {
    const std::uint32_t f = s.places[ob][d];
    if (ob != b && (f & columns)) {
      s.places[ob][d] = f & ~columns;
      s.dirty |= 1u << (9 * ob + d);
    }
  }
  s.columns |= 1u << d;
}

}  // namespace

bool BandEngine::Start(State& s) const {
  for (auto& band : s.places) {
    for (auto& f : band) f = band::kAll;
  }
  for (auto& o : s.open) o = band::kAll;
  for (int cell = 0; cell < 81; ++cell) {
    const int v = board_[static_cast<std::size_t>(cell)];
    if (v != 0) Assign(s, cell / 27, v - 1, cell % 27);
  }
  s.dirty = band::kAll;
  s.columns = 0x1FF;
  return Propagate(s);
}

void BandEngine::Assign(State& s, int b, int d, int p) {
  const std::uint32_t f = s.places[b][d] & ~band::kTables.peers[p];
  if (f != s.places[b][d]) {
    s.places[b][d] = f;
    s.dirty |= 1u << (9 * b + d);
  }
  Solve(s, b, d, 1u << p);
}

// Keeps only the triads that a row-to-block permutation can use: this drops pointing and claiming
// candidates and turns a block's last place into a row's only place. A row left with one open
// place gets the digit.
bool BandEngine::BandStep(State& s, int b, int d) {
  const auto& t = band::kTables;
  std::uint32_t f = s.places[b][d];
  const unsigned kept = t.permutable[BandTriads(f)];
  f &= t.triadCells[kept];
  if (f == 0) return false;
  s.triads[b][d] = static_cast<std::uint16_t>(kept);
  if (f != s.places[b][d]) {
    s.places[b][d] = f;
    s.columns |= 1u << d;
  }
  const std::uint32_t solved =
      (std::uint32_t{t.single[f & 0x1FF]} | std::uint32_t{t.single[f >> 9 & 0x1FF]} << 9 |
       std::uint32_t{t.single[f >> 18]} << 18) &
      s.open[b];
  if (solved) Solve(s, b, d, solved);
  return true;
}

// -1: an open cell has no candidate left; otherwise the number of cells filled.
int BandEngine::NakedSingles(State& s) {
  int placed = 0;
  for (int b = 0; b < 3; ++b) {
    const std::uint32_t open = s.open[b];
    if (!open) continue;
    std::uint32_t once = 0, twice = 0;
    for (const std::uint32_t f : s.places[b]) {
      twice |= once & f;
      once |= f;
    }
    if (open & ~once) return -1;
    const std::uint32_t singles = open & ~twice;
    if (!singles) continue;
    for (int d = 0; d < 9; ++d) {
      for (std::uint32_t x = s.places[b][d] & singles; x; x &= x - 1) {
        const int p = __builtin_ctz(x);
        if (!(s.places[b][d] >> p & 1)) return -1;  // an earlier single took its unit
        Assign(s, b, d, p);
        ++placed;
      }
    }
  }
  return placed;
}

// The columns of a stack, seen like the rows of a band: the three bands must take the digit in
// three different columns of the stack, so a (band, column) pair that no such permutation uses is
// dropped. Then a column left with one place gets the digit.
// -1: a digit has no place left in a column; otherwise the number of changes made.
int BandEngine::StackSteps(State& s) {
  const auto& t = band::kTables;
  int changed = 0;
  while (s.columns) {
    const int d = __builtin_ctz(s.columns);
    s.columns &= s.columns - 1;
    std::uint32_t c[3] = {Fold(s.places[0][d]), Fold(s.places[1][d]), Fold(s.places[2][d])};
    if ((c[0] | c[1] | c[2]) != 0x1FF) return -1;
    std::uint32_t keep[3] = {};
    for (int st = 0; st < 3; ++st) {
      const unsigned kept = t.permutable[StackTriads(c, st)];
      if (kept == 0) return -1;
      s.triads[3 + st][d] = static_cast<std::uint16_t>(kept);
      for (int b = 0; b < 3; ++b) keep[b] |= (kept >> (3 * b) & 7) << (3 * st);
    }
    for (int b = 0; b < 3; ++b) {
      if (keep[b] == c[b]) continue;
      s.places[b][d] &= keep[b] * 0x40201u;
      s.dirty |= 1u << (9 * b + d);
      c[b] = keep[b];
      ++changed;
    }
    const std::uint32_t many = FoldTwice(s.places[0][d]) | FoldTwice(s.places[1][d]) |
                               FoldTwice(s.places[2][d]) | (c[0] & c[1]) | (c[0] & c[2]) |
                               (c[1] & c[2]);
    const std::uint32_t done = Fold(s.places[0][d] & ~s.open[0]) |
                               Fold(s.places[1][d] & ~s.open[1]) |
                               Fold(s.places[2][d] & ~s.open[2]);
    for (std::uint32_t singles = 0x1FF & ~many & ~done; singles; singles &= singles - 1) {
      const std::uint32_t column = 0x40201u << __builtin_ctz(singles);
      int b = 0;
      while (b < 3 && !(s.places[b][d] & column)) ++b;
      if (b == 3) return -1;  // an earlier single of the digit emptied the column
      Assign(s, b, d, __builtin_ctz(s.places[b][d] & column));
      ++changed;
    }
  }
  return changed;
}

// The triad rule over all digits and triads at once (see TriadCells).
// -1: no completion; otherwise the number of triads changed.
int BandEngine::TriadStep(State& s) {
  constexpr std::uint64_t kAllTriads = band::kAll | std::uint64_t{band::kAll} << 32;
  // Mini-rows come three to a row (bits 3r, 3r+1, 3r+2), mini-columns three to a column of the
  // stack (bits j, j+3, j+6 of its 9).
  constexpr std::uint64_t kRow0 = 0x1249249, kRow1 = kRow0 << 1, kRow2 = kRow0 << 2;
  constexpr std::uint64_t kCol0 = std::uint64_t{0x1C0E07} << 32, kCol1 = kCol0 << 3,
                          kCol2 = kCol0 << 6;
  TTriadTally tally;
  std::uint64_t triads[9], certain[9];
  for (int d = 0; d < 9; ++d) {
    // Mini-rows at bit 9 * band + triad, mini-columns at 32 + 9 * stack + triad.
    const auto line = [&](int k) { return std::uint64_t{s.triads[k][d]}; };
    const std::uint64_t x =
        line(0) | line(1) << 9 | line(2) << 18 | line(3) << 32 | line(4) << 41 | line(5) << 50;
    triads[d] = x;
    const std::uint64_t rowOthers = ((x >> 1) & (kRow0 | kRow1)) | ((x << 2) & kRow2) |
                                    ((x >> 2) & kRow0) | ((x << 1) & (kRow1 | kRow2));
    const std::uint64_t columnOthers = ((x >> 3) & (kCol0 | kCol1)) | ((x << 6) & kCol2) |
                                       ((x >> 6) & kCol0) | ((x << 3) & (kCol1 | kCol2));
    const std::uint64_t c = x & ~(rowOthers | columnOthers);
    certain[d] = c;
    tally.Add(x, c);
  }
  if (tally.Broken(kAllTriads)) return -1;
  const std::uint64_t work = tally.Work();
  if (!work) return 0;
  int changed = 0;
  for (int d = 0; d < 9; ++d) {
    for (std::uint64_t x = triads[d] & ~certain[d] & work; x; x &= x - 1) {
      const int i = __builtin_ctzll(x);
      const bool drop = tally.Drop(i);
      std::uint32_t clear[3] = {};
      if (i < 32) {
        // Mini-row 3 * row + block of band i / 9.
        TriadCells(false, i / 9, 9 * ((i % 9) / 3) + 3 * (i % 3), drop, clear);
      } else {
        // Mini-column of band 3 * stack + column within it.
        const int st = (i - 32) / 9;
        TriadCells(true, (i - 32) % 9 / 3, 3 * st + (i - 32) % 3, drop, clear);
      }
      for (int b = 0; b < 3; ++b) {
        if (s.places[b][d] & clear[b]) {
          s.places[b][d] &= ~clear[b];
          s.dirty |= 1u << (9 * b + d);
          s.columns |= 1u << d;
        }
      }
      ++changed;
    }
  }
  return changed;
}

bool BandEngine::Propagate(State& s) {
  while (true) {
    while (s.dirty) {
      const int i = __builtin_ctz(s.dirty);
      s.dirty &= s.dirty - 1;
      const int b = i >= 18 ? 2 : i >= 9;
      if (!BandStep(s, b, i - 9 * b)) return false;
    }
    int changed = NakedSingles(s);
    if (changed < 0) return false;
    if (changed > 0) continue;
    if (Solved(s)) return true;
    changed = StackSteps(s);
    if (changed < 0) return false;
    if (changed > 0) continue;
    changed = TriadStep(s);
    if (changed < 0) return false;
    if (changed == 0) return true;
  }
}

void BandEngine::Choose(const State& s, const TFailures& failed, Branch& branch) {
  unsigned triads[6][9];
  for (int k = 0; k < 6; ++k) {
    for (int d = 0; d < 9; ++d) triads[k][d] = s.triads[k][d];
  }
  ChooseBranch(triads, failed, branch);
}

bool BandEngine::Take(State& s, const Branch& branch, int i) {
  const int d = branch.digit;
  std::uint32_t keep[3];
  BranchCells(branch, i, keep);
  for (int b = 0; b < 3; ++b) {
    const std::uint32_t f = s.places[b][d] & keep[b];
    if (f != s.places[b][d]) {
      s.places[b][d] = f;
      s.dirty |= 1u << (9 * b + d);
    }
  }
  s.columns |= 1u << d;
  return Propagate(s);
}

TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  return Driver<BandEngine>::Search(board, sink, limits);
}

static_assert(Engine<BandEngine>);

}  // namespace sudoku::engine::SUDOKU_BUILD
