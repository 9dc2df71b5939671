// The reader of puzzles as one line of text, and of the first puzzle in a longer text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/puzzle_line.h"
#include "tests/support/puzzles.h"

namespace sudoku {
namespace {

using test::Cells;
using test::kRowOneEmptied;
using test::kSolved;
using test::kTwoSolutions;

TEST(PuzzleLine, Forms) {
  using Kind = TPuzzleLine::Kind;
  EXPECT_EQ(ReadPuzzleLine("").kind, Kind::Skip);
  EXPECT_EQ(ReadPuzzleLine(" \t \r").kind, Kind::Skip);
  EXPECT_EQ(ReadPuzzleLine("# " + kRowOneEmptied).kind, Kind::Skip);
  const auto dots = ReadPuzzleLine(kRowOneEmptied + "\r");
  ASSERT_EQ(dots.kind, Kind::Puzzle);
  EXPECT_EQ(dots.cells[0], "0");
  EXPECT_EQ(dots.cells[9], "6");
  const auto spaced = ReadPuzzleLine(" " + kRowOneEmptied.substr(1));
  ASSERT_EQ(spaced.kind, Kind::Puzzle);
  EXPECT_EQ(spaced.cells[0], " ");  // refused later by the conversion, as in the window
  const auto tooLong = ReadPuzzleLine(kRowOneEmptied + " ");
  EXPECT_EQ(tooLong.kind, Kind::NotPuzzle);
  EXPECT_EQ(tooLong.error, "not a puzzle: 82 characters, expected 81");
}

// A line without commas is counted in characters, as its reader sees it: a UTF-8 sequence is one,
// and so is each byte that is not part of one.
TEST(PuzzleLine, CountsCharactersNotBytes) {
  std::string alphas;
  for (int k = 0; k < 81; ++k) alphas += "\xce\x91";  // "Α", two bytes each
  const auto greek = ReadPuzzleLine(alphas);
  ASSERT_EQ(greek.kind, TPuzzleLine::Kind::Puzzle);  // and refused by the conversion, cell by cell
  EXPECT_EQ(greek.cells[0], "\xce\x91");
  EXPECT_EQ(greek.cells[80], "\xce\x91");
  const auto mixed = ReadPuzzleLine("\xf0\x9f\x99\x82" + kRowOneEmptied.substr(1));
  ASSERT_EQ(mixed.kind, TPuzzleLine::Kind::Puzzle);
  EXPECT_EQ(mixed.cells[0], "\xf0\x9f\x99\x82");
  EXPECT_EQ(mixed.cells[1], "0");
  EXPECT_EQ(mixed.cells[9], "6");

  // 81 stray bytes are 81 cells, each a byte that the conversion refuses.
  const auto stray = ReadPuzzleLine(std::string(81, '\xce'));
  ASSERT_EQ(stray.kind, TPuzzleLine::Kind::Puzzle);
  EXPECT_EQ(stray.cells[0], "\xce");

  const struct {
    std::string line;
    std::size_t characters;
  } refused[] = {
      {alphas.substr(2), 80},
      {alphas + "1", 82},
      {"\xce" + alphas.substr(0, 158), 80},  // a lead byte without its second: one
      {std::string(40, '\xff') + alphas.substr(0, 80), 80},
      {"\xed\xa0\x80" + kRowOneEmptied.substr(1), 83},  // a surrogate is no character: 3 bytes
  };
  for (const auto& c : refused) {
    const auto result = ReadPuzzleLine(c.line);
    EXPECT_EQ(result.kind, TPuzzleLine::Kind::NotPuzzle);
    EXPECT_EQ(result.error,
              "not a puzzle: " + std::to_string(c.characters) + " characters, expected 81");
  }
}

// The rows of a puzzle as a grid: `rules` adds the lines and bars between the blocks, as many
// sites and solvers print them.
std::string Grid(std::string_view puzzle, bool rules, const char* lineEnd = "\n") {
  const std::string rule = "+-------+-------+-------+";
  std::string grid = rules ? rule + lineEnd : "";
  for (std::size_t row = 0; row < 9; ++row) {
    for (std::size_t column = 0; column < 9; ++column) {
      if (rules && column % 3 == 0) grid += "| ";
      grid += puzzle[9 * row + column];
      grid += ' ';
    }
    if (rules) grid += "|";
    grid += lineEnd;
    if (rules && row % 3 == 2) grid += rule + lineEnd;
  }
  return grid;
}

// One line, the blocks of each row set off by blanks.
std::string SpacedLine(std::string_view puzzle) {
  std::string line;
  for (std::size_t k = 0; k < puzzle.size(); ++k)
    line += (k % 3 == 0 ? "  " : "") + std::string(1, puzzle[k]);
  return line;
}

std::string Joined(const std::array<std::string, 81>& cells) {
  std::string line;
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + cell;
  return line;
}

struct TAccepted {
  const char* name;
  std::string text;
  std::array<std::string, 81> cells;
};

TEST(PuzzleText, AcceptedForms) {
  std::array<std::string, 81> texts = Cells(kTwoSolutions);
  texts[0] = " 7";
  texts[1] = "abc";
  texts[80] = "";
  const std::string comma = Joined(texts);
  const std::vector<TAccepted> cases = {
      {"81 digits", std::string(kSolved), Cells(kSolved)},
      {"dots for empty cells", kRowOneEmptied, Cells(kRowOneEmptied)},
      {"one line with blanks", SpacedLine(kTwoSolutions), Cells(kTwoSolutions)},
      {"9 rows", Grid(kTwoSolutions, false), Cells(kTwoSolutions)},
      {"13 lines with separators", Grid(kTwoSolutions, true), Cells(kTwoSolutions)},
      {"13 lines, CR LF", Grid(kRowOneEmptied, true, "\r\n"), Cells(kRowOneEmptied)},
      {"tabs and a rule without plus signs",
       "---------\n" + std::string(kSolved.substr(0, 40)) + "\t|\t" +
           std::string(kSolved.substr(40)),
       Cells(kSolved)},
      {"comma form, texts as they stand", comma, texts},
      {"comma form, CR LF", comma + "\r\n", texts},
      {"first of two puzzles, after blank lines and comments",
       "\n# two puzzles\n  \n" + kRowOneEmptied + "\n" + std::string(kSolved) + "\n",
       Cells(kRowOneEmptied)},
      {"byte order mark", "\xEF\xBB\xBF" + std::string(kSolved), Cells(kSolved)},
      {"blank line between the bands", Grid(kSolved, false).insert(3 * 19, "\n"), Cells(kSolved)},
  };
  for (const TAccepted& c : cases) {
    const TPuzzleText read = ReadPuzzleText(c.text);
    EXPECT_TRUE(read.found) << c.name << ": " << read.error;
    EXPECT_EQ(read.cells, c.cells) << c.name;
    EXPECT_EQ(read.error, "") << c.name;
  }
}

TEST(PuzzleText, RefusedFormsSayWhatTheyHold) {
  const std::string digits(kSolved);
  std::string letter = digits;
  letter[4] = 'a';
  const std::string eightRows = Grid(kSolved, false).substr(0, 8 * 19);
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"nothing", "", "no text at all"},
      {"blank lines and comments", "\n  \n# " + digits + "\n", "no cells, expected 81"},
      {"80 cells", digits.substr(1), "80 cells, expected 81"},
      {"82 cells", digits + "1", "82 cells by the end of line 1, expected 81"},
      {"8 rows of a grid", eightRows, "72 cells, expected 81"},
      {"a row too long", Grid(kSolved, false).insert(9 * 19 - 1, " 5"),
       "82 cells by the end of line 9, expected 81"},
      {"a letter among the digits", letter,
       "line 1, character 5: 'a' is neither a digit, '.', a blank nor one of the separators | - +"},
      {"a Greek letter", "\n12" + std::string("\xce\xb1") + "3",
       "line 2, character 3: '\xce\xb1' is neither a digit, '.', a blank nor one of the "
       "separators | - +"},
      {"a control character", "1\x01",
       "line 1, character 2: '\\x01' is neither a digit, '.', "
       "a blank nor one of the separators | - +"},
      {"bytes that are not UTF-8", "\xff",
       "line 1, character 1: '\\xff' is neither a digit, "
       "'.', a blank nor one of the separators | - +"},
      {"80 texts with commas", "\n" + std::string(79, ','),
       "line 2: 80 texts separated by commas, expected 81"},
      {"a comma inside a grid", digits.substr(0, 9) + "\n1,2",
       "line 2, character 2: ',' is neither a digit, '.', a blank nor one of the separators | - +"},
      {"a huge text", std::string(kMaxPuzzleTextBytes + 1, '1'),
       "1048577 bytes of text, more than the 1048576 that a puzzle may take"},
  };
  for (const auto& c : cases) {
    const TPuzzleText read = ReadPuzzleText(c.text);
    EXPECT_FALSE(read.found) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
    EXPECT_EQ(read.cells, (std::array<std::string, 81>{})) << c.name;
  }
}

// The form read at once gives what the cell texts convert to; any other line is left to the
// reader and the conversion, which name what is wrong with it.
TEST(PuzzleLine, DigitsReadAtOnce) {
  const std::string withZeros = test::Emptied(test::kSolved, {0, 40, 80});
  for (const std::string& line :
       {kRowOneEmptied, kRowOneEmptied + "\r", withZeros, std::string(81, '.')}) {
    SCOPED_TRACE(line);
    const auto values = ReadDigitLine(line);
    ASSERT_TRUE(values.has_value());
    const TPuzzleLine puzzle = ReadPuzzleLine(line);
    ASSERT_EQ(puzzle.kind, TPuzzleLine::Kind::Puzzle);
    const TCellValues converted = ParseCellValues(puzzle.cells);
    EXPECT_TRUE(std::equal(values->begin(), values->end(), converted.begin()));
  }
  std::string zeroDigits = kRowOneEmptied;
  for (char& ch : zeroDigits) ch = ch == '.' ? '0' : ch;
  EXPECT_TRUE(ReadDigitLine(zeroDigits).has_value());
  for (const std::string& line :
       {kRowOneEmptied.substr(1), kRowOneEmptied + "1", "x" + kRowOneEmptied.substr(1),
        " " + kRowOneEmptied.substr(1), "#" + kRowOneEmptied.substr(1), std::string(81, ',')}) {
    EXPECT_FALSE(ReadDigitLine(line).has_value()) << line;
  }
}

}  // namespace
}  // namespace sudoku
