// Times the search: per puzzle against the literal search, solutions per second on boards with
// many solutions, and how long a stop takes to end a run. Plain harness: each figure is a median
// over repeated runs after a warm-up run. "counting" runs print nothing (the count alone is seen,
// so the search may branch where it likes); "printing" runs pass every block to a sink that drops
// it, so the search keeps the row-major order.
//
//   sudoku-search-bench [--data DIR] [--repeat N] [--literal-sample N] [--literal-budget SEC]
//   sudoku-search-bench --generate SEED   (prints many-solution boards as puzzle:count)
//   sudoku-search-bench --median-of FILE  (median µs per puzzle of FILE, every solution counted)
//   sudoku-search-bench --mean-of FILE    (mean µs per puzzle of one pass over FILE, each once)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "reference/literal_search.h"
#include "reference/puzzle_text.h"
#include "solver/search_engines.h"

namespace {

using sudoku::TBoard;
using Clock = std::chrono::steady_clock;

struct Puzzle {
  std::string text;
  TBoard board{};
};

std::vector<Puzzle> Load(const std::string& path) {
  std::vector<Puzzle> puzzles;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 81 || line[0] == '#') continue;
    puzzles.push_back({line.substr(0, 81), sudoku::BoardOf(line)});
  }
  return puzzles;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

using Engine = sudoku::TSearchEngine;
const Engine& kDefault = sudoku::SearchEngines().front();

// One search with every solution counted; printing = blocks go to a sink that drops them.
double TimeSearch(const TBoard& board, bool printing, std::int64_t* count = nullptr,
                  const Engine& engine = kDefault) {
  sudoku::TNullSink sink;
  const auto start = Clock::now();
  const auto result =
      engine.search(board, sink, {printing ? sudoku::kNoPrintCap : 0, nullptr, nullptr});
  const double t = Seconds(Clock::now() - start);
  if (count != nullptr) *count = result.SolutionCount;
  return t;
}

// Median of repeat runs after one warm-up run.
double MedianSearch(const TBoard& board, bool printing, int repeat, std::int64_t* count,
                    const Engine& engine = kDefault) {
  TimeSearch(board, printing, count, engine);
  std::vector<double> times;
  for (int r = 0; r < repeat; ++r) times.push_back(TimeSearch(board, printing, nullptr, engine));
  return Median(times);
}

void Sets(const std::string& dir, int repeat) {
  std::printf("== Fast search per puzzle, all solutions counted (median of %d runs each)\n",
              repeat);
  std::printf("%-24s %-16s %6s %12s %12s %12s %12s\n", "set", "engine", "count", "median µs",
              "mean µs", "printing µs", "solutions");
  for (const char* set : {"17-clue", "magictour-top1465", "forum-hardest-1106", "top95",
                          "serg-many-solutions", "many-solutions"}) {
    const auto puzzles = Load(dir + "/" + set + ".txt");
    if (puzzles.empty()) continue;
    for (const Engine& engine : sudoku::SearchEngines()) {
      std::vector<double> counting, printing;
      std::int64_t total = 0;
      for (const auto& p : puzzles) {
        std::int64_t count = 0;
        counting.push_back(MedianSearch(p.board, false, repeat, &count, engine));
        printing.push_back(MedianSearch(p.board, true, repeat, nullptr, engine));
        total += count;
      }
      double sum = 0;
      for (const double t : counting) sum += t;
      std::printf("%-24s %-16.*s %6zu %12.2f %12.2f %12.2f %12lld\n", set,
                  static_cast<int>(engine.name.size()), engine.name.data(), puzzles.size(),
                  Median(counting) * 1e6, sum / static_cast<double>(puzzles.size()) * 1e6,
                  Median(printing) * 1e6, static_cast<long long>(total));
    }
  }
}

// The literal search, stopped after budget seconds.
sudoku::TSearchResult LiteralWithin(const TBoard& board, double budget) {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, std::chrono::duration<double>(budget), [&] { return finished; })) {
      stop.store(true);
    }
  });
  sudoku::TNullSink sink;
  const auto result = sudoku::LiteralSearch(board, sink, {sudoku::kNoPrintCap, &stop, nullptr});
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_one();
  watchdog.join();
  return result;
}

void AgainstLiteral(const std::string& dir, int sample, double budget, int repeat) {
  std::printf(
      "\n== Against the literal search (first %d puzzles of each set, %.0f s budget per literal "
      "run)\n",
      sample, budget);
  std::printf("%-20s %4s %10s %11s %9s %12s %11s %12s %11s\n", "set", "n", "unfinished",
              "literal ms", "fast µs", "median ratio", "min ratio", "printing µs", "its ratio");
  for (const char* set : {"17-clue", "magictour-top1465", "forum-hardest-1106"}) {
    auto puzzles = Load(dir + "/" + set + ".txt");
    if (puzzles.size() > static_cast<std::size_t>(sample)) {
      puzzles.resize(static_cast<std::size_t>(sample));
    }
    if (puzzles.empty()) continue;
    std::vector<double> literal, fast, ratio, printing, printingRatio;
    std::vector<std::string> unfinished;
    for (const auto& p : puzzles) {
      std::int64_t count = 0;
      const double f = MedianSearch(p.board, false, repeat, &count);
      const double fp = MedianSearch(p.board, true, repeat, nullptr);
      const auto start = Clock::now();
      const auto result = LiteralWithin(p.board, budget);
      const double l = Seconds(Clock::now() - start);
      if (result.Stopped) {
        unfinished.push_back(p.text);
      } else if (result.SolutionCount != count) {
        std::printf("COUNT MISMATCH %s: literal %lld, fast %lld\n", p.text.c_str(),
                    static_cast<long long>(result.SolutionCount), static_cast<long long>(count));
      }
      // An unfinished run counts with its budget: its ratio is a lower bound.
      literal.push_back(l);
      fast.push_back(f);
      ratio.push_back(l / f);
      printing.push_back(fp);
      printingRatio.push_back(l / fp);
    }
    std::printf("%-20s %4zu %10zu %11.1f %9.2f %12.0f %11.0f %12.2f %11.0f\n", set, puzzles.size(),
                unfinished.size(), Median(literal) * 1e3, Median(fast) * 1e6, Median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), Median(printing) * 1e6,
                Median(printingRatio));
    for (const auto& text : unfinished)
      std::printf("   not finished in budget: %s\n", text.c_str());
  }
}

void Rates(const std::string& dir) {
  std::printf("\n== Solutions per second on many-solution boards (best of 3 runs)\n");
  std::printf("%-83s %10s %14s %14s\n", "board", "solutions", "counting /s", "printing /s");
  for (const auto& p : Load(dir + "/many-solutions.txt")) {
    double best[2] = {1e9, 1e9};
    std::int64_t count = 0;
    for (int r = 0; r < 3; ++r) {
      for (int printing = 0; printing < 2; ++printing) {
        best[printing] = std::min(best[printing], TimeSearch(p.board, printing != 0, &count));
      }
    }
    std::printf("%-83s %10lld %14.3g %14.3g\n", p.text.c_str(), static_cast<long long>(count),
                static_cast<double>(count) / best[0], static_cast<double>(count) / best[1]);
  }
}

void StopLatency(int trials) {
  std::printf("\n== Stop latency on the empty board (%d stops at random moments)\n", trials);
  std::mt19937 rng(7);
  for (const bool printing : {true, false}) {
    std::vector<double> latency;
    for (int t = 0; t < trials; ++t) {
      std::atomic<bool> stop{false};
      sudoku::TNullSink sink;
      Clock::time_point requested;
      std::thread stopper([&] {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(rng)));
        requested = Clock::now();
        stop.store(true);
      });
      TBoard empty{};
      sudoku::EnhancedSearch(empty, sink, {printing ? sudoku::kNoPrintCap : 0, &stop, nullptr});
      const auto returned = Clock::now();
      stopper.join();
      latency.push_back(Seconds(returned - requested));
    }
    std::printf("%-10s median %8.1f µs, max %8.1f µs\n", printing ? "printing" : "counting",
                Median(latency) * 1e6, *std::max_element(latency.begin(), latency.end()) * 1e6);
  }
}

// Boards with about 10^3 to 10^6 solutions: a random grid, cells emptied one by one until the
// count passes the target.
void Generate(unsigned seed) {
  constexpr std::string_view kSolved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  std::mt19937 rng(seed);
  for (const std::int64_t target : {1000, 10000, 100000, 1000000}) {
    for (int n = 0; n < 2; ++n) {
      int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
      std::shuffle(std::begin(digits), std::end(digits), rng);
      TBoard board{};
      for (std::size_t k = 0; k < board.size(); ++k) {
        board[k] = static_cast<std::int8_t>(digits[kSolved[k] - '1']);
      }
      std::vector<std::size_t> order(81);
      for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::shuffle(order.begin(), order.end(), rng);
      std::int64_t count = 1;
      for (const std::size_t cell : order) {
        board[cell] = 0;
        TimeSearch(board, false, &count);
        if (count >= target) break;
      }
      std::string text;
      for (const auto v : board) text += v == 0 ? '.' : static_cast<char>('0' + v);
      std::printf("%s:%lld\n", text.c_str(), static_cast<long long>(count));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = SUDOKU_BENCH_DATA;
  int repeat = 5, sample = 20;
  double budget = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--median-of") {
      // The median time per puzzle, in µs, of counting every solution of each puzzle of a file.
      std::vector<double> times;
      for (const auto& p : Load(value)) times.push_back(MedianSearch(p.board, false, 5, nullptr));
      std::printf("%.2f\n", Median(times) * 1e6);
      return 0;
    }
    if (arg == "--mean-of") {
      // The mean time per puzzle, in µs, of counting every solution of a file's puzzles one after
      // the other, each once, as sudoku-report does: the median of 5 such passes.
      const auto puzzles = Load(value);
      std::vector<double> passes;
      for (int pass = 0; pass < 6; ++pass) {
        const auto start = Clock::now();
        for (const auto& p : puzzles) {
          sudoku::TNullSink sink;
          kDefault.search(p.board, sink, {0, nullptr, nullptr});
        }
        if (pass > 0) passes.push_back(Seconds(Clock::now() - start));
      }
      std::printf("%.2f\n", Median(passes) / static_cast<double>(puzzles.size()) * 1e6);
      return 0;
    }
    if (arg == "--generate") {
      Generate(static_cast<unsigned>(std::atoi(value)));
      return 0;
    }
    if (arg == "--data") {
      dir = value;
    } else if (arg == "--repeat") {
      repeat = std::atoi(value);
    } else if (arg == "--literal-sample") {
      sample = std::atoi(value);
    } else if (arg == "--literal-budget") {
      budget = std::atof(value);
    } else {
      std::fprintf(stderr, "unknown argument '%s'\n", argv[i]);
      return 2;
    }
    ++i;
  }
  Sets(dir, repeat);
  AgainstLiteral(dir, sample, budget, repeat);
  Rates(dir);
  StopLatency(20);
  return 0;
}
