// sudoku-report under abuse: huge lines, binary input, unreadable input, output that goes away,
// and Ctrl+C during a search or while waiting for input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "run/solve_run.h"
#include "tests/support/encoding.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using namespace std::chrono_literals;
using test::kRowOneEmptied;
using test::RunProgram;
using test::TChild;
using test::TChildOptions;
using test::TempFile;

const std::string kProgram = SUDOKU_REPORT_PATH;
constexpr std::size_t kMaxLine = 1 << 20;
// Only catches a hang; a sanitizer build needs a few seconds for the slowest case.
constexpr auto kHang = 60s;

const std::string kEmpty(81, '.');

std::string Expected(const std::string& puzzle, TRunOptions options = {}) {
  return test::EngineReportText(puzzle, options);
}

// A cut-off last line shows as such.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = test::SplitLines(text);
  const std::size_t tail = text.rfind('\n') + 1;  // 0 when there is none
  if (tail < text.size()) lines.push_back(text.substr(tail) + "<no newline>");
  return lines;
}

// A puzzle as 81 comma-separated cell texts, the first one given in full.
std::string CommaLine(const std::string& firstCell, const std::string& puzzle) {
  std::string line = firstCell;
  for (std::size_t k = 1; k < 81; ++k)
    line += ',' + std::string(1, puzzle[k] == '.' ? '0' : puzzle[k]);
  return line;
}

TChildOptions StdinFrom(const std::string& path) {
  TChildOptions options;
  options.stdinPath = path;
  return options;
}

TChildOptions StdoutTo(const std::string& path) {
  TChildOptions options;
  options.stdoutPath = path;
  return options;
}

TChildOptions StdoutClosed() {
  TChildOptions options;
  options.closeStdout = true;
  return options;
}

// The first solutions of the empty grid, in the order the search prints them.
std::vector<TBoard> FirstSolutionsOfTheEmptyGrid(std::size_t count) {
  class TFirst final : public TSolutionSink {
   public:
    explicit TFirst(std::size_t wanted) : wanted_(wanted) {}
    void OnSolution(const TBoard& solution, std::int64_t) override {
      if (boards.size() < wanted_) boards.push_back(solution);
      if (boards.size() == wanted_) stop.store(true);
    }
    std::vector<TBoard> boards;
    std::atomic<bool> stop{false};

   private:
    std::size_t wanted_;
  };
  TFirst first(count);
  EnhancedSearch(TBoard{}, first, {.stop = &first.stop});
  return first.boards;
}

// The report of the empty grid stopped by Ctrl+C: the uninterrupted report cut after a solution
// block, then the lines of a stopped search with the count, and the end. The count is the blocks
// printed, or at least that with a print cap (maxPrinted >= 0), where the search counts on.
void ExpectInterruptedEmptyGridReport(const std::string& out, long maxPrinted) {
  const std::vector<std::string> lines = Lines(out);
  const auto printed = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("ΛΥΣΗ ");
  });
  ASSERT_GE(printed, 1);
  if (maxPrinted >= 0) {
    ASSERT_EQ(printed, maxPrinted);
  }
  std::int64_t solutions = printed;
  if (maxPrinted >= 0) {
    const std::string prefix = "ΠΛΗΘΟΣ ΛΥΣΕΩΝ : ";
    const std::string count = lines.size() >= 3 ? lines[lines.size() - 3] : "";
    ASSERT_TRUE(count.starts_with(prefix)) << count;
    solutions = std::stoll(count.substr(prefix.size()));
    EXPECT_GE(solutions, printed);
  }

  std::vector<std::string> expected = Lines(Expected(kEmpty, {.runEnhanced = false}));
  expected.resize(expected.size() - 2);  // without the end lines
  const std::vector<TBoard> first = FirstSolutionsOfTheEmptyGrid(static_cast<std::size_t>(printed));
  for (std::size_t k = 0; k < first.size(); ++k) {
    const std::vector<std::string> block =
        test::SolutionBlock(first[k], static_cast<std::int64_t>(k + 1));
    expected.insert(expected.end(), block.begin(), block.end());
  }
  for (const std::vector<std::string>& tail :
       {test::SearchEndLines({solutions, printed, true}, maxPrinted), test::EndLines()}) {
    expected.insert(expected.end(), tail.begin(), tail.end());
  }
  ASSERT_EQ(lines.size(), expected.size());
  const auto differ = std::mismatch(lines.begin(), lines.end(), expected.begin());
  EXPECT_EQ(differ.first, lines.end())
      << "line " << (differ.first - lines.begin() + 1) << ": '" << *differ.first << "' instead of '"
      << *differ.second << "'";
}

TEST(CliAbuse, LinesOverOneMebibyteAreRefusedAndReadingGoesOn) {
  // The longest line still read: a puzzle whose first cell text is blanks and a 0.
  const std::string longest = CommaLine(std::string(kMaxLine - 161, ' ') + "0", kRowOneEmptied);
  ASSERT_EQ(longest.size(), kMaxLine);
  const std::string input = longest + "\n" + " " + longest + "\n" + kRowOneEmptied + "\n" +
                            std::string(kMaxLine - 1, '7') + "\n" +
                            std::string(3 * kMaxLine + 5, '\0');  // no newline at the end
  const auto result = RunProgram(kProgram, {}, input);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "sudoku-report: -:2: not a puzzle: longer than 1048576 bytes\n"
            "sudoku-report: -:4: not a puzzle: 1048575 characters, expected 81\n"
            "sudoku-report: -:5: not a puzzle: longer than 1048576 bytes\n");
  EXPECT_EQ(result.out, Expected(kRowOneEmptied) + Expected(kRowOneEmptied));
}

TEST(CliAbuse, BinaryInputIsShownEscapedOnStandardError) {
  struct Case {
    std::string firstCell;
    std::string shown;
  };
  const Case cases[] = {
      {std::string("7\0", 2), "7\\x00"},
      {"\x1b[2J\x07", "\\x1b[2J\\x07"},
      {"1\r2\x7f", "1\\x0d2\\x7f"},
      {std::string("\xff\xfe") + "5", "\\xff\\xfe5"},      // not UTF-8
      {"\xce\x91\xce\xa9", "\xce\x91\xce\xa9"},            // "ΑΩ": UTF-8 passes as it is
      {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},            // four bytes, also as it is
      {"\xce\x91\xce", "\xce\x91\\xce"},                   // a sequence cut short
      {std::string("\xc2\x9b") + "31m", "\\xc2\\x9b31m"},  // U+009B, taken for CSI
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a UTF-16 surrogate
      {"\xc0\xaf", "\\xc0\\xaf"},                          // an overlong "/"
  };
  std::string input;
  std::string err;
  int lineNumber = 0;
  for (const auto& c : cases) {
    input += CommaLine(c.firstCell, kRowOneEmptied) + "\n";
    err += "sudoku-report: -:" + std::to_string(++lineNumber) + ": '" + c.shown +
           "' is not a valid integer value\n";
  }
  // An 81-character line whose cells are single bytes.
  std::string cells = kRowOneEmptied;
  cells[0] = '\0';
  input += cells + "\n";
  err += "sudoku-report: -:" + std::to_string(++lineNumber) +
         ": '\\x00' is not a valid integer value\n";
  // 81 characters of two bytes each: 81 cells too, not 162 characters.
  std::string alphas;
  for (int k = 0; k < 81; ++k) alphas += "\xce\x91";
  input += alphas + "\n" + alphas.substr(2) + "\n";
  err += "sudoku-report: -:" + std::to_string(++lineNumber) +
         ": '\xce\x91' is not a valid integer value\n";
  err += "sudoku-report: -:" + std::to_string(++lineNumber) +
         ": not a puzzle: 80 characters, expected 81\n";
  input += kRowOneEmptied + "\n";
  const auto result = RunProgram(kProgram, {}, input);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.out, Expected(kRowOneEmptied));

  // Every byte value on lines of every length: refused line by line, nothing raw on stderr.
  std::string garbage;
  unsigned state = 12345;
  for (int k = 0; k < 200000; ++k) {
    state = state * 1103515245u + 12345u;
    garbage += static_cast<char>(state >> 23);
  }
  const auto noise = RunProgram(kProgram, {}, garbage);
  EXPECT_EQ(noise.exitStatus, 1);
  EXPECT_EQ(noise.out, "");
  for (const std::string& line : Lines(noise.err)) {
    ASSERT_TRUE(line.starts_with("sudoku-report: -:")) << line;
    for (const char ch : line) {
      ASSERT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << line;
    }
    ASSERT_TRUE(test::IsUtf8(line)) << line;
  }
}

TEST(CliAbuse, DirectoryAsInput) {
  const std::string folder = std::filesystem::path(TempFile("x", "")).parent_path().string();
  // sudoku-report < DIR
  TChild redirected(kProgram, {}, StdinFrom(folder));
  redirected.ReadToEnd(kHang);
  const auto exit = redirected.Wait(kHang);
  EXPECT_EQ(exit.code, 2);
  EXPECT_EQ(redirected.Out(), "");
  EXPECT_EQ(redirected.Err(), "sudoku-report: cannot read '-': Is a directory\n");

  // sudoku-report DIR FILE: the file is still solved.
  const std::string file = TempFile("easy.txt", kRowOneEmptied + "\n");
  const auto named = RunProgram(kProgram, {folder, file});
  EXPECT_EQ(named.exitStatus, 2);
  EXPECT_EQ(named.err, "sudoku-report: cannot read '" + folder + "': Is a directory\n");
  EXPECT_EQ(named.out, Expected(kRowOneEmptied));
}

TEST(CliAbuse, OutputThatCannotBeWritten) {
  struct Case {
    const char* name;
    TChildOptions options;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {"closed (>&-)", StdoutClosed(), 2, "sudoku-report: write error: Bad file descriptor\n"},
      {"/dev/full", StdoutTo("/dev/full"), 2,
       "sudoku-report: write error: No space left on device\n"},
  };
  // The reports of puzzles, and what the program writes instead of reports.
  const std::vector<std::string> writings[] = {{}, {"--help"}, {"--version"}, {"--list-presets"}};
  for (const auto& c : cases) {
    for (const auto& args : writings) {
      SCOPED_TRACE(c.name + (args.empty() ? std::string(", reports") : ", " + args[0]));
      TChild child(kProgram, args, c.options);
      // The others read nothing, and may be gone already.
      if (args.empty()) child.Write(kRowOneEmptied + "\n" + kEmpty + "\n");
      child.CloseInput();
      const auto exit = child.Wait(kHang);
      EXPECT_EQ(exit.code, c.code);
      EXPECT_EQ(child.Err(), c.err);
    }
  }
}

// The reader of the report goes away during the endless search of the empty grid: the program
// ends at once, without a word, and reads no further puzzle.
TEST(CliAbuse, BrokenPipeEndsTheProgramQuietly) {
  for (const bool ignoreSigpipe : {false, true}) {
    SCOPED_TRACE(ignoreSigpipe ? "SIGPIPE ignored" : "SIGPIPE default");
    TChildOptions options;
    options.ignoreSigpipe = ignoreSigpipe;
    TChild child(kProgram, {}, options);
    child.Write(kEmpty + "\n" + kRowOneEmptied + "\n");
    ASSERT_TRUE(child.ReadUntil("ΛΥΣΗ 3 :", kHang));
    child.CloseOutput();
    const auto exit = child.Wait(kHang);
    ASSERT_FALSE(exit.hung);
    if (ignoreSigpipe) {
      EXPECT_EQ(exit.code, 141);
    } else {
      EXPECT_EQ(exit.signal, SIGPIPE);
    }
    EXPECT_EQ(child.Err(), "");
  }
}

// Before waiting for more input the program writes the reports so far; when that write fails,
// it ends there and then instead of waiting, with one job as with four, whether the wait is on
// standard input or on a named pipe that has no writer.
TEST(CliAbuse, WriteErrorBeforeAWaitForInputEndsTheProgram) {
  const auto folder = std::filesystem::path(TempFile("x", "")).parent_path();
  const std::string fifo = (folder / "never-written").string();
  std::filesystem::remove(fifo);  // left by an earlier repetition
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Output {
    const char* name;
    TChildOptions options;
    int code;
    std::string err;
  };
  TChildOptions closedPipe;
  closedPipe.ignoreSigpipe = true;
  closedPipe.stdoutUnread = true;
  const Output outputs[] = {
      {"/dev/full", StdoutTo("/dev/full"), 2,
       "sudoku-report: write error: No space left on device\n"},
      {"a closed pipe, SIGPIPE ignored", closedPipe, 141, ""},
  };
  for (const auto& output : outputs) {
    for (const std::string& input : {std::string("-"), fifo}) {
      for (const std::string jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string(output.name) + ", reading " + input + " --jobs " + jobs);
        TChild child(kProgram, {"--jobs", jobs, "--preset", "10 1", input}, output.options);
        const auto exit = child.Wait(kHang);
        ASSERT_FALSE(exit.hung);
        EXPECT_EQ(exit.code, output.code);
        EXPECT_EQ(child.Err(), output.err);
      }
    }
  }
}

TEST(CliAbuse, InterruptDuringASearchEndsTheReportAndTheProgram) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    long maxPrinted;     // -1: every solution is printed
    bool outputBlocked;  // Ctrl+C comes while the program waits for its reader
  };
  const Case cases[] = {
      {"output read as it comes", {}, -1, false},
      {"output blocked on a full pipe", {}, -1, true},
      {"print cap reached", {"--max-printed", "3"}, 3, false},
  };
  // One worker per processor (the default), one, and three.
  const std::vector<std::string> jobs[] = {{}, {"--jobs=1"}, {"--jobs=3"}};
  for (const auto& c : cases) {
    for (const auto& workers : jobs) {
      SCOPED_TRACE(c.name + (workers.empty() ? "" : " " + workers[0]));
      std::vector<std::string> args = c.args;
      args.insert(args.end(), workers.begin(), workers.end());
      TChild child(kProgram, args);
      child.Write(kEmpty + "\n" + kRowOneEmptied + "\n");
      if (c.outputBlocked) {
        ASSERT_TRUE(child.WaitUntilOutputBlocked(kHang));
      } else if (c.maxPrinted >= 0) {
        // The printed blocks wait in the output buffer while the search counts on; a fifth of a
        // second of work is far past them.
        ASSERT_TRUE(child.WaitUntilBusy(200ms, kHang));
      } else {
        ASSERT_TRUE(child.ReadUntil("ΛΥΣΗ 2 :", kHang));
      }
      EXPECT_EQ(child.Interrupt(kHang).code, 130);
      EXPECT_EQ(child.Err(), "");
      ExpectInterruptedEmptyGridReport(child.Out(), c.maxPrinted);
    }
  }
}

// The first Ctrl+C lets the report finish once it can be written; a second one ends a program
// that nobody reads at once, as it would end without a handler.
TEST(CliAbuse, SecondInterruptEndsAProgramStuckOnItsOutput) {
  TChild child(kProgram, {});
  child.Write(kEmpty + "\n");
  ASSERT_TRUE(child.WaitUntilOutputBlocked(kHang));
  child.Signal(SIGINT);
  // Signals do not queue: the second must come after the first has been taken.
  ASSERT_TRUE(child.WaitUntilTaken(SIGINT, kHang));
  ASSERT_TRUE(child.WaitUntilOutputBlocked(kHang));
  child.Signal(SIGINT);
  const auto exit = child.Wait(kHang);
  EXPECT_EQ(exit.signal, SIGINT);
}

TEST(CliAbuse, InterruptWhileWaitingForInput) {
  TChild child(kProgram, {});
  child.Write(kRowOneEmptied + "\n");
  ASSERT_TRUE(child.ReadUntil("ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ\n", kHang));
  ASSERT_TRUE(child.WaitUntilBlocked(kHang));
  child.Signal(SIGINT);
  const auto exit = child.Wait(kHang);
  EXPECT_EQ(exit.code, 130);
  child.ReadToEnd(kHang);
  EXPECT_EQ(child.Out(), Expected(kRowOneEmptied));
  EXPECT_EQ(child.Err(), "");
}

// A background job started with SIGINT ignored keeps it ignored: Ctrl+C is for the foreground.
TEST(CliAbuse, InterruptIgnoredAtStartStaysIgnored) {
  TChildOptions options;
  options.ignoreSigint = true;
  TChild child(kProgram, {}, options);
  ASSERT_TRUE(child.WaitUntilBlocked(kHang));
  child.Signal(SIGINT);
  child.Write(kRowOneEmptied + "\n");
  child.CloseInput();
  const auto exit = child.Wait(kHang);
  EXPECT_EQ(exit.code, 0);
  child.ReadToEnd(kHang);
  EXPECT_EQ(child.Out(), Expected(kRowOneEmptied));
}

// The puzzles of a file are read, and then the program waits: for a writer of the named pipe
// that comes next, or in /dev/zero, an endless line. Their reports are written before that wait,
// with one job as with three, and Ctrl+C then ends the program with exactly them.
TEST(CliAbuse, InterruptWhileWaitingAfterAFileKeepsItsReports) {
  const auto folder = std::filesystem::path(TempFile("x", "")).parent_path();
  const std::string fifo = (folder / "no-writer").string();
  std::filesystem::remove(fifo);  // left by an earlier repetition
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string first =
      TempFile("three.txt", kRowOneEmptied + "\n" + test::kHundreds + "\n" + test::kTwoSolutions);
  const std::string reports =
      Expected(kRowOneEmptied) + Expected(test::kHundreds) + Expected(test::kTwoSolutions);
  for (const std::string& next : {fifo, std::string("/dev/zero")}) {
    for (const std::string jobs : {"1", "3"}) {
      SCOPED_TRACE(next + " --jobs " + jobs);
      TChild child(kProgram, {"--jobs", jobs, first, next});
      // Each row is tried even when one fails, so that it shows which of them do.
      EXPECT_TRUE(child.ReadUntil(reports, 20s)) << child.Out().size() << " bytes before the wait";
      if (next == fifo) {
        EXPECT_TRUE(child.WaitUntilBlocked(kHang));
      }
      EXPECT_EQ(child.Interrupt(kHang).code, 130);
      EXPECT_TRUE(child.Out() == reports) << child.Out().size() << " bytes";
      EXPECT_EQ(child.Err(), "");
    }
  }
}

// Opening a named pipe waits for a writer; Ctrl+C then ends the program as quietly, without a
// word about the interrupted open and without going on to the next file.
TEST(CliAbuse, InterruptWhileOpeningANamedPipe) {
  const auto folder = std::filesystem::path(TempFile("x", "")).parent_path();
  const std::string fifo = (folder / "fifo").string();
  std::filesystem::remove(fifo);  // left by an earlier repetition
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string next = TempFile("next.txt", kRowOneEmptied + "\n");
  TChild child(kProgram, {fifo, next});
  ASSERT_TRUE(child.WaitUntilBlocked(kHang));
  child.Signal(SIGINT);
  const auto exit = child.Wait(kHang);
  EXPECT_EQ(exit.code, 130);
  child.ReadToEnd(kHang);
  EXPECT_EQ(child.Out(), "");
  EXPECT_EQ(child.Err(), "");
}

}  // namespace
}  // namespace sudoku
