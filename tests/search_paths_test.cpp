// The builds of the band engine: SUDOKU_ISA picks the one EnhancedSearch runs, and each gives the
// same reports (their search trees are compared in-process, in search_diff_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "solver/search_engines.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"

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
  // A name no build has leaves the widest one, and is said once on standard error, with the
  // builds that would do; an empty one is as good as none.
  std::string runs;
  for (const std::string& isa : Paths()) runs += (runs.empty() ? "" : ", ") + isa;
  const std::string said = ": SUDOKU_ISA=z80 is not a build this processor runs (" + runs + "); " +
                           Paths().back() + " runs\n";
  const auto unknown =
      RunProgram("/usr/bin/env",
                 {"SUDOKU_ISA=z80", self, "--gtest_filter=SearchPaths.SudokuIsaPicksTheBuild"});
  EXPECT_EQ(unknown.exitStatus, 0) << unknown.out;
  EXPECT_EQ(unknown.err, std::filesystem::path(self).filename().string() + said);
  const auto report =
      RunProgram("/usr/bin/env", {"SUDOKU_ISA=z80", SUDOKU_REPORT_PATH, "--summary"},
                 std::string(test::kTwoSolutions) + "\n" + test::kHundreds + "\n");
  EXPECT_EQ(report.exitStatus, 0);
  EXPECT_EQ(report.err, "sudoku-report" + said);
  EXPECT_EQ(report.out, test::kTwoSolutions + " 77 77 2\n" + test::kHundreds + " 54 54 144\n");
  const auto empty = RunProgram(
      "/usr/bin/env", {"SUDOKU_ISA=", self, "--gtest_filter=SearchPaths.SudokuIsaPicksTheBuild"});
  EXPECT_EQ(empty.exitStatus, 0) << empty.out;
  EXPECT_EQ(empty.err, "");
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

}  // namespace
}  // namespace sudoku
