// Times the search: per puzzle against the literal search, solutions per second on boards with
// many solutions, how long a stop takes to end a run, and a count shared out among threads. Plain
// harness: each figure is a median over repeated runs after a warm-up run. "counting" runs print
// nothing (the count alone is seen, so the search may branch where it likes); "printing" runs pass
// every block to a sink that drops it, so the search keeps the row-major order.
//
//   sudoku-search-bench [--data DIR] [--repeat N] [--literal-sample N] [--literal-budget SEC]
//   sudoku-search-bench --generate SEED   (prints many-solution boards as puzzle:count)
//   sudoku-search-bench --median-of FILE  (median µs per puzzle of FILE, every solution counted)
//   sudoku-search-bench --mean-of FILE    (mean µs per puzzle of one pass over FILE, each once)
//   sudoku-search-bench --threads-only [--data DIR] [--repeat N]  (stop latency, shared counts)
//   sudoku-search-bench --versus [--builds] [--peer NAME=LIB.so]... [--data DIR] [--repeat N]
//       (the search beside each build of its band engine (--builds) and peers loaded from shared
//       objects, puzzle by puzzle in one process)
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "reference/literal_search.h"
#include "reference/puzzle_text.h"
#include "solver/search_engines.h"
#include "sudoku_solver.h"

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

void StopLatency(int trials, int threads) {
  std::printf("\n== Stop latency on the empty board (%d stops at random moments, 2 to 40 ms in)\n",
              trials);
  std::mt19937 rng(7);
  struct Mode {
    const char* name;
    std::int64_t cap;
    int threads;
  };
  const Mode modes[] = {
      {"printing", sudoku::kNoPrintCap, 1}, {"counting", 0, 1}, {"counting", 0, threads}};
  for (const Mode& mode : modes) {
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
      sudoku::TSearchLimits limits{mode.cap, &stop, nullptr};
      limits.threads = mode.threads;
      sudoku::EnhancedSearch(TBoard{}, sink, limits);
      const auto returned = Clock::now();
      stopper.join();
      latency.push_back(Seconds(returned - requested));
    }
    std::printf("%-10s %d thread%s  median %8.1f µs, max %8.1f µs\n", mode.name, mode.threads,
                mode.threads > 1 ? "s" : " ", Median(latency) * 1e6,
                *std::max_element(latency.begin(), latency.end()) * 1e6);
  }
}

// One count with the given threads; its wall time.
double TimeThreads(const TBoard& board, int threads, std::int64_t* count) {
  sudoku::TNullSink sink;
  sudoku::TSearchLimits limits{0, nullptr, nullptr};
  limits.threads = threads;
  const auto start = Clock::now();
  *count = sudoku::EnhancedSearch(board, sink, limits).SolutionCount;
  return Seconds(Clock::now() - start);
}

// A single board's count shared out among threads: the serg set puzzle after puzzle (each far too
// small to share: helpers start only after a millisecond of counting) and the boards of
// huge-counts.txt. Runs alternate between one thread and `threads`; medians of `repeat`.
void Threads(const std::string& dir, int threads, int repeat) {
  std::printf("\n== One board's count shared out among %d threads (median of %d runs)\n", threads,
              repeat);
  std::printf("%-30s %12s %12s %12s %8s\n", "board", "solutions", "1 thread s", "threads s",
              "speed-up");
  const auto serg = Load(dir + "/serg-many-solutions.txt");
  if (!serg.empty()) {
    std::vector<double> one, many;
    std::int64_t total = 0;
    for (int r = 0; r < repeat; ++r) {
      for (const int n : {1, threads}) {
        double t = 0;
        total = 0;
        for (const auto& p : serg) {
          std::int64_t count = 0;
          t += TimeThreads(p.board, n, &count);
          total += count;
        }
        (n == 1 ? one : many).push_back(t);
      }
    }
    std::printf("%-30s %12lld %12.3f %12.3f %7.2fx\n",
                ("serg-many-solutions (" + std::to_string(serg.size()) + ")").c_str(),
                static_cast<long long>(total), Median(one), Median(many),
                Median(one) / Median(many));
  }
  for (const auto& p : Load(std::string(SUDOKU_BENCH_DATA) + "/huge-counts.txt")) {
    std::vector<double> one, many;
    std::int64_t count = 0;
    for (int r = 0; r < repeat; ++r) {
      one.push_back(TimeThreads(p.board, 1, &count));
      many.push_back(TimeThreads(p.board, threads, &count));
    }
    std::printf("%-30.30s %12lld %12.3f %12.3f %7.2fx\n", p.text.c_str(),
                static_cast<long long>(count), Median(one), Median(many),
                Median(one) / Median(many));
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

// A peer solver with tdoku's C entry point, loaded from a shared object that bench/run builds from
// the peer's own sources. RTLD_LOCAL keeps two builds of the same sources apart.
struct Peer {
  std::string name;
  std::size_t (*solve)(const char* puzzle, std::size_t limit, std::uint32_t configuration,
                       char* solution, std::size_t* guesses) = nullptr;
};

Peer LoadPeer(const std::string& nameAndPath) {
  const std::size_t eq = nameAndPath.find('=');
  Peer peer;
  peer.name = nameAndPath.substr(0, eq);
  const std::string path = eq == std::string::npos ? nameAndPath : nameAndPath.substr(eq + 1);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    std::exit(2);
  }
  peer.solve = reinterpret_cast<decltype(peer.solve)>(dlsym(library, "TdokuSolverDpllTriadSimd"));
  if (peer.solve == nullptr) {
    std::fprintf(stderr, "%s has no TdokuSolverDpllTriadSimd\n", path.c_str());
    std::exit(2);
  }
  return peer;
}

// One solver of the side-by-side table: counts every solution of a puzzle, given as a board and as
// 81 characters with '.' for empty cells.
struct Contender {
  std::string name;
  std::function<std::int64_t(const TBoard& board, const char* text, std::size_t& guesses)> count;
};

// limit: at most that many solutions counted, 0 for all of them.
Contender FromEngine(const Engine& engine, std::int64_t limit) {
  return {std::string(engine.name),
          [&engine, limit](const TBoard& board, const char*, std::size_t& g) {
            sudoku::TNullSink sink;
            const auto result = engine.search(
                board, sink,
                {.maxPrinted = 0, .maxSolutions = limit > 0 ? limit : sudoku::kNoSolutionLimit});
            g = static_cast<std::size_t>(result.Guesses);
            return result.SolutionCount;
          }};
}

Contender FromPeer(const Peer& peer, std::int64_t limit) {
  return {peer.name, [solve = peer.solve, limit](const TBoard&, const char* text, std::size_t& g) {
            char solution[81];
            const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit)
                                               : std::numeric_limits<std::size_t>::max();
            return static_cast<std::int64_t>(solve(text, most, 0, solution, &g));
          }};
}

// The C library's sudoku_count on the puzzle's line, one thread: what a program using it pays,
// the reading of the line included. It tells no guesses.
Contender FromApi(std::int64_t limit) {
  return {"C API", [limit](const TBoard&, const char* text, std::size_t& g) {
            g = 0;
            return static_cast<std::int64_t>(sudoku_count(text, limit, 1));
          }};
}

// Every solution of every puzzle counted by each contender, puzzle by puzzle: each contender runs
// the puzzle a warm-up and `repeat` times in a row, then the next one takes it, so that a busy
// moment of the machine falls on all of them alike while none runs with the others' branch history.
// Figures are medians per puzzle; the set's figure is the median of those; ratios are the first
// contender's (the search as it ships) over each other's.
void Versus(const std::string& dir, int repeat, const std::vector<Contender>& contenders,
            std::int64_t limit) {
  if (limit > 0) {
    std::printf("== Counting up to %lld solutions, per puzzle, side by side",
                static_cast<long long>(limit));
  } else {
    std::printf("== Counting every solution, per puzzle, side by side");
  }
  std::printf(
      " (median of %d runs each; guesses: mean per puzzle, the search's and the last "
      "contender's)\n",
      repeat);
  std::printf("%-20s %6s %9s", "set", "n", limit > 0 ? "C API µs" : "search µs");
  for (std::size_t k = 1; k < contenders.size(); ++k) {
    std::printf(" %14.14s µs %6s", contenders[k].name.c_str(), "ratio");
  }
  std::printf(" %8s %8s %s\n", "guesses", "its", "counts");
  const std::size_t n = contenders.size();
  for (const char* set :
       {"17-clue", "magictour-top1465", "forum-hardest-1106", "serg-many-solutions", "top95"}) {
    const auto puzzles = Load(dir + "/" + set + ".txt");
    if (puzzles.empty()) continue;
    std::vector<std::vector<double>> medians(n);
    std::vector<double> guesses(n);
    std::size_t differ = 0;
    for (const auto& p : puzzles) {
      char text[82];
      for (std::size_t k = 0; k < 81; ++k) {
        text[k] = p.board[k] != 0 ? static_cast<char>('0' + p.board[k]) : '.';
      }
      text[81] = 0;
      std::vector<std::int64_t> count(n);
      std::vector<std::vector<double>> times(n);
      for (std::size_t k = 0; k < n; ++k) {
        for (int r = -1; r < repeat; ++r) {  // run -1 warms up and gives the counts
          std::size_t g = 0;
          const auto start = Clock::now();
          count[k] = contenders[k].count(p.board, text, g);
          const double t = Seconds(Clock::now() - start);
          if (r < 0) {
            guesses[k] += static_cast<double>(g);
          } else {
            times[k].push_back(t);
          }
        }
      }
      for (std::size_t k = 0; k < n; ++k) medians[k].push_back(Median(times[k]));
      for (std::size_t k = 1; k < n; ++k) differ += count[k] != count[0];
    }
    const double ours = Median(medians[0]);
    const auto perPuzzle = static_cast<double>(puzzles.size());
    std::printf("%-20s %6zu %9.2f", set, puzzles.size(), ours * 1e6);
    for (std::size_t k = 1; k < n; ++k) {
      std::printf(" %17.2f %6.2f", Median(medians[k]) * 1e6, ours / Median(medians[k]));
    }
    // The first contender that tells its guesses is the search (the C API tells none).
    const double ourGuesses = guesses[0] > 0 || n == 1 ? guesses[0] : guesses[1];
    std::printf(" %8.1f %8.1f %s\n", ourGuesses / perPuzzle, guesses[n - 1] / perPuzzle,
                differ == 0 ? "identical" : (std::to_string(differ) + " DIFFER").c_str());
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = SUDOKU_BENCH_DATA;
  int repeat = 5, sample = 20;
  double budget = 10;
  bool versus = false, builds = false, threadsOnly = false;
  std::vector<Peer> peers;
  std::int64_t limit = 0;  // --limit N: each count stops at N solutions (0: all)
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--limit") limit = std::atoll(argv[i + 1]);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--versus" || arg == "--builds" || arg == "--threads-only") {
      (arg == "--versus" ? versus : arg == "--builds" ? builds : threadsOnly) = true;
      continue;
    }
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
    if (arg == "--api-mean-of") {
      // The mean time per puzzle, in µs, of sudoku_count on each line of a file in one pass (the
      // median of 5 passes), with --limit: what count_many's threads=1 is compared with.
      std::vector<std::string> lines;
      std::ifstream in(value);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      std::vector<double> passes;
      long long total = 0;
      for (int pass = 0; pass < 6; ++pass) {
        const auto start = Clock::now();
        for (const std::string& line : lines) total += sudoku_count(line.c_str(), limit, 1);
        if (pass > 0) passes.push_back(Seconds(Clock::now() - start));
      }
      std::printf("%.2f\n", Median(passes) / static_cast<double>(lines.size()) * 1e6);
      return total < 0;
    }
    if (arg == "--generate") {
      Generate(static_cast<unsigned>(std::atoi(value)));
      return 0;
    }
    if (arg == "--data") {
      dir = value;
    } else if (arg == "--limit") {
      // read above
    } else if (arg == "--peer") {
      peers.push_back(LoadPeer(value));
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
  if (versus) {
    // The search as it ships, each build of the band engine this processor runs, the peers.
    // With a limit the C library comes first: the ratios are its own.
    std::vector<Contender> contenders;
    if (limit > 0) contenders.push_back(FromApi(limit));
    contenders.push_back(FromEngine(kDefault, limit));
    for (const Engine& engine : sudoku::SearchEngines().subspan(1)) {
      if (builds && engine.name != "cell engine") contenders.push_back(FromEngine(engine, limit));
    }
    for (const Peer& peer : peers) contenders.push_back(FromPeer(peer, limit));
    Versus(dir, repeat, contenders, limit);
    return 0;
  }
  const int threads = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
  if (threadsOnly) {
    StopLatency(20, threads);
    Threads(dir, threads, repeat);
    return 0;
  }
  Sets(dir, repeat);
  AgainstLiteral(dir, sample, budget, repeat);
  Rates(dir);
  StopLatency(20, threads);
  Threads(dir, threads, 3);
  return 0;
}
