// Text from the input as a message shows it, for sudoku-report's standard error and the library's
// error messages alike.
#pragma once

#include <string>
#include <string_view>

namespace sudoku {

// Bytes that would reach a terminal as controls (C0, DEL and the C1 range U+0080..U+009F), or
// that are not UTF-8, become \xNN, so that no file can drive the terminal and every message is
// text without a NUL.
std::string PrintableText(std::string_view text);

}  // namespace sudoku
