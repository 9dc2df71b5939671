/*
 * Solves by elimination on a candidate mask per cell, starting from whatever the givens leave. The
 * constructor marks the units whose givens allow unit deductions, Start builds the masks, and
 * Propagate places forced digits through Assign until nothing changes or a contradiction shows.
 * What stays open is split by Choose, whose branch Take plays out through Place and Propagate
 * again.
 */
#include "solver/engine/cell_engine.h"

#include "solver/engine/concept.h"

namespace sudoku::engine::SUDOKU_BUILD {

CellEngine::CellEngine(const TBoard& board) : board_(board) {
  const auto& t = cells::kTables;
  for (std::size_t u = 0; u < t.unitCells.size(); ++u) {
    unsigned seen = 0;
    bool distinct = true;
    for (const std::size_t cell : t.unitCells[u]) {
      const int v = board[cell];
      if (v == 0) continue;
      // The range test comes first, so an out-of-range value never reaches the shift.
      if (v < 1 || v > 9 || (seen & (1u << v))) distinct = false;
      if (v >= 1 && v <= 9) seen |= 1u << v;
    }
    if (distinct) distinctUnits_ |= 1u << u;
  }
}

bool CellEngine::Start(State& s) const {
  const auto& t = cells::kTables;
  s.open = 0;
  for (auto& p : s.present) p = 0;
  for (std::size_t cell = 0; cell < board_.size(); ++cell) {
    const int v = board_[cell];
    s.value[cell] = board_[cell];
    if (v >= 1 && v <= 9) {
      for (const int u : t.unitsOf[cell]) s.present[u] |= static_cast<std::uint16_t>(1u << (v - 1));
    }
  }
  // A second pass, because a mask needs the givens of all three units complete. Any nonzero value
  // counts as filled, but one outside 1..9 excludes nothing.
  for (std::size_t cell = 0; cell < board_.size(); ++cell) {
    if (board_[cell] != 0) {
      s.candidates[cell] = 0;
      continue;
    }
    ++s.open;
    unsigned taken = 0;
    for (const int u : t.unitsOf[cell]) taken |= s.present[u];
    s.candidates[cell] = static_cast<std::uint16_t>(0x1FF & ~taken);
  }
  return Propagate(s);
}

// The cell must be empty and d still among its candidates: neither is checked here, and open would
// drift.
void CellEngine::Assign(State& s, int d, int cell) {
  const auto& t = cells::kTables;
  const auto bit = static_cast<std::uint16_t>(1u << d);
  s.value[cell] = static_cast<std::int8_t>(d + 1);
  s.candidates[cell] = 0;
  --s.open;
  const auto at = static_cast<std::size_t>(cell);
  for (const int peer : t.peers[at]) s.candidates[peer] &= static_cast<std::uint16_t>(~bit);
  for (const int u : t.unitsOf[at]) s.present[u] |= bit;
}

bool CellEngine::Propagate(State& s) const {
  const auto& t = cells::kTables;
  bool changed = true;
  while (changed && s.open > 0) {
    changed = false;
    for (int cell = 0; cell < 81; ++cell) {
      if (s.value[cell] != 0) continue;
      const unsigned m = s.candidates[cell];
      if (m == 0) return false;
      // One bit left: 0b100 gives ctz 2, which is digit 3.
      if ((m & (m - 1)) == 0) {
        Assign(s, __builtin_ctz(m), cell);
        changed = true;
      }
    }
    // Other units are skipped: a row holding 5 twice has seven empty cells for eight missing
    // digits, so one may rightly have no place.
    for (std::uint32_t units = distinctUnits_; units; units &= units - 1) {
      const int u = __builtin_ctz(units);
      unsigned once = 0, twice = 0;
      for (const int cell : t.unitCells[static_cast<std::size_t>(u)]) {
        const unsigned m = s.candidates[cell];
        twice |= once & m;
        once |= m;
      }
      const unsigned missing = 0x1FF & ~s.present[u];
      if (missing & ~once) return false;
      for (unsigned hidden = missing & ~twice; hidden; hidden &= hidden - 1) {
        const int d = __builtin_ctz(hidden);
        int where = -1;
        for (const int cell : t.unitCells[static_cast<std::size_t>(u)]) {
          if (s.candidates[cell] >> d & 1) where = cell;
        }
        if (where < 0) return false;  // an earlier single of this unit took its only place
        Assign(s, d, where);
        changed = true;
      }
    }
  }
  return true;
}

// Needs an open cell, or branch.cell stays unset.
void CellEngine::Choose(const State& s, Branch& branch) {
  int bestCount = 10;
  for (int cell = 0; cell < 81; ++cell) {
    if (s.value[cell] != 0) continue;
    const int count = __builtin_popcount(s.candidates[cell]);
    if (count < bestCount) {
      branch.cell = cell;
      bestCount = count;
      // After a successful Propagate each open cell has at least two candidates, so no later cell
      // can beat this.
      if (count <= 2) break;
    }
  }
  branch.digits = s.candidates[branch.cell];
  branch.count = bestCount;
}

static_assert(Engine<CellEngine>);

}  // namespace sudoku::engine::SUDOKU_BUILD
