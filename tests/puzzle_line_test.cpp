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
  // Pages mark an empty cell with any of these; an 'X' or another letter stays a cell text for
  // the conversion to refuse.
  for (const char mark : {'*', '_', 'x'}) {
    std::string line = kRowOneEmptied;
    std::replace(line.begin(), line.end(), '.', mark);
    const auto marked = ReadPuzzleLine(line);
    ASSERT_EQ(marked.kind, Kind::Puzzle) << mark;
    EXPECT_EQ(marked.cells, dots.cells) << mark;
  }
  std::string capital = kRowOneEmptied;
  capital[0] = 'X';
  EXPECT_EQ(ReadPuzzleLine(capital).cells[0], "X");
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

// The puzzle with its dots replaced by the marks, in turn.
std::string Marked(std::string_view puzzle, std::string_view marks) {
  std::string marked(puzzle);
  std::size_t n = 0;
  for (char& ch : marked) {
    if (ch == '.') ch = marks[n++ % marks.size()];
  }
  return marked;
}

// The box-drawing characters of a grid: vertical, horizontal, crossing, and the corners and tees
// top left, top, top right, left, right, bottom left, bottom, bottom right.
struct TBox {
  const char* vertical;
  const char* horizontal;
  const char* corners[9];  // top: left, tee, right; middle: left, cross, right; bottom: the same
};
const TBox kLightBox = {
    "\u2502",
    "\u2500",
    {"\u250c", "\u252c", "\u2510", "\u251c", "\u253c", "\u2524", "\u2514", "\u2534", "\u2518"}};
const TBox kHeavyBox = {
    "\u2503",
    "\u2501",
    {"\u250f", "\u2533", "\u2513", "\u2523", "\u254b", "\u252b", "\u2517", "\u253b", "\u251b"}};
const TBox kDoubleBox = {
    "\u2551",
    "\u2550",
    {"\u2554", "\u2566", "\u2557", "\u2560", "\u256c", "\u2563", "\u255a", "\u2569", "\u255d"}};

// A grid framed in box drawing, as terminals and some pages print it.
std::string BoxGrid(std::string_view puzzle, const TBox& box) {
  auto rule = [&box](std::size_t at) {
    std::string line = box.corners[3 * at];
    for (std::size_t block = 0; block < 3; ++block) {
      for (int i = 0; i < 7; ++i) line += box.horizontal;
      line += box.corners[3 * at + (block < 2 ? 1 : 2)];
    }
    return line + "\n";
  };
  std::string grid = rule(0);
  for (std::size_t row = 0; row < 9; ++row) {
    for (std::size_t column = 0; column < 9; ++column) {
      if (column % 3 == 0) grid += std::string(box.vertical) + " ";
      grid += puzzle[9 * row + column];
      grid += ' ';
    }
    grid += std::string(box.vertical) + "\n";
    if (row == 2 || row == 5) grid += rule(1);
  }
  return grid + rule(2);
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
      {"stars, underscores and x for empty cells", Marked(kRowOneEmptied, "*_x"),
       Cells(kRowOneEmptied)},
      {"9 rows, x for empty cells", Grid(Marked(kTwoSolutions, "x"), false), Cells(kTwoSolutions)},
      {"box drawing, light", BoxGrid(kTwoSolutions, kLightBox), Cells(kTwoSolutions)},
      {"box drawing, heavy", BoxGrid(kRowOneEmptied, kHeavyBox), Cells(kRowOneEmptied)},
      {"box drawing, double", BoxGrid(kSolved, kDoubleBox), Cells(kSolved)},
      {"a title above a ruled grid",
       "Puzzle 12 (hard), from a newspaper\n" + Grid(kTwoSolutions, true), Cells(kTwoSolutions)},
      {"a title above the 81 characters",
       "Sudoku: " + std::string(kSolved.substr(0, 10)) + "\n" + std::string(kSolved),
       Cells(kSolved)},
      {"a title of one word, then rows", "Easy\n\n" + Grid(kRowOneEmptied, false),
       Cells(kRowOneEmptied)},
      {"rules, then the comma form", "+-----+\n" + comma, texts},
  };
  for (const TAccepted& c : cases) {
    const TPuzzleText read = ReadPuzzleText(c.text);
    EXPECT_TRUE(read.found) << c.name << ": " << read.error;
    EXPECT_EQ(read.cells, c.cells) << c.name;
    EXPECT_EQ(read.error, "") << c.name;
  }
}

TEST(PuzzleText, RefusedFormsSayWhatTheyHold) {
  const std::string kNeither =
      " is neither a digit, a mark for an empty cell (. * _ x), a blank nor a separator (| - + or "
      "a box-drawing line)";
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
      {"a letter among the digits", letter, "line 1, character 5: 'a'" + kNeither},
      {"a Greek letter", "\n12" + std::string("\xce\xb1") + "3",
       "line 2, character 3: '\xce\xb1'" + kNeither},
      {"a control character", "1\x01", "line 1, character 2: '\\x01'" + kNeither},
      {"bytes that are not UTF-8", "\xff", "line 1, character 1: '\\xff'" + kNeither},
      {"a capital X", "X" + digits.substr(1), "line 1, character 1: 'X'" + kNeither},
      {"a block element, not box drawing", digits.substr(0, 9) + "\xe2\x96\x88",
       "line 1, character 10: '\xe2\x96\x88'" + kNeither},
      {"80 texts with commas", "\n" + std::string(79, ','),
       "line 2: 80 texts separated by commas, expected 81"},
      {"a comma inside a grid", digits.substr(0, 9) + "\n1,2",
       "line 2, character 2: ','" + kNeither},
      {"words with a comma",
       "hello world, this is not a puzzle but a sentence with seventeen "
       "words in it right here\nand another line",
       "line 1: a line of 17 words, not a puzzle"},
      {"two words", "\n\nhello world", "line 3: a line of 2 words, not a puzzle"},
      {"a web address", "https://example.org/sudoku?id=7", "line 1, character 1: 'h'" + kNeither},
      {"a title and too few cells", "Puzzle 7\n" + eightRows, "72 cells, expected 81"},
      {"a title and a wrong character in the grid", "Puzzle 7\n" + letter,
       "line 2, character 5: 'a'" + kNeither},
      {"a title alone", "Puzzle 7 of the week", "line 1: a line of 5 words, not a puzzle"},
      {"two titles", "Puzzle 7\nHard\n" + digits, "line 1, character 1: 'P'" + kNeither},
      {"a grid and then words", eightRows + "the last row is missing",
       "line 9: a line of 5 words, not a puzzle"},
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
