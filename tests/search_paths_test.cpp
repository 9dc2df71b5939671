// The builds of the band engine: SUDOKU_ISA picks the one EnhancedSearch runs, and each gives the
// same reports and the same search trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reference/puzzle_text.h"
#include "solver/search_engines.h"
#include "tests/support/program.h"

namespace sudoku {
namespace {

using test::RunProgram;

// The builds this processor runs, widest last.
std::vector<std::string> Paths() {
  std::vector<std::string> paths;
  for (const TSearchEngine& engine : SearchEngines().subspan(1)) {
    if (engine.name != "cell engine") paths.emplace_back(engine.name);
  }
  return paths;
}

// Run by itself (SUDOKU_ISA unset) and again below with SUDOKU_ISA set.
TEST(SearchPaths, SudokuIsaPicksTheBuild) {
  const std::vector<std::string> paths = Paths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), "portable");
  const char* wanted = std::getenv("SUDOKU_ISA");
  const bool runs =
      wanted != nullptr && std::find(paths.begin(), paths.end(), wanted) != paths.end();
  EXPECT_EQ(SearchPath(), runs ? std::string(wanted) : paths.back());
}

// scripts/check-emulated runs this on emulated processors, naming the build each must get.
TEST(SearchPaths, TheProcessorGetsTheBuildMadeForIt) {
  const char* expected = std::getenv("SUDOKU_EXPECTED_BUILD");
  if (expected == nullptr) GTEST_SKIP() << "SUDOKU_EXPECTED_BUILD is not set";
  EXPECT_EQ(SearchPath(), std::string(expected));
}

TEST(SearchPaths, EveryBuildCanBeForcedFromTheEnvironment) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  for (const std::string& isa : Paths()) {
    SCOPED_TRACE(isa);
    const auto run = RunProgram(
        "/usr/bin/env",
        {"SUDOKU_ISA=" + isa, self, "--gtest_filter=SearchPaths.SudokuIsaPicksTheBuild"});
    EXPECT_EQ(run.exitStatus, 0) << run.out;
  }
  // A name no build has leaves the widest one.
  const auto unknown =
      RunProgram("/usr/bin/env",
                 {"SUDOKU_ISA=z80", self, "--gtest_filter=SearchPaths.SudokuIsaPicksTheBuild"});
  EXPECT_EQ(unknown.exitStatus, 0) << unknown.out;
}

std::string Lines(const std::string& file, std::size_t count) {
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/" + file);
  std::string text, line;
  for (std::size_t k = 0; k < count && std::getline(in, line); ++k)
    text += line.substr(0, 81) + "\n";
  return text;
}

// sudoku-report with each build forced: the same bytes, printed blocks and counts alike.
TEST(SearchPaths, EveryBuildWritesTheSameReports) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {{"--summary", "--no-basic"}, Lines("top95.txt", 40) + Lines("serg-many-solutions.txt", 40)},
      {{"--no-basic", "--max-printed", "30"}, Lines("many-solutions.txt", 4)},
      {{"--max-printed", "3"}, Lines("forum-hardest-1106.txt", 5) + Lines("17-clue.txt", 5)},
  };
  for (const Case& c : cases) {
    std::string first;
    for (const std::string& isa : Paths()) {
      SCOPED_TRACE(isa + " " + c.args.front());
      std::vector<std::string> args = {"SUDOKU_ISA=" + isa, SUDOKU_REPORT_PATH};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const auto run = RunProgram("/usr/bin/env", args, c.input);
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.err, "");
      if (first.empty()) {
        first = run.out;
        EXPECT_FALSE(first.empty());
      } else {
        EXPECT_EQ(run.out, first);
      }
    }
  }
}

// Both builds apply the same rules until nothing more follows, so they reach the same states and
// take the same branches: the same number of guesses on every puzzle, not only the same count.
TEST(SearchPaths, EveryBuildSearchesTheSameTree) {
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

}  // namespace
}  // namespace sudoku
