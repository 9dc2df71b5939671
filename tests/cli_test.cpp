/*
 * Checks sudoku-report at three levels. Most tests run the built program and compare its output,
 * messages and exit status with the report the engine gives for the same puzzle, obtained through
 * Expected(). The test of failing threads calls cli::RunCli in this process instead, where
 * allocations and thread starts can be made to fail. The last two tests use TStreamReport and
 * ParseCommandLine directly. The statuses expected are 0 when all went well, 1 when a line was
 * refused, and 2 for a usage error, an unreadable file or a failure of the run itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/app.h"
#include "cli/options.h"
#include "cli/output.h"
#include "reference/puzzle_text.h"
#include "run/solve_run.h"
#include "tests/support/failing_new.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku {
namespace {

using test::kRowOneEmptied;
using test::kTwoSolutions;
using test::RunProgram;
using test::TempFile;

const std::string kProgram = SUDOKU_REPORT_PATH;

// The report the engine writes for a puzzle, as the program prints it.
std::string Expected(const std::string& puzzle, TRunOptions options = {}, bool utf8 = true) {
  return test::EngineReportText(puzzle, options, utf8);
}

TEST(SudokuReport, WritesTheEngineReportOfEachPuzzleInOrder) {
  // The file mixes a comment, a carriage return before the newline, a blank line and a last line
  // without its newline. None of these may add a message or change a report.
  const std::string file =
      TempFile("two.txt", "# two puzzles\n" + kTwoSolutions + "\r\n\n" + kRowOneEmptied);
  const auto result = RunProgram(kProgram, {file, "-"}, kRowOneEmptied + "\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            Expected(kTwoSolutions) + Expected(kRowOneEmptied) + Expected(kRowOneEmptied));
}

TEST(SudokuReport, OptionsReachTheRun) {
  struct Case {
    std::vector<std::string> args;
    TRunOptions options;
    bool utf8;
  };
  // Designated initializers have to follow the order in which TRunOptions declares its fields, so
  // runEnhanced stands before runBasic even where the arguments come the other way round. The
  // encoding is no part of the run's options and is carried by utf8 alone.
  const Case cases[] = {
      {{}, {}, true},
      {{"--steps"}, {.showBasicSteps = true}, true},
      {{"--no-basic"}, {.runBasic = false}, true},
      {{"--no-enhanced", "--steps"}, {.showBasicSteps = true, .runEnhanced = false}, true},
      {{"--encoding", "windows-1253"}, {}, false},
      {{"--encoding=windows-1253", "--no-basic", "--no-enhanced"},
       {.runEnhanced = false, .runBasic = false},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The basic technique completes kRowOneEmptied but leaves four cells of kTwoSolutions open, so
    // switching off a technique is tried on both kinds of puzzle.
    for (const auto& puzzle : {kTwoSolutions, kRowOneEmptied}) {
      const auto result = RunProgram(kProgram, c.args, puzzle + "\n");
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.out, Expected(puzzle, c.options, c.utf8));
    }
  }
}

TEST(SudokuReport, CommaSeparatedCellsGoToTheConversionAsTheyStand) {
  std::string line;
  // The position picks the spelling. An empty cell is "-0" at an even k and " 0" at an odd one; a
  // digit gets a blank and a plus sign where k is a multiple of 3, and an x elsewhere. So a 5 is
  // written " +5" at k = 3 and "x5" at k = 4.
  for (std::size_t k = 0; k < kTwoSolutions.size(); ++k) {
    if (k > 0) line += ',';
    const char ch = kTwoSolutions[k];
    // Blanks before, signs and hexadecimal are read as the window reads them.
    line += ch == '.' ? std::string(k % 2 ? " 0" : "-0") : (k % 3 ? std::string("x") : " +") + ch;
  }
  const auto result = RunProgram(kProgram, {}, line + "\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, Expected(kTwoSolutions));
}

// Pages mark empty cells with '*', '_' or 'x' as well as '.': the same report, the same summary.
// The grids of several lines that the window reads stay one puzzle a line here.
TEST(SudokuReport, OtherMarksForEmptyCells) {
  std::string input;
  for (const char mark : {'*', '_', 'x'}) {
    std::string line = kRowOneEmptied;
    for (char& ch : line) ch = ch == '.' ? mark : ch;
    input += line + "\n";
  }
  const auto result = RunProgram(kProgram, {}, input);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            Expected(kRowOneEmptied) + Expected(kRowOneEmptied) + Expected(kRowOneEmptied));
  const auto summary = RunProgram(kProgram, {"--summary"}, input);
  const auto dots = RunProgram(kProgram, {"--summary"}, kRowOneEmptied + "\n");
  // The summary repeats the cells in its own form, not with the marks of the input, so the three
  // differently marked lines give the line that dots give.
  EXPECT_EQ(summary.out, dots.out + dots.out + dots.out);

  // Each line is judged alone: the heading has 8 characters and the grid's first row 9, so both
  // are refused under their own line numbers and nothing is joined into a puzzle.
  const auto grid = RunProgram(kProgram, {}, "Puzzle 7\n" + kRowOneEmptied.substr(0, 9) + "\n");
  EXPECT_EQ(grid.exitStatus, 1);
  EXPECT_EQ(grid.err,
            "sudoku-report: -:1: not a puzzle: 8 characters, expected 81\n"
            "sudoku-report: -:2: not a puzzle: 9 characters, expected 81\n");
}

// A byte order mark that an editor put at the start of a file, or of standard input, is skipped;
// anywhere else it is a character of the line.
TEST(SudokuReport, AByteOrderMarkStartingAnInputIsSkipped) {
  // These three bytes are one character in UTF-8, so the line that keeps them is reported as 82
  // characters and not 84.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string first = TempFile("bom-first.txt", bom + kRowOneEmptied + "\r\n");
  // If the mark stayed, the line would no longer begin with '#' and would be refused instead of
  // skipped.
  const std::string commented = TempFile("bom-comment.txt", bom + "# puzzles\n" + kTwoSolutions);
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string input;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"standard input", {}, bom + kRowOneEmptied + "\n", 0, Expected(kRowOneEmptied), ""},
      {"each file and standard input",
       {first, "-", commented},
       bom + kTwoSolutions + "\n",
       0,
       Expected(kRowOneEmptied) + Expected(kTwoSolutions) + Expected(kTwoSolutions),
       ""},
      {"not at the start",
       {},
       kTwoSolutions + "\n" + bom + kRowOneEmptied + "\n",
       1,
       Expected(kTwoSolutions),
       "sudoku-report: -:2: not a puzzle: 82 characters, expected 81\n"},
  };
  for (const Case& c : cases) {
    for (const std::string jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(c.name) + " --jobs " + jobs);
      std::vector<std::string> args = {"--jobs", jobs};
      args.insert(args.end(), c.files.begin(), c.files.end());
      const auto result = RunProgram(kProgram, args, c.input);
      EXPECT_EQ(result.exitStatus, c.status);
      EXPECT_EQ(result.err, c.err);
      EXPECT_TRUE(result.out == c.out) << result.out.size() << " bytes";
    }
  }
}

TEST(SudokuReport, RefusedLinesAreNamedOnStandardError) {
  std::string badCell = kRowOneEmptied;
  // The line keeps its 81 characters, so it passes the length check and is refused for the cell
  // itself.
  badCell[5] = 'a';
  // 80 commas separate 81 empty texts, and the 12 lands in the 41st of them. The message names the
  // empty text, because the cells before the 12 already fail.
  std::string commas(80, ',');
  commas.insert(40, "12");
  // The fourth line has 82 commas and so 83 texts; the message gives their number and says nothing
  // of their being empty.
  const std::string input = kRowOneEmptied + "\n" + badCell + "\n12345\n" + std::string(80, ',') +
                            ",,\n" + commas + "\n" + kRowOneEmptied + "\n";
  const auto result = RunProgram(kProgram, {}, input);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "sudoku-report: -:2: 'a' is not a valid integer value\n"
            "sudoku-report: -:3: not a puzzle: 5 characters, expected 81\n"
            "sudoku-report: -:4: not a puzzle: 83 cell texts, expected 81\n"
            "sudoku-report: -:5: '' is not a valid integer value\n");
  EXPECT_EQ(result.out, Expected(kRowOneEmptied) + Expected(kRowOneEmptied));

  commas = std::string(80, ',');
  // With the 12 as the very first text, its range is what gets reported, ahead of the empty texts
  // behind it.
  commas.insert(0, "12");
  const std::string file = TempFile("range.txt", commas + "\n");
  const auto range = RunProgram(kProgram, {file});
  EXPECT_EQ(range.exitStatus, 1);
  EXPECT_EQ(range.err, "sudoku-report: " + file + ":1: '12' is not a valid cell value (0 to 9)\n");
}

// On a terminal each line shows as it comes, not when the puzzle's report ends: the lines before
// the search of the empty grid are there while it counts on, printing nothing past the cap.
TEST(SudokuReport, ATerminalSeesEachLineAsItComes) {
  using namespace std::chrono_literals;
  const std::string file = TempFile("empty-grid.txt", std::string(81, '.') + "\n");
  test::TChildOptions terminal;
  terminal.stdoutTerminal = true;
  test::TChild child(kProgram, {"--max-printed", "0", file}, terminal);
  // A tenth of a second of searching is far past the lines written before the search.
  ASSERT_TRUE(child.WaitUntilBusy(100ms, 60s));
  // A run without the search gives the lines that come before it plus the closing ones, which are
  // then cut off. The sizes count bytes, not letters, and both strings are UTF-8, so exactly the
  // closing lines go.
  std::string head = Expected(std::string(81, '.'), {.runEnhanced = false});
  head.resize(head.size() - std::string(" \nΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ\n").size());
  EXPECT_TRUE(child.ReadUntil(head, 10s));
  // Equality also shows that nothing follows the head: with a cap of 0 no solution block may
  // appear while the count goes on.
  EXPECT_EQ(child.Out(), head);
}

TEST(SudokuReport, UsageAndUnreadableFiles) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The temporary file is made only to learn its folder, a path that exists and can be opened but
  // not read as a file.
  const std::string folder = std::filesystem::path(TempFile("x", "")).parent_path().string();
  const auto jobs = [](const std::string& value) {
    return Case{{"--jobs", value},
                2,
                "sudoku-report: --jobs takes a whole number from 1 to 1024, not '" + value +
                    "'\nTry 'sudoku-report --help' for more information.\n"};
  };
  // The job counts include both neighbours of the allowed range, 0 and 1025, and a number too
  // large for 64 bits. The -3 after --max-printed has to be taken as that option's value, not as
  // an unknown option.
  const Case cases[] = {
      jobs("0"),
      jobs("-2"),
      jobs("two"),
      jobs(""),
      jobs("1.5"),
      jobs("1025"),
      jobs("99999999999999999999"),
      {{"--frobnicate"},
       2,
       "sudoku-report: unknown option '--frobnicate'\n"
       "Try 'sudoku-report --help' for more information.\n"},
      {{"--encoding", "latin-1"},
       2,
       "sudoku-report: unknown encoding 'latin-1' (use utf-8 or windows-1253)\n"
       "Try 'sudoku-report --help' for more information.\n"},
      {{"--max-printed", "-3"},
       2,
       "sudoku-report: --max-printed takes a whole number of 0 or more, not '-3'\n"
       "Try 'sudoku-report --help' for more information.\n"},
      {{"--encoding"},
       2,
       "sudoku-report: option '--encoding' needs a value\n"
       "Try 'sudoku-report --help' for more information.\n"},
      {{"/no/such/file"},
       2,
       "sudoku-report: cannot read '/no/such/file': No such file or directory\n"},
      {{folder}, 2, "sudoku-report: cannot read '" + folder + "': Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = RunProgram(kProgram, c.args, kRowOneEmptied + "\n");
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.err, c.err);
  }
  // The files that can be read are still solved.
  const auto mixed = RunProgram(kProgram, {"/no/such/file", "-"}, kRowOneEmptied + "\n");
  // One unreadable file keeps the status at 2, although the input after it is solved.
  EXPECT_EQ(mixed.exitStatus, 2);
  EXPECT_EQ(mixed.out, Expected(kRowOneEmptied));
}

TEST(SudokuReport, HelpAndVersion) {
  const auto help = RunProgram(kProgram, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: sudoku-report [OPTIONS] [FILE...]\n"));
  const auto version = RunProgram(kProgram, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.out.starts_with("sudoku-report "));
}

// Keeps every byte handed on.
class TKeepAll final : public cli::TChunkSink {
 public:
  // The bytes are copied out before the size goes to 0, which hands the chunk back to the caller
  // as empty.
  void Put(cli::TChunk& chunk) override {
    bytes.append(chunk.bytes.get(), chunk.size);
    chunk.size = 0;
  }
  std::string bytes;
};

// A solution block put together in one go is byte for byte the block written line by line,
// whatever the number before it was and whatever the cells hold.
// A thread that runs out of memory in its sink, or cannot start: the usual message on standard
// error and status 2, once every thread has ended.
TEST(SudokuReport, AFailingThreadGivesAMessageAndStatus2) {
  std::string input;
  for (int k = 0; k < 8; ++k) input += test::kThousands + "\n";
  const std::string file = TempFile("thousands.txt", input);
  struct Case {
    const char* name;
    int threadStarts;       // -1: all
    bool chunkAllocations;  // the 256 KiB chunks of output fail on the workers
    std::string err;
  };
  // threadStarts is the number of starts that still succeed. The writer starts first and the
  // workers after it, so 0 stops the writer, while 2 lets the writer and one worker run before the
  // next start fails.
  const Case cases[] = {
      {"a worker's sink out of memory", -1, true, "sudoku-report: out of memory\n"},
      {"the writer cannot start", 0, false,
       "sudoku-report: cannot start a thread: Resource temporarily unavailable\n"},
      {"the second worker cannot start", 2, false,
       "sudoku-report: cannot start a thread: Resource temporarily unavailable\n"},
  };
  // Linux lists each thread of the process as an entry of this folder. A directory iterator can be
  // walked only once, so every call opens a new one.
  const auto tasks = [] {
    const std::filesystem::directory_iterator all("/proc/self/task");
    return std::distance(begin(all), end(all));
  };
  // Counted before the first case, so threads the test process already has are not taken for ones
  // that RunCli left behind.
  const auto before = tasks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out != nullptr && err != nullptr);
    std::atomic<bool> stop{false};
    const std::vector<std::string_view> args = {"--jobs", "3", file};
    int status = 0;
    {
      // The block destroys both failure objects as soon as RunCli returns, before the checks below
      // need memory of their own.
      test::TFailingThreadStarts starts(c.threadStarts);
      // An optional lets the object exist in the one case that wants it and still end with the
      // block.
      std::optional<test::TFailingAllocations> chunks;
      if (c.chunkAllocations) chunks.emplace(cli::TChunk::kBytes);
      status = cli::RunCli(args, {stdin, out, err}, stop);
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(tasks(), before);
    // The position stands behind the message just written, so without the rewind nothing would be
    // read back.
    std::rewind(err);
    std::string said(4096, '\0');
    said.resize(std::fread(said.data(), 1, said.size(), err));
    EXPECT_EQ(said, c.err);
    std::fclose(out);
    std::fclose(err);
  }
}

TEST(StreamReport, SolutionBlocksAsLineByLine) {
  TBoard odd = BoardOf(test::kSolved);
  // 12 and -128 take two and four characters where a digit takes one, so a block that assumes
  // cells of fixed width would differ.
  odd[3] = 12;
  odd[79] = -128;
  const TBoard boards[] = {BoardOf(test::kSolved), BoardOf(test::kRowOneEmptied), odd};
  // The order makes the number grow by a digit (9 to 10, 99 to 100, 999999 to 1000000), shrink
  // from 100 to 7, and reach zero and a negative. Each number also comes three times running, once
  // for each board.
  const std::int64_t numbers[] = {1, 2, 9, 10, 11, 99, 100, 7, 8, 999999, 1000000, 0, -5};
  for (const cli::TEncoding encoding : {cli::TEncoding::Utf8, cli::TEncoding::Windows1253}) {
    TKeepAll fast, lines;
    cli::TStreamReport fastReport(encoding, fast, false);
    cli::TStreamReport lineReport(encoding, lines, false);
    for (const std::int64_t number : numbers) {
      for (const TBoard& board : boards) {
        fastReport.AddSolution(board, number);
        // The qualified name bypasses the override in TStreamReport and runs the version of
        // TReport, which is the reference for the fast one.
        lineReport.TReport::AddSolution(board, number);
      }
    }
    // Bytes still held in a chunk reach the sink only with the flush, so the comparison has to
    // come after it.
    fastReport.Flush();
    lineReport.Flush();
    EXPECT_TRUE(fast.bytes == lines.bytes);
    // Two empty strings would be equal as well. With 3 boards and 13 numbers, more than 39 * 170 =
    // 6630 bytes have to be there.
    EXPECT_GT(fast.bytes.size(), 3 * std::size(numbers) * 170);
  }
}

TEST(CommandLine, EndOfOptionsAndFiles) {
  // A lone "-" counts as a file. "--" ends the options and is dropped, so the "--no-basic" behind
  // it becomes a file name and runBasic stays true.
  const std::vector<std::string_view> args = {"--steps", "a.txt", "-", "--", "--no-basic"};
  const auto parsed = cli::ParseCommandLine(args);
  // The result is a variant, and std::get would throw if it held something other than the options.
  ASSERT_TRUE(std::holds_alternative<cli::TCliOptions>(parsed));
  const auto& o = std::get<cli::TCliOptions>(parsed);
  EXPECT_TRUE(o.run.showBasicSteps);
  EXPECT_TRUE(o.run.runBasic);
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.txt", "-", "--no-basic"}));
}

}  // namespace
}  // namespace sudoku
