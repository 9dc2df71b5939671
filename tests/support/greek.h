// Test helpers: Greek text between UTF-8 and Windows-1253 (through iconv, independent of the
// program's own table), and puzzles written as 81 characters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sudoku::test {

std::string ToCp1253(std::string_view utf8);
std::string ToUtf8(std::string_view cp1253);
std::vector<std::string> ToUtf8(const std::vector<std::string>& cp1253Lines);

// 81 characters, digits and '.' for 0, into the 81 cell texts.
std::array<std::string, 81> Cells(std::string_view puzzle);

// A valid completed grid and a few puzzles made from it.
inline constexpr std::string_view kSolved =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

}  // namespace sudoku::test
