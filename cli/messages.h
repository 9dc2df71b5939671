// Messages on standard error: "sudoku-report: [WHERE: ]MESSAGE", input shown safely.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace sudoku::cli {

inline constexpr std::string_view kProgram = "sudoku-report";

// The whole line, newline included. Input bytes are shown as \xNN when they would reach the
// terminal as controls (C0, DEL and the C1 range U+0080..U+009F) or are not UTF-8, so that no
// file can drive the terminal and every message is text.
std::string ErrorLine(std::string_view where, std::string_view message);

void SayError(std::FILE* err, std::string_view where, std::string_view message);

}  // namespace sudoku::cli
