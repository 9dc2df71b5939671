// The puzzles the tests share, written as 81 characters row by row ('.' for an empty cell), and
// the helpers that turn them into what the program reads.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "reference/puzzle_text.h"

namespace sudoku::test {

// A valid completed grid; most puzzles below are made from it.
inline constexpr std::string_view kSolved =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// A 1/3 rectangle emptied in rows 4 and 5, columns 6 and 9: two completions, and nothing for the
// basic technique to place.
inline const std::string kTwoSolutions =
    "53467891267219534819834256785976.42.42685.79.713924856961537284287419635345286179";
// The basic technique fills row 1 in its first pass, digit by digit.
inline const std::string kRowOneEmptied =
    ".........672195348198342567859761423426853791713924856961537284287419635345286179";
// Cell (5, 5) emptied: one completion, which the basic technique finds at once.
inline const std::string kOneCellEmptied =
    "5346789126721953481983425678597614234268.3791713924856961537284287419635345286179";
// Cell (1, 1) sees every digit, so the search dies at its first cell.
inline const std::string kNoSolution =
    "...1234....................5........6........7........8........9.................";
// Fifteen givens on which the first pass of the basic technique places exactly one digit, 7 in
// cell (8, 7), by way of a pointing pair.
inline const std::string kWorkedExample =
    "..4..........6..................65.3.....81.6.7..3........7...5........11.7......";

// Rows 1 to 3 emptied: 144 completions.
inline const std::string kHundreds =
    "...........................859761423426853791713924856961537284287419635345286179";
// Rows 1 to 4 emptied: 1224 completions, about 13 500 report lines.
inline const std::string kThousands =
    "....................................426853791713924856961537284287419635345286179";
// Rows 1, 2, 4, 5 and 7 emptied: 10 576 completions, more than the window prints.
inline const std::string kOverTheCap =
    "..................198342567..................713924856.........287419635345286179";

// The puzzle with the cells at these row-major indices emptied.
std::string Emptied(std::string_view puzzle, std::initializer_list<int> indices);

// Whether 81 digits row by row hold each digit once in every row, column and block.
bool IsCompletedGrid(std::string_view digits);

// The 81 cell texts of a puzzle: its digits, and "0" for an empty cell.
std::array<std::string, 81> Cells(std::string_view puzzle);

}  // namespace sudoku::test
