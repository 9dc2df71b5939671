/*
 * Runs the built sudoku-report program and checks how it lists, solves and refuses the presets.
 * Digits and captions come from the table this test links in, through Presets() and FindPreset().
 * The reports are not written out here: a preset's output must equal what the same program prints
 * when the same digits arrive on standard input. The text of the refusals is spelled out in full.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/presets.h"
#include "tests/support/program.h"

namespace sudoku {
namespace {

using test::RunProgram;

const std::string kProgram = SUDOKU_REPORT_PATH;

// The lookup is dereferenced unchecked, so the caption has to be one that FindPreset knows. The
// digits come without a newline, which the callers add.
std::string Line(std::string_view caption) {
  return std::string(FindPreset(caption)->digits);
}

// The first list is taken by value, so an option set shared between runs stays as it was.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(SudokuReportPresets, ListsCaptionTabDigitsInOrder) {
  std::string expected;
  for (const TPreset& preset : Presets()) {
    expected.append(preset.caption).append("\t").append(preset.digits).append("\n");
  }
  // Standard input is not read.
  const auto result = RunProgram(kProgram, {"--list-presets"}, Line("10 2") + "\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, expected);
  // The expected text is built from Presets() itself, so a table that lost rows could still match
  // it. The fixed first caption and the 19 lines catch that, and a new preset has to change the
  // count here.
  EXPECT_TRUE(result.out.starts_with("10 1\t")) << result.out;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 19);
}

TEST(SudokuReportPresets, APresetIsSolvedAsIfItsLineHadBeenRead) {
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--steps"},
      {"--no-basic"},
      {"--no-enhanced"},
      {"--max-printed", "1"},
      {"--summary"},
      {"--encoding", "windows-1253", "--steps"},
  };
  for (const auto& options : optionSets) {
    SCOPED_TRACE(testing::PrintToString(options));
    const auto fromInput = RunProgram(kProgram, options, Line("10 1") + "\n");
    // Two runs that failed alike with no output would compare as equal, so the reference run must
    // have succeeded and printed something.
    ASSERT_EQ(fromInput.exitStatus, 0);
    ASSERT_FALSE(fromInput.out.empty());
    for (const auto& preset :
         {With(options, {"--preset", "10 1"}), With({"--preset=10 1"}, options)}) {
      SCOPED_TRACE(testing::PrintToString(preset));
      const auto result = RunProgram(kProgram, preset);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, fromInput.out);
    }
  }
}

TEST(SudokuReportPresets, SeveralPresetsThenTheFiles) {
  const std::string typed = Line("19 2");
  const auto expected =
      RunProgram(kProgram, {}, Line("27 2") + "\n" + Line("10 1") + "\n" + typed + "\n");
  ASSERT_EQ(expected.exitStatus, 0);

  // The presets are named against their order in the table, so the output has to follow the
  // command line.
  const auto mixed = RunProgram(kProgram, {"--preset", "27 2", "--preset", "10 1", "-"}, typed);
  EXPECT_EQ(mixed.exitStatus, 0);
  EXPECT_EQ(mixed.out, expected.out);

  // With presets and no file named, standard input is left alone.
  const auto presetsOnly = RunProgram(kProgram, {"--preset", "27 2", "--preset", "10 1"}, typed);
  EXPECT_EQ(presetsOnly.exitStatus, 0);
  EXPECT_EQ(presetsOnly.out,
            RunProgram(kProgram, {}, Line("27 2") + "\n" + Line("10 1") + "\n").out);
}

TEST(SudokuReportPresets, UnknownCaptionIsAUsageErrorNamingTheValidOnes) {
  const std::string valid =
      "'10 1', '10 2', '10 3', '10 4', '11 1', '11 2', '11 3', '18 1', '19 1', '19 2', '19 3', "
      "'19 4', '24 1', '24 2', '24 3', '24 4', '25 1', '27 1', '27 2'";
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // the caption as the message quotes it
  };
  // Captions match exactly: an extra or a missing blank is enough to be refused. The raw byte 0x1B
  // is expected back as the four characters \x1b, so the message cannot send a control sequence to
  // the terminal.
  const Case cases[] = {
      {{"--preset", "11 4"}, "11 4"},  // the button without a puzzle
      {{"--preset", ""}, ""},
      {{"--preset", "10 1 "}, "10 1 "},
      {{"--preset", "101"}, "101"},
      {{"--preset=1\x1b[2J"}, "1\\x1b[2J"},
      // Nothing is solved when a later caption is wrong.
      {{"--preset", "10 1", "--preset", "28 1", "-"}, "28 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto result = RunProgram(kProgram, c.args, Line("10 2") + "\n");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sudoku-report: unknown preset '" + c.shown + "'; the presets are " +
                              valid + "\nTry 'sudoku-report --help' for more information.\n");
  }

  // Here the value is absent, which is a different error from the empty caption above.
  const auto missing = RunProgram(kProgram, {"--preset"});
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "sudoku-report: option '--preset' needs a value\n"
            "Try 'sudoku-report --help' for more information.\n");
}

}  // namespace
}  // namespace sudoku
