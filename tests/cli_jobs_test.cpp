// sudoku-report --jobs: the puzzles solved side by side give the output, the messages and the
// exit status of one thread, in bounded memory.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using namespace std::chrono_literals;
using test::RunProgram;
using test::TChild;
using test::TempFile;

const std::string kProgram = SUDOKU_REPORT_PATH;
constexpr auto kHang = 60s;
const std::string kEmpty(81, '.');

// A puzzle as 81 comma-separated cell texts, the first one given in full.
std::string CommaLine(const std::string& firstCell, const std::string& puzzle) {
  std::string line = firstCell;
  for (std::size_t k = 1; k < 81; ++k)
    line += ',' + std::string(1, puzzle[k] == '.' ? '0' : puzzle[k]);
  return line;
}

// Every kind of line, with reports large and small between the refused ones.
std::string MixedInput() {
  const std::string lines[] = {
      "# a comment",
      "",
      test::kTwoSolutions,
      test::kRowOneEmptied + "\r",
      test::kThousands,
      std::string(80, '1'),  // refused: too short
      CommaLine(" 5", test::kOneCellEmptied),
      test::kNoSolution,
      CommaLine("x", test::kRowOneEmptied),  // refused: not a number
      test::kHundreds,
      CommaLine("12", test::kRowOneEmptied),  // refused: not a cell value
      test::kOverTheCap,
      std::string(1 << 20 | 1, '7'),  // refused without being kept
      test::kOneCellEmptied,
      std::string(test::kSolved),
  };
  std::string input;
  for (int copy = 0; copy < 3; ++copy) {
    for (const std::string& line : lines) input += line + "\n";
  }
  return input + test::kTwoSolutions;  // the last line without its newline
}

TEST(SudokuReportJobs, AnswerAsOneThreadDoes) {
  const std::string file = TempFile("mixed.txt", MixedInput());
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--no-basic", "--max-printed", "7"},
      {"--summary"},
      {"--summary", "--no-enhanced"},
      {"--encoding", "windows-1253", "--steps"},
  };
  for (const auto& options : optionSets) {
    // From files, with one that cannot be read in between, and through a pipe.
    std::vector<std::string> files = options;
    for (const std::string& name : {file, std::string("/no/such/file"), file}) {
      files.push_back(name);
    }
    for (const bool piped : {false, true}) {
      const std::vector<std::string>& base = piped ? options : files;
      const std::string input = piped ? MixedInput() : "";
      std::vector<std::string> one = base;
      one.insert(one.begin(), "--jobs=1");
      const auto expected = RunProgram(kProgram, one, input);
      EXPECT_EQ(expected.exitStatus, piped ? 1 : 2);
      for (const std::string jobs : {"2", "3", "8"}) {
        SCOPED_TRACE(testing::PrintToString(base) + (piped ? " piped" : "") + " --jobs " + jobs);
        std::vector<std::string> args = base;
        args.insert(args.begin(), {"--jobs", jobs});
        const auto result = RunProgram(kProgram, args, input);
        EXPECT_EQ(result.exitStatus, expected.exitStatus);
        EXPECT_EQ(result.err, expected.err);
        EXPECT_TRUE(result.out == expected.out) << "standard output differs";
      }
    }
  }
}

// A puzzle alone at the end of the input has its printing search shared out over the threads.
TEST(SudokuReportJobs, ALastPuzzleOnSeveralThreadsGivesTheEnginesReport) {
  const std::string file = TempFile("over-the-cap.txt", test::kOverTheCap + "\n");
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1253");
    const std::string expected = test::EngineReportText(test::kOverTheCap, {}, utf8);
    for (const std::string jobs : {"1", "2", "5"}) {
      const auto result = RunProgram(
          kProgram, {"--jobs", jobs, "--encoding", utf8 ? "utf-8" : "windows-1253", file});
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_TRUE(result.out == expected) << "--jobs " << jobs;
    }
  }
}

// Boards of bench/data/many-solutions.txt with 10^4 to 2·10^5 solutions: enough for a count to
// be shared out among threads, few enough for the sanitizers.
std::vector<std::pair<std::string, std::string>> ManySolutions() {
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/many-solutions.txt");
  std::vector<std::pair<std::string, std::string>> boards;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 83 || line[0] == '#') continue;
    const long count = std::stol(line.substr(82));
    if (count >= 10000 && count <= 200000) boards.emplace_back(line.substr(0, 81), line.substr(82));
  }
  return boards;
}

// The count past the print cap shared out among threads: a puzzle alone in its input has every
// thread, and the puzzles at the end of a file those of the workers that have nothing left to
// do. Every count and report is that of one thread.
TEST(SudokuReportJobs, CountsOnSeveralThreadsAreExact) {
  const auto boards = ManySolutions();
  ASSERT_GE(boards.size(), 4u);
  std::string all;
  std::vector<std::string> inputs;
  for (const auto& [board, count] : boards) {
    all += board + "\n";
    inputs.push_back(TempFile("alone.txt", board + "\n"));
  }
  inputs.push_back(TempFile("all.txt", all));
  const std::vector<std::vector<std::string>> optionSets = {
      {"--summary", "--no-basic"},
      {"--summary"},
      {"--max-printed", "5"},
  };
  for (const auto& options : optionSets) {
    for (const std::string& input : inputs) {
      std::vector<std::string> one = options;
      one.insert(one.begin(), {"--jobs", "1", input});
      const auto expected = RunProgram(kProgram, one);
      ASSERT_EQ(expected.exitStatus, 0);
      for (const auto& [board, count] : boards) {
        if (options[0] == "--summary" && input.ends_with("all.txt")) {
          EXPECT_NE(expected.out.find(" " + count + "\n"), std::string::npos) << board;
        }
      }
      for (const std::string jobs : {"2", "3"}) {
        SCOPED_TRACE(testing::PrintToString(options) + " " + input + " --jobs " + jobs);
        std::vector<std::string> args = options;
        args.insert(args.begin(), {"--jobs", jobs, input});
        const auto result = RunProgram(kProgram, args);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(result.out == expected.out) << "standard output differs";
      }
    }
  }
}

// Ctrl+C while one puzzle is counted, on one thread or on every thread, with the input at its end
// or still open: every thread ends, and the summary line gives the count so far, marked partial.
TEST(SudokuReportJobs, InterruptEndsACountOnSeveralThreads) {
  for (const bool inputEnded : {true, false}) {
    for (const int jobs : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "--jobs " << jobs << (inputEnded ? "" : ", input open"));
      TChild child(kProgram, {"--summary", "--jobs", std::to_string(jobs)});
      child.Write(kEmpty + "\n");
      if (inputEnded) child.CloseInput();
      // Every thread of the count under way: Ctrl+C before the search starts rightly prints
      // nothing, and the thread count alone is the same a moment before.
      ASSERT_TRUE(jobs == 1 ? child.WaitUntilBusy(100ms, kHang)
                            : child.WaitUntilThreadsBusy(jobs, 50ms, kHang));
      // The main thread, the writer, the workers still waiting for input, the one counting and
      // the jobs - 1 that share its count; one job starts no thread, so no runtime thread either.
      const long threads =
          jobs == 1 ? 1 : 2 + (inputEnded ? 1 : jobs) + (jobs - 1) + test::kRuntimeThreads;
      const auto deadline = std::chrono::steady_clock::now() + kHang;
      while (child.Status("Threads:") != threads && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
      }
      EXPECT_EQ(child.Status("Threads:"), threads);
      EXPECT_EQ(child.Interrupt(kHang).code, 130);
      EXPECT_EQ(child.Err(), "");
      const std::string head = kEmpty + " 0 0 ";
      const std::string& out = child.Out();
      ASSERT_TRUE(out.starts_with(head) && out.ends_with("+\n")) << out;
      const std::string count = out.substr(head.size(), out.size() - head.size() - 2);
      ASSERT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << out;
      EXPECT_GT(std::stoll(count), 0);
    }
  }
}

// Nobody reads the output while the first puzzle prints without end: the large reports behind it
// wait in buffers of a bounded size, and the input is read only that far ahead, instead of the
// 23 GB of reports that a hundred thousand lines hold.
TEST(SudokuReportJobs, MemoryStaysBoundedWhenTheOutputWaits) {
  std::string input = kEmpty + "\n";
  for (int k = 0; k < 100000; ++k) input += test::kThousands + "\n";
  test::TChildOptions options;
  options.stdinPath = TempFile("long.txt", input);
  TChild child(kProgram, {"--jobs", "4"}, options);
  ASSERT_TRUE(child.ReadUntil("ΛΥΣΗ 3 :", kHang));
  ASSERT_TRUE(child.WaitUntilOutputBlocked(kHang));
  const long peakKb = child.Status("VmHWM:");
  // Far above what it takes (about 20 MB; more under the sanitizers), far below what it would.
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb, 400 * 1024);
  EXPECT_EQ(child.Interrupt(kHang).code, 130);
  EXPECT_EQ(child.Err(), "");
}

// Ctrl+C ends every worker: the puzzle being written gets the lines of a stopped search and its
// end, and no later line is answered, not even with a message.
TEST(SudokuReportJobs, InterruptEndsEveryWorker) {
  std::string input = test::kRowOneEmptied + "\n" + kEmpty + "\n";
  for (int k = 0; k < 20; ++k) input += test::kThousands + "\n" + std::string(5, '1') + "\n";
  TChild child(kProgram, {"--jobs", "3"});
  child.Write(input);
  ASSERT_TRUE(child.ReadUntil("ΛΥΣΗ 2 :", kHang));
  EXPECT_EQ(child.Interrupt(kHang).code, 130);
  EXPECT_EQ(child.Err(), "");
  const std::string first = test::EngineReportText(test::kRowOneEmptied);
  const std::string& out = child.Out();
  ASSERT_TRUE(out.starts_with(first));
  const std::string second = out.substr(first.size());
  EXPECT_TRUE(second.starts_with("ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ\n"));
  EXPECT_EQ(second.find("ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ", 1), std::string::npos) << "a later puzzle";
  EXPECT_NE(second.find("\n \nΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ\n"), std::string::npos);
  EXPECT_TRUE(second.ends_with("\n \nΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ\n"));
}

}  // namespace
}  // namespace sudoku
