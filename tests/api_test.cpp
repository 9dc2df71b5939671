// The C library through its header: counts against the known ones, limits, errors and reports
// against sudoku-report's own, a write that fails and a stop from another thread, of a report
// and of a count.
#include "sudoku_solver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

const std::string kProgram = SUDOKU_REPORT_PATH;

struct Known {
  std::string puzzle;
  long long count;
  std::string solution;  // when count is 1
};

std::vector<Known> KnownCounts() {
  std::ifstream in(std::string(SUDOKU_BENCH_DATA) + "/known-counts.txt");
  std::vector<Known> all;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 83 || line[0] == '#') continue;
    const std::size_t second = line.find(':', 82);
    all.push_back({line.substr(0, 81), std::stoll(line.substr(82, second - 82)),
                   second == std::string::npos ? "" : line.substr(second + 1)});
  }
  return all;
}

TEST(Api, CountsAndSolvesTheKnownPuzzles) {
  const auto known = KnownCounts();
  ASSERT_EQ(known.size(), 43u);
  for (const Known& k : known) {
    SCOPED_TRACE(k.puzzle);
    const long long unique = std::min(k.count, 2LL);
    EXPECT_EQ(sudoku_count(k.puzzle.c_str(), 0, 1), k.count);
    EXPECT_EQ(sudoku_count(k.puzzle.c_str(), -5, 2), k.count);
    EXPECT_EQ(sudoku_count(k.puzzle.c_str(), 2, 1), unique);
    EXPECT_EQ(sudoku_count((k.puzzle + "\n").c_str(), 1, 0), std::min(k.count, 1LL));
    char solution[82] = "x";
    EXPECT_EQ(sudoku_solve(k.puzzle.c_str(), solution), unique);
    if (k.count == 1) {
      EXPECT_EQ(solution, k.solution);
    } else if (k.count == 0) {
      EXPECT_STREQ(solution, "");
    } else {
      EXPECT_TRUE(test::IsCompletedGrid(solution));
    }
  }
}

// The limit cuts the count exactly, on one thread and on several; the first solution is the
// report's first block; the comma form reads as sudoku-report reads it.
TEST(Api, LimitsAndForms) {
  struct Case {
    std::string puzzle;
    long long total;
  };
  const Case cases[] = {{test::kTwoSolutions, 2},
                        {test::kHundreds, 144},
                        {test::kOverTheCap, 10576},
                        {test::kNoSolution, 0},
                        {std::string(test::kSolved), 1}};
  for (const Case& c : cases) {
    for (const long long limit : {1LL, 2LL, 3LL, 143LL, 144LL, 145LL, 10575LL, 0LL}) {
      for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(c.puzzle + ", limit " + std::to_string(limit) + ", threads " +
                     std::to_string(threads));
        EXPECT_EQ(sudoku_count(c.puzzle.c_str(), limit, threads),
                  limit > 0 ? std::min(limit, c.total) : c.total);
      }
    }
  }
  char solution[82];
  EXPECT_EQ(sudoku_solve(test::kTwoSolutions.c_str(), solution), 2);
  const auto report = test::RunProgram(kProgram, {"--no-basic"}, test::kTwoSolutions + "\n");
  std::string firstBlock;
  for (std::size_t row = 0; row < 9; ++row) {
    for (std::size_t column = 0; column < 9; ++column) {
      firstBlock += (column ? " " : "") + std::string(1, solution[9 * row + column]);
    }
    firstBlock += "\n";
  }
  EXPECT_NE(report.out.find("ΛΥΣΗ 1 :\n" + firstBlock), std::string::npos);

  std::string commas;
  for (const char ch : test::kTwoSolutions) {
    commas += (commas.empty() ? "" : ",") + std::string(ch == '.' ? " 0" : std::string(1, ch));
  }
  EXPECT_EQ(sudoku_count(commas.c_str(), 0, 1), 2);
  EXPECT_EQ(sudoku_count((commas + "\r\n").c_str(), 0, 1), 2);
}

// Each refused line gets the code of its kind and, as message, what sudoku-report says of it.
TEST(Api, ErrorsCarrySudokuReportsMessages) {
  const std::string cells(80, '0');
  const std::string lines[] = {
      "123",
      cells + "y",
      "7 " + std::string(80, ','),
      "12" + std::string(80, ','),
      cells + "\x01",
      cells + "\xff",
      std::string((std::size_t{1} << 20) + 1, '.'),
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 100));
    const long long code = sudoku_count(line.c_str(), 0, 1);
    ASSERT_LT(code, 0);
    const std::string message = sudoku_last_error();
    const auto program = test::RunProgram(kProgram, {}, line + "\n");
    EXPECT_EQ(program.exitStatus, 1);
    EXPECT_EQ(program.err, "sudoku-report: -:1: " + message + "\n");
    EXPECT_EQ(code, message.starts_with('\'') ? SUDOKU_ERR_CELL : SUDOKU_ERR_NOT_PUZZLE);
    char solution[82] = "x";
    EXPECT_EQ(sudoku_solve(line.c_str(), solution), code);
    EXPECT_STREQ(solution, "");
    EXPECT_EQ(sudoku_last_error(), message);
  }
  for (const char* skipped : {"", "   ", "# a comment", "\n"}) {
    EXPECT_EQ(sudoku_count(skipped, 0, 1), SUDOKU_ERR_NO_PUZZLE);
    EXPECT_STREQ(sudoku_last_error(), sudoku_strerror(SUDOKU_ERR_NO_PUZZLE));
  }
  EXPECT_EQ(sudoku_count(nullptr, 0, 1), SUDOKU_ERR_ARGUMENT);
  EXPECT_EQ(sudoku_solve(test::kTwoSolutions.c_str(), nullptr), SUDOKU_ERR_ARGUMENT);
  // The calling thread's message only.
  std::thread([] { EXPECT_STREQ(sudoku_last_error(), ""); }).join();
  for (int code = SUDOKU_ERR_STOPPED; code <= 0; ++code) {
    EXPECT_NE(std::string(sudoku_strerror(code)), "unknown error") << code;
  }
  EXPECT_STREQ(sudoku_version(), SUDOKU_SOLVER_VERSION);
}

int Append(void* context, const char* bytes, std::size_t size) {
  static_cast<std::string*>(context)->append(bytes, size);
  return 0;
}

// Reports byte for byte as sudoku-report writes them, for each set of options and encoding.
TEST(Api, ReportsAreSudokuReportsBytes) {
  struct Case {
    std::string puzzle;
    std::vector<std::string> args;
    void (*set)(sudoku_report_options&);
  };
  const Case cases[] = {
      {test::kTwoSolutions, {}, [](sudoku_report_options&) {}},
      {test::kRowOneEmptied, {"--steps"}, [](sudoku_report_options& o) { o.steps = 1; }},
      {test::kNoSolution, {"--no-basic"}, [](sudoku_report_options& o) { o.basic = 0; }},
      {test::kWorkedExample, {"--no-enhanced"}, [](sudoku_report_options& o) { o.enhanced = 0; }},
      {test::kHundreds,
       {"--max-printed", "3", "--jobs", "3"},
       [](sudoku_report_options& o) {
         o.max_printed = 3;
         o.threads = 3;
       }},
      {test::kThousands, {"--jobs", "2"}, [](sudoku_report_options& o) { o.threads = 2; }},
      {test::kHundreds,
       {"--limit", "100", "--max-printed", "7"},
       [](sudoku_report_options& o) {
         o.limit = 100;
         o.max_printed = 7;
       }},
      {test::kTwoSolutions, {"--limit", "1"}, [](sudoku_report_options& o) { o.limit = 1; }},
  };
  for (const Case& c : cases) {
    for (const bool greek : {false, true}) {
      std::vector<std::string> args = c.args;
      if (greek) args.insert(args.end(), {"--encoding", "windows-1253"});
      SCOPED_TRACE(c.puzzle + " " + testing::PrintToString(args));
      sudoku_report_options options;
      sudoku_report_options_init(&options);
      c.set(options);
      options.encoding = greek ? SUDOKU_WINDOWS_1253 : SUDOKU_UTF8;
      std::string bytes;
      EXPECT_EQ(sudoku_report(c.puzzle.c_str(), &options, &Append, &bytes), 0);
      EXPECT_EQ(bytes, test::RunProgram(kProgram, args, c.puzzle + "\n").out);
    }
  }
  std::string defaults;
  EXPECT_EQ(sudoku_report(test::kTwoSolutions.c_str(), nullptr, &Append, &defaults), 0);
  EXPECT_EQ(defaults, test::RunProgram(kProgram, {}, test::kTwoSolutions + "\n").out);

  std::string nothing;
  EXPECT_EQ(sudoku_report("123", nullptr, &Append, &nothing), SUDOKU_ERR_NOT_PUZZLE);
  EXPECT_EQ(nothing, "");
  EXPECT_EQ(sudoku_report(test::kTwoSolutions.c_str(), nullptr, nullptr, nullptr),
            SUDOKU_ERR_ARGUMENT);
  sudoku_report_options bad;
  sudoku_report_options_init(&bad);
  bad.encoding = 7;
  EXPECT_EQ(sudoku_report(test::kTwoSolutions.c_str(), &bad, &Append, &nothing),
            SUDOKU_ERR_ARGUMENT);
}

const std::string kEmptyBoard(81, '.');

// A callback that refuses a piece ends the report and its endless search at once.
TEST(Api, AWriteThatFailsEndsTheReport) {
  int calls = 0;
  const int result = sudoku_report(
      kEmptyBoard.c_str(), nullptr,
      [](void* context, const char*, std::size_t) {
        return ++*static_cast<int*>(context) == 3 ? 1 : 0;
      },
      &calls);
  EXPECT_EQ(result, SUDOKU_ERR_WRITE);
  EXPECT_EQ(calls, 3);
}

// The empty board's endless report, stopped from another thread once it is well under way (on
// one thread, and counting on three past a cap): it ends as sudoku-report's Ctrl+C ends it. A
// flag raised before the call stops the search at once; lowered, it lets the next one run.
TEST(Api, AStopFromAnotherThreadEndsTheReport) {
  sudoku_stop* stop = sudoku_stop_new();
  ASSERT_NE(stop, nullptr);
  for (const long long cap : {-1LL, 2LL}) {
    SCOPED_TRACE(cap);
    struct Sink {
      std::string bytes;
      std::atomic<std::size_t> size{0};
    } sink;
    sudoku_report_options options;
    sudoku_report_options_init(&options);
    options.stop = stop;
    options.max_printed = cap;
    options.threads = cap < 0 ? 1 : 3;
    // The count past the cap writes nothing until it ends.
    std::thread stopper([&] {
      if (cap >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      while (cap < 0 && sink.size.load() < 1000000u) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      sudoku_stop_raise(stop);
    });
    const int result = sudoku_report(
        kEmptyBoard.c_str(), &options,
        [](void* context, const char* bytes, std::size_t size) {
          auto* s = static_cast<Sink*>(context);
          s->bytes.append(bytes, size);
          s->size = s->bytes.size();
          return 0;
        },
        &sink);
    stopper.join();
    EXPECT_EQ(result, 1);
    EXPECT_NE(sink.bytes.find("\n \nΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ\n"), std::string::npos);
    EXPECT_TRUE(sink.bytes.ends_with("\n \nΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ\n"));
    std::string again;
    EXPECT_EQ(sudoku_report(kEmptyBoard.c_str(), &options, &Append, &again), 1);
    // The flag is polled every 64 placements, and a solution takes one at least.
    EXPECT_EQ(again.find("ΛΥΣΗ 65 :"), std::string::npos);
    sudoku_stop_lower(stop);
  }
  std::string after;
  sudoku_report_options options;
  sudoku_report_options_init(&options);
  options.stop = stop;
  EXPECT_EQ(sudoku_report(test::kTwoSolutions.c_str(), &options, &Append, &after), 0);
  sudoku_stop_free(stop);
}

// The empty board's endless count, under a flag raised from another thread, on one thread and
// on three; raised before the call, the flag stops it at once. Without a raise, or with a null
// flag, a count runs to its end or its limit.
TEST(Api, AStopEndsACount) {
  sudoku_stop* stop = sudoku_stop_new();
  ASSERT_NE(stop, nullptr);
  for (const unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      sudoku_stop_raise(stop);
    });
    EXPECT_EQ(sudoku_count_stop(kEmptyBoard.c_str(), 0, threads, stop), SUDOKU_ERR_STOPPED);
    stopper.join();
    EXPECT_STREQ(sudoku_last_error(), sudoku_strerror(SUDOKU_ERR_STOPPED));
    EXPECT_EQ(sudoku_count_stop(kEmptyBoard.c_str(), 0, threads, stop), SUDOKU_ERR_STOPPED);
    sudoku_stop_lower(stop);
  }
  EXPECT_EQ(sudoku_count_stop(test::kTwoSolutions.c_str(), 0, 1, stop), 2);
  EXPECT_EQ(sudoku_count_stop(kEmptyBoard.c_str(), 1000, 3, stop), 1000);
  EXPECT_EQ(sudoku_count_stop(test::kTwoSolutions.c_str(), 0, 1, nullptr), 2);
  EXPECT_EQ(sudoku_count_stop("123", 0, 1, stop), SUDOKU_ERR_NOT_PUZZLE);
  sudoku_stop_free(stop);
}

}  // namespace
}  // namespace sudoku
