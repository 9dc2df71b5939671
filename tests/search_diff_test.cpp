// The fast search against the literal one, block by block, on seeded random boards of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reference/literal_search.h"
#include "reference/puzzle_text.h"
#include "solver/engine/searches.h"
#include "solver/search_engines.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

// The solution blocks as the report holds them.
struct LineSink final : TSolutionSink {
  void OnSolution(const TBoard& solution, std::int64_t number) override {
    for (auto& line : test::SolutionBlock(solution, number)) lines.push_back(std::move(line));
  }
  std::vector<std::string> lines;
};

std::string Show(const TBoard& board) {
  std::string text;
  for (const auto v : board)
    text += (v >= 0 && v <= 9 ? std::string(1, char('0' + v)) : "[" + std::to_string(v) + "]");
  return text;
}

// Random completed grids: the known one under the symmetries of the game.
class Boards {
 public:
  explicit Boards(unsigned seed) : rng_(seed) {}

  TBoard Solved() {
    int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(std::begin(digits), std::end(digits), rng_);
    const auto rows = Lines(), columns = Lines();
    const bool transpose = Pick(2) == 1;
    TBoard board{};
    for (std::size_t r = 0; r < 9; ++r) {
      for (std::size_t c = 0; c < 9; ++c) {
        const int from = transpose ? 9 * columns[c] + rows[r] : 9 * rows[r] + columns[c];
        board[9 * r + c] =
            static_cast<std::int8_t>(digits[test::kSolved[static_cast<std::size_t>(from)] - '1']);
      }
    }
    return board;
  }

  // Empties `count` cells chosen at random.
  void Empty(TBoard& board, int count) {
    std::vector<std::size_t> cells(81);
    for (std::size_t k = 0; k < cells.size(); ++k) cells[k] = k;
    std::shuffle(cells.begin(), cells.end(), rng_);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) board[cells[k]] = 0;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::size_t Cell() { return static_cast<std::size_t>(Pick(81)); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

 private:
  // A row (or column) order that keeps bands together.
  std::vector<int> Lines() {
    int bands[3] = {0, 1, 2};
    std::shuffle(std::begin(bands), std::end(bands), rng_);
    std::vector<int> lines;
    for (const int band : bands) {
      int inner[3] = {0, 1, 2};
      std::shuffle(std::begin(inner), std::end(inner), rng_);
      for (const int k : inner) lines.push_back(3 * band + k);
    }
    return lines;
  }

  std::mt19937 rng_;
};

// A peer of cell, other than cell.
std::size_t Peer(Boards& boards, std::size_t cell) {
  const int r = static_cast<int>(cell / 9), c = static_cast<int>(cell % 9);
  while (true) {
    int other;
    switch (boards.Pick(3)) {
      case 0:
        other = 9 * r + boards.Pick(9);
        break;
      case 1:
        other = 9 * boards.Pick(9) + c;
        break;
      default:
        other = 9 * (3 * (r / 3) + boards.Pick(3)) + 3 * (c / 3) + boards.Pick(3);
        break;
    }
    if (static_cast<std::size_t>(other) != cell) return static_cast<std::size_t>(other);
  }
}

enum class Kind { Few, Many, WrongDigit, Conflict, Full, OddValues, Mixed, kCount };

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Few:
      return "few solutions";
    case Kind::Many:
      return "many solutions";
    case Kind::WrongDigit:
      return "a wrong given";
    case Kind::Conflict:
      return "conflicting givens";
    case Kind::Full:
      return "full board";
    case Kind::OddValues:
      return "values outside 1..9";
    case Kind::Mixed:
      return "odd values and conflicts";
    default:
      return "?";
  }
}

TBoard Make(Boards& boards, Kind kind) {
  static constexpr std::int8_t kOdd[] = {10, 12, 100, 127, -1, -100, -128};
  TBoard board = boards.Solved();
  const TBoard solution = board;
  switch (kind) {
    case Kind::Few:
      boards.Empty(board, boards.Between(20, 50));
      break;
    case Kind::Many:
      // Every place of two or three digits left open: each such cell has few candidates, which
      // keeps the literal search's tree small for its number of solutions.
      for (int n = boards.Between(3, 4); n > 0; --n) {
        const int digit = boards.Between(1, 9);
        for (auto& v : board) v = v == digit ? 0 : v;
      }
      boards.Empty(board, boards.Between(0, 6));
      break;
    case Kind::WrongDigit: {
      boards.Empty(board, boards.Between(30, 52));
      // A digit that the placement test admits but the grid does not hold there.
      for (int tries = 0; tries < 50; ++tries) {
        const std::size_t cell = boards.Cell();
        const auto digit = static_cast<std::int8_t>(boards.Between(1, 9));
        if (board[cell] != 0 || digit == solution[cell]) continue;
        const auto row = static_cast<std::int8_t>(cell / 9 + 1);
        const auto column = static_cast<std::int8_t>(cell % 9 + 1);
        if (!CanPlace(board, digit, row, column)) continue;
        board[cell] = digit;
        break;
      }
      break;
    }
    case Kind::Conflict: {
      boards.Empty(board, boards.Between(25, 52));
      for (int n = boards.Between(1, 3); n > 0; --n) {
        const std::size_t cell = boards.Cell();
        board[Peer(boards, cell)] = solution[cell];
        board[cell] = solution[cell];
      }
      break;
    }
    case Kind::Full:
      if (boards.Pick(2) == 1) {
        const std::size_t cell = boards.Cell();
        board[Peer(boards, cell)] = board[cell];
      }
      break;
    case Kind::OddValues:
      boards.Empty(board, boards.Between(20, 52));
      for (int n = boards.Between(1, 5); n > 0; --n) board[boards.Cell()] = kOdd[boards.Pick(7)];
      break;
    case Kind::Mixed:
      boards.Empty(board, boards.Between(30, 56));
      for (int n = boards.Between(1, 4); n > 0; --n) {
        const std::size_t cell = boards.Cell();
        if (boards.Pick(2) == 0) {
          board[cell] = kOdd[boards.Pick(7)];
        } else {
          const auto digit = static_cast<std::int8_t>(boards.Between(1, 9));
          board[cell] = digit;
          board[Peer(boards, cell)] = digit;
        }
      }
      break;
    default:
      break;
  }
  return board;
}

std::int64_t PickCap(Boards& boards, std::int64_t count) {
  switch (boards.Pick(5)) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return boards.Between(0, static_cast<int>(std::min<std::int64_t>(count, 1000)) + 1);
    default:
      return kNoPrintCap;
  }
}

TEST(EnhancedSearch, MatchesTheLiteralSearchBlockForBlock) {
  Boards boards(20240601);
  constexpr int kPerKind = 450;
  int compared[static_cast<int>(Kind::kCount)] = {};
  int solvable = 0, several = 0, capped = 0;
  for (int k = 0; k < kPerKind * static_cast<int>(Kind::kCount); ++k) {
    const auto kind = static_cast<Kind>(k % static_cast<int>(Kind::kCount));
    const TBoard board = Make(boards, kind);

    // The literal search, with a budget that keeps the run short: boards that need more are
    // drawn again.
    LineSink all;
    const TSearchResult literal = LiteralSearch(board, all, {}, 8000);
    if (literal.Stopped) continue;
    ++compared[static_cast<int>(kind)];

    const std::int64_t cap = PickCap(boards, literal.SolutionCount);
    const std::int64_t printed = std::min(cap, literal.SolutionCount);
    const std::vector<std::string> expected(all.lines.begin(), all.lines.begin() + 11 * printed);
    solvable += literal.SolutionCount > 0;
    several += literal.SolutionCount > 1;
    capped += printed < literal.SolutionCount;

    for (const TSearchEngine& engine : SearchEngines()) {
      SCOPED_TRACE(testing::Message()
                   << Name(kind) << " " << Show(board) << " cap " << cap << " " << engine.name);
      const TBoard before = board;
      LineSink sink;
      const TSearchResult result = engine.search(board, sink, TSearchLimits{cap});
      EXPECT_EQ(result.SolutionCount, literal.SolutionCount);
      EXPECT_EQ(result.Printed, printed);
      EXPECT_FALSE(result.Stopped);
      EXPECT_EQ(board, before);
      ASSERT_EQ(sink.lines, expected);
    }
  }
  // The generator must really produce every kind and every outcome.
  for (int kind = 0; kind < static_cast<int>(Kind::kCount); ++kind) {
    EXPECT_GT(compared[kind], kPerKind / 2) << Name(static_cast<Kind>(kind));
  }
  EXPECT_GT(solvable, 500);
  EXPECT_GT(several, 300);
  EXPECT_GT(capped, 100);
}

// Chosen boards against the literal search, block for block, printing all or the first 100.
TEST(EnhancedSearch, MatchesTheLiteralSearchOnChosenBoards) {
  // Five open cells of a row and no digit anywhere else (the cells hold 12): each open cell takes
  // every digit, and the row has 15 120 ways, more than the row fill keeps, so the driver branches
  // on by itself until a few cells are left.
  TBoard rowFillGivesUp;
  rowFillGivesUp.fill(12);
  for (std::size_t k = 0; k < 5; ++k) rowFillGivesUp[k] = 0;
  const struct {
    const char* name;
    TBoard board;
  } cases[] = {
      {"the row fill gives up", rowFillGivesUp},
      {"rows 1 to 3 emptied", BoardOf(test::kHundreds)},
  };
  for (const auto& c : cases) {
    LineSink all;
    const TSearchResult literal = LiteralSearch(c.board, all);
    ASSERT_FALSE(literal.Stopped);
    for (const std::int64_t cap : {kNoPrintCap, std::int64_t{100}}) {
      const std::int64_t printed = std::min(cap, literal.SolutionCount);
      const std::vector<std::string> expected(all.lines.begin(), all.lines.begin() + 11 * printed);
      for (const TSearchEngine& engine : SearchEngines()) {
        SCOPED_TRACE(testing::Message() << c.name << ", cap " << cap << ", " << engine.name);
        LineSink sink;
        const TSearchResult result = engine.search(c.board, sink, TSearchLimits{cap});
        EXPECT_EQ(result.SolutionCount, literal.SolutionCount);
        EXPECT_EQ(result.Printed, printed);
        EXPECT_TRUE(sink.lines == expected);
      }
    }
  }
}

// A build's own check of the boards its engine takes (Plain in its row of builds.def; the AVX2 and
// AVX-512 builds'), against the definition: a wrong "plain" hands the engine givens it cannot hold,
// a wrong "not plain" only costs time, which no count shows, so the check is held to the definition
// itself. Cells at the ends of the bands and of the board, repeats in each kind of unit and between
// each pair of bands, and random boards of every kind.
struct TOwnCheck {
  std::string_view build;
  bool (*plain)(const TBoard&);
};
#define SUDOKU_BUILD_ROW(build, name, runs, check) SUDOKU_OWN_##check(build, name)
#define SUDOKU_OWN_IsPlain(build, name)
#define SUDOKU_OWN_Plain(build, name) TOwnCheck{name, &engine::build::Plain},
const std::vector<TOwnCheck> kOwnChecks = {
#include "solver/engine/builds.def"
};
#undef SUDOKU_BUILD_ROW
#undef SUDOKU_OWN_IsPlain
#undef SUDOKU_OWN_Plain

bool PlainByDefinition(const TBoard& board) {
  for (std::size_t k = 0; k < board.size(); ++k) {
    const int v = board[k];
    if (v == 0) continue;
    if (v < 1 || v > 9) return false;
    TBoard without = board;
    without[k] = 0;
    if (!CanPlace(without, board[k], static_cast<std::int8_t>(k / 9 + 1),
                  static_cast<std::int8_t>(k % 9 + 1))) {
      return false;
    }
  }
  return true;
}

TEST(SearchBuilds, AnOwnCheckTakesThePlainBoardsExactly) {
  const auto builds = SearchEngines();
  std::vector<TOwnCheck> checks;
  for (const TOwnCheck& check : kOwnChecks) {
    if (std::any_of(builds.begin(), builds.end(),
                    [&](const TSearchEngine& e) { return e.name == check.build; })) {
      checks.push_back(check);
    }
  }
  if (checks.empty()) GTEST_SKIP() << "this processor runs no build with a check of its own";
  const TBoard puzzle = BoardOf(test::kHundreds);
  const TBoard solved = BoardOf(test::kSolved);
  // Each case: cell = value on a copy of the board.
  const struct {
    const char* name;
    TBoard board;
    std::vector<std::pair<std::size_t, int>> set;
  } cases[] = {
      {"the empty board", TBoard{}, {}},
      {"a solved grid", solved, {}},
      {"a puzzle", puzzle, {}},
      {"one digit in the last cell", TBoard{}, {{80, 9}}},
      {"one digit at the end of each band", TBoard{}, {{26, 1}, {53, 2}, {80, 3}}},
      {"a row repeats a digit", TBoard{}, {{18, 4}, {26, 4}}},
      {"the last row repeats a digit", TBoard{}, {{72, 4}, {80, 4}}},
      {"a block repeats a digit", TBoard{}, {{30, 7}, {50, 7}}},
      {"a column repeats it, bands 1 and 2", TBoard{}, {{8, 5}, {35, 5}}},
      {"a column repeats it, bands 1 and 3", TBoard{}, {{0, 5}, {72, 5}}},
      {"a column repeats it, bands 2 and 3", TBoard{}, {{40, 5}, {76, 5}}},
      {"the same digit in three bands, other columns", TBoard{}, {{0, 6}, {31, 6}, {62, 6}}},
      {"10", TBoard{}, {{40, 10}}},
      {"127 in the last cell", TBoard{}, {{80, 127}}},
      {"-1", TBoard{}, {{0, -1}}},
      {"-128", TBoard{}, {{53, -128}}},
      {"a solved grid with two cells swapped", solved, {{0, solved[1]}, {1, solved[0]}}},
  };
  for (const TOwnCheck& check : checks) {
    SCOPED_TRACE(check.build);
    for (const auto& c : cases) {
      TBoard board = c.board;
      for (const auto& [cell, value] : c.set) board[cell] = static_cast<std::int8_t>(value);
      EXPECT_EQ(check.plain(board), PlainByDefinition(board)) << c.name;
    }
    Boards boards(2026);
    int plain = 0;
    for (int k = 0; k < 4000; ++k) {
      const TBoard board = Make(boards, static_cast<Kind>(k % static_cast<int>(Kind::kCount)));
      const bool expected = PlainByDefinition(board);
      plain += expected;
      ASSERT_EQ(check.plain(board), expected) << Show(board);
    }
    EXPECT_GT(plain, 1000);
    EXPECT_LT(plain, 3000);
  }
}

// Published counts of hard puzzles, too slow for the literal search: every block printed is a
// completion of the puzzle, the blocks ascend, and their number is the published one.
TEST(EnhancedSearch, AgreesWithPublishedCounts) {
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/known-counts.txt");
  ASSERT_TRUE(in) << "bench/data/known-counts.txt";
  std::string line;
  int puzzles = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++puzzles;
    const std::size_t colon = line.find(':', 82);
    const std::int64_t count = std::stoll(line.substr(82, colon - 82));
    const TBoard board = BoardOf(line);
    for (const TSearchEngine& engine : SearchEngines()) {
      SCOPED_TRACE(line + " " + std::string(engine.name));
      struct Blocks final : TSolutionSink {
        void OnSolution(const TBoard& solution, std::int64_t) override { all.push_back(solution); }
        std::vector<TBoard> all;
      } sink;
      const TSearchResult result = engine.search(board, sink, {});
      EXPECT_EQ(result.SolutionCount, count);
      ASSERT_EQ(static_cast<std::int64_t>(sink.all.size()), count);
      EXPECT_TRUE(std::is_sorted(sink.all.begin(), sink.all.end()));
      EXPECT_EQ(std::adjacent_find(sink.all.begin(), sink.all.end()), sink.all.end());
      for (const TBoard& solution : sink.all) {
        for (std::size_t k = 0; k < board.size(); ++k) {
          if (board[k] != 0) {
            ASSERT_EQ(solution[k], board[k]);
            continue;
          }
          TBoard without = solution;
          without[k] = 0;
          ASSERT_TRUE(CanPlace(without, solution[k], static_cast<std::int8_t>(k / 9 + 1),
                               static_cast<std::int8_t>(k % 9 + 1)));
        }
      }
      if (count == 1) {
        EXPECT_EQ(Show(sink.all[0]), line.substr(colon + 1, 81));
      }
    }
  }
  EXPECT_EQ(puzzles, 43);
}

// Both builds apply the same rules until nothing more follows, so they reach the same states and
// take the same branches: the same number of guesses on every puzzle, not only the same count.
TEST(SearchBuilds, EveryBuildSearchesTheSameTree) {
  std::vector<TBoard> boards;
  for (const char* file : {"top95.txt", "serg-many-solutions.txt", "forum-hardest-1106.txt"}) {
    std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/" + file);
    std::string line;
    for (int k = 0; k < 60 && std::getline(in, line); ++k) boards.push_back(BoardOf(line));
  }
  ASSERT_EQ(boards.size(), 180u);
  for (const TBoard& board : boards) {
    for (const std::int64_t cap : {std::int64_t{0}, kNoPrintCap}) {
      TNullSink sink;
      const TSearchResult widest = SearchEngines()[0].search(board, sink, TSearchLimits{cap});
      for (const TSearchEngine& engine : SearchEngines().subspan(1)) {
        if (engine.name == "cell engine") continue;
        const TSearchResult result = engine.search(board, sink, TSearchLimits{cap});
        EXPECT_EQ(result.SolutionCount, widest.SolutionCount) << engine.name;
        EXPECT_EQ(result.Guesses, widest.Guesses) << engine.name;
      }
    }
  }
}

// A count weighs its branches by the children that failed before in the same count, never in an
// earlier one: each puzzle makes the same guesses whichever puzzles went before it, forwards or
// backwards.
TEST(SearchBuilds, AnEarlierCountLeavesNoWeightBehind) {
  std::vector<TBoard> boards;
  for (const char* file : {"top95.txt", "forum-hardest-1106.txt"}) {
    std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/" + file);
    std::string line;
    for (int k = 0; k < 20 && std::getline(in, line); ++k) boards.push_back(BoardOf(line));
  }
  ASSERT_EQ(boards.size(), 40u);
  for (const TSearchEngine& engine : SearchEngines()) {
    if (engine.name == "cell engine") continue;
    std::vector<std::int64_t> forwards, backwards(boards.size());
    for (const TBoard& board : boards) {
      TNullSink sink;
      forwards.push_back(engine.search(board, sink, TSearchLimits{0}).Guesses);
    }
    for (std::size_t k = boards.size(); k-- > 0;) {
      TNullSink sink;
      backwards[k] = engine.search(boards[k], sink, TSearchLimits{0}).Guesses;
    }
    EXPECT_EQ(forwards, backwards) << engine.name;
  }
}

}  // namespace
}  // namespace sudoku
