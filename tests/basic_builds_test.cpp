// Each build's passes of the basic technique against the literal pass: every pass, run a pass at a
// time or all passes at once, on thousands of grids, must leave the same values and counters and
// place the same digits in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference/puzzle_text.h"
#include "solver/basic.h"
#include "solver/search_engines.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

using Grid = std::array<std::int8_t, 81>;

// What a step printout would see: the cell's value and FilledCount at the moment of the placement.
struct Placement {
  int row, column, digit, valueSeen, filledAfter;
  bool operator==(const Placement&) const = default;
};

struct Recorder final : TPlacementListener {
  explicit Recorder(const TBasicState& watched) : state(watched) {}
  void OnPlaced(int row, int column, int digit) override {
    placements.push_back({row, column, digit, state.grid.Value(row, column), state.FilledCount});
  }
  const TBasicState& state;
  std::vector<Placement> placements;
};

std::string Text(const Grid& grid) {
  std::string text;
  for (const std::int8_t v : grid) text += v == 0 ? '.' : static_cast<char>('0' + v);
  return text;
}

Grid GridOf(std::string_view puzzle) {
  const TBoard board = BoardOf(puzzle);
  Grid grid{};
  for (std::size_t k = 0; k < 81; ++k) grid[k] = board[k];
  return grid;
}

// One way of running the passes on values, beside the literal pass.
struct Contender {
  Contender(const Grid& grid, std::string way)
      : state(BasicStateOf(grid)), seen(state), name(std::move(way)) {}
  TBasicState state;
  Recorder seen;
  std::string name;
};

// Whether the contender's state after a pass is the literal pass's; records a failure naming the
// grid, the pass and the way at the first difference.
// A contender run without a listener is held to the values and counters alone.
bool SameAfterPass(const TBasicState& literal, const Recorder& literalSeen, const Contender& fast,
                   const std::string& where, bool watched = true) {
  const TBasicState& masks = fast.state;
  const std::string what = where + " (" + fast.name + ")";
  bool same = true;
  for (int r = 1; r <= 9; ++r) {
    for (int c = 1; c <= 9; ++c) {
      EXPECT_EQ(masks.grid.Value(r, c), literal.grid.Value(r, c))
          << what << " cell (" << r << ", " << c << ")";
      same = same && masks.grid.Value(r, c) == literal.grid.Value(r, c);
      // A build's passes keep their candidates to themselves.
      for (int slot = 1; slot <= 10; ++slot) {
        EXPECT_EQ(masks.grid(r, c, slot), 0) << what;
        same = same && masks.grid(r, c, slot) == 0;
      }
    }
  }
  EXPECT_EQ(masks.FilledCount, literal.FilledCount) << what;
  EXPECT_EQ(masks.PrevCandidateTotal, literal.PrevCandidateTotal) << what;
  EXPECT_EQ(masks.BasicDone, literal.BasicDone) << what;
  if (watched) {
    EXPECT_EQ(fast.seen.placements, literalSeen.placements) << what;
  }
  return same && masks.FilledCount == literal.FilledCount &&
         masks.PrevCandidateTotal == literal.PrevCandidateTotal &&
         masks.BasicDone == literal.BasicDone &&
         (!watched || fast.seen.placements == literalSeen.placements);
}

// Runs the literal pass and each build's passes one call a pass side by side until the literal one
// stalls, then each build's passes all in one call, with a listener and without one (as the solve
// run calls them without the step printout); stops at the first difference. Returns the number of
// passes.
int CompareAllPasses(const Grid& grid, const std::string& source) {
  TBasicState literal = BasicStateOf(grid);
  Recorder literalSeen(literal);
  std::vector<std::unique_ptr<Contender>> builds;
  for (const TBasicBuild& build : BasicBuilds()) {
    builds.push_back(
        std::make_unique<Contender>(grid, std::string(build.name) + ", a pass a call"));
  }
  const std::string text = source + " " + Text(grid);
  for (int pass = 1; pass <= 100; ++pass) {
    BasicPass(literal, &literalSeen);
    const std::string where = text + " pass " + std::to_string(pass);
    bool same = true;
    for (std::size_t k = 0; k < builds.size(); ++k) {
      EXPECT_EQ(BasicBuilds()[k].passes(builds[k]->state, &builds[k]->seen, 1), 1) << where;
      same = same && SameAfterPass(literal, literalSeen, *builds[k], where);
    }
    if (!same) return pass;
    if (literal.BasicDone != 0) {
      for (const TBasicBuild& build : BasicBuilds()) {
        Contender whole(grid, std::string(build.name) + ", all passes in one call");
        EXPECT_EQ(build.passes(whole.state, &whole.seen, std::numeric_limits<int>::max()), pass)
            << text << " (" << whole.name << ")";
        if (!SameAfterPass(literal, literalSeen, whole, text + " at the end")) return pass;
        Contender quiet(grid, std::string(build.name) + ", all passes in one call, unwatched");
        EXPECT_EQ(build.passes(quiet.state, nullptr, std::numeric_limits<int>::max()), pass)
            << text << " (" << quiet.name << ")";
        if (!SameAfterPass(literal, literalSeen, quiet, text + " at the end", false)) return pass;
      }
      return pass;
    }
  }
  ADD_FAILURE() << text << ": the technique did not stall";
  return 0;
}

std::vector<Grid> FromFile(const char* file, std::size_t most) {
  std::vector<Grid> grids;
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/" + file);
  std::string line;
  while (grids.size() < most && std::getline(in, line)) {
    try {
      grids.push_back(GridOf(line));
    } catch (const std::invalid_argument&) {
      // Comment lines and counts hold no grid.
    }
  }
  return grids;
}

// A complete valid grid with its digits renamed and its bands, stacks, rows within a band and
// columns within a stack shuffled: still complete and valid.
Grid ShuffledSolution(std::mt19937& random) {
  const Grid solved = GridOf(test::kSolved);
  std::array<int, 10> rename = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::shuffle(rename.begin() + 1, rename.end(), random);
  auto lines = [&random] {
    std::array<int, 3> groups = {0, 1, 2};
    std::shuffle(groups.begin(), groups.end(), random);
    std::array<int, 9> order{};
    for (std::size_t g = 0; g < 3; ++g) {
      std::array<int, 3> within = {0, 1, 2};
      std::shuffle(within.begin(), within.end(), random);
      for (std::size_t i = 0; i < 3; ++i) order[3 * g + i] = 3 * groups[g] + within[i];
    }
    return order;
  };
  const std::array<int, 9> rows = lines();
  const std::array<int, 9> columns = lines();
  Grid grid{};
  for (std::size_t r = 0; r < 9; ++r) {
    for (std::size_t c = 0; c < 9; ++c) {
      const auto from = static_cast<std::size_t>(rows[r] * 9 + columns[c]);
      grid[r * 9 + c] = static_cast<std::int8_t>(rename[static_cast<std::size_t>(solved[from])]);
    }
  }
  return grid;
}

std::size_t Below(std::mt19937& random, std::size_t n) {
  return static_cast<std::size_t>(random() % n);
}

std::int8_t RandomDigit(std::mt19937& random) {
  return static_cast<std::int8_t>(1 + Below(random, 9));
}

struct Source {
  std::string name;
  std::vector<Grid> grids;
};

std::vector<Source> Sources() {
  std::mt19937 random(20261215);
  std::vector<Source> sources;

  Source fixed{"grids of the pass's own tests", {}};
  for (const std::string_view puzzle :
       {test::kSolved, std::string_view(test::kTwoSolutions),
        std::string_view(test::kRowOneEmptied), std::string_view(test::kOneCellEmptied),
        std::string_view(test::kNoSolution), std::string_view(test::kWorkedExample),
        std::string_view(test::kHundreds), std::string_view(test::kThousands),
        std::string_view(test::kOverTheCap)}) {
    fixed.grids.push_back(GridOf(puzzle));
  }
  fixed.grids.push_back(
      GridOf("..............1..2..3.4..5.............36.4...7......8....79.6.2....8...8.....3.."));
  // Two 1s in block 1 after the first pass.
  Grid twoOnes{};
  for (std::size_t c = 1; c < 9; ++c) twoOnes[c] = static_cast<std::int8_t>(c + 1);
  const std::array<std::int8_t, 7> columnTwo = {4, 3, 5, 6, 7, 8, 9};
  for (std::size_t r = 2; r < 9; ++r) twoOnes[r * 9 + 1] = columnTwo[r - 2];
  fixed.grids.push_back(twoOnes);
  fixed.grids.push_back(Grid{});
  sources.push_back(fixed);

  for (const char* file :
       {"17-clue.txt", "top95.txt", "magictour-top1465.txt", "forum-hardest-1106.txt",
        "serg-many-solutions.txt", "many-solutions.txt"}) {
    sources.push_back({file, FromFile(file, 2000)});
  }

  // Puzzles of the sets with a few digits added anywhere: mostly grids without a solution, with
  // digits repeated in a unit.
  Source spoiled{"set puzzles with digits added", {}};
  const std::vector<Grid> base = FromFile("top95.txt", 95);
  for (int k = 0; k < 1000; ++k) {
    Grid grid = base[Below(random, base.size())];
    for (std::size_t extra = 1 + Below(random, 4); extra > 0; --extra) {
      grid[Below(random, 81)] = RandomDigit(random);
    }
    spoiled.grids.push_back(grid);
  }
  sources.push_back(spoiled);

  // Valid grids that the technique mostly completes, from nearly full to nearly empty.
  Source emptied{"complete grids with cells emptied", {}};
  for (int k = 0; k < 2000; ++k) {
    Grid grid = ShuffledSolution(random);
    for (std::size_t n = Below(random, 81); n > 0; --n) grid[Below(random, 81)] = 0;
    emptied.grids.push_back(grid);
  }
  sources.push_back(emptied);

  Source full{"complete grids, some with a digit changed", {}};
  for (int k = 0; k < 200; ++k) {
    Grid grid = ShuffledSolution(random);
    if (k % 2 == 1) grid[Below(random, 81)] = RandomDigit(random);
    full.grids.push_back(grid);
  }
  sources.push_back(full);

  Source noise{"random digits at every density", {}};
  for (int k = 0; k < 2000; ++k) {
    const std::size_t percent = Below(random, 101);
    Grid grid{};
    for (std::int8_t& v : grid) {
      if (Below(random, 100) < percent) v = RandomDigit(random);
    }
    noise.grids.push_back(grid);
  }
  sources.push_back(noise);
  return sources;
}

TEST(BasicTechnique, EveryBuildsPassesMatchTheLiteralPass) {
  for (const Source& source : Sources()) {
    SCOPED_TRACE(source.name);
    EXPECT_FALSE(source.grids.empty());
    for (const Grid& grid : source.grids) {
      CompareAllPasses(grid, source.name);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace sudoku
