// Greek text between UTF-8 and Windows-1253, through iconv: independent of the program's own
// table, so that the tests check it rather than repeat it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sudoku::test {

// Throw std::runtime_error for text that does not convert.
std::string ToCp1253(std::string_view utf8);
std::string ToUtf8(std::string_view cp1253);
std::vector<std::string> ToUtf8(const std::vector<std::string>& cp1253Lines);

// Whether iconv takes the text as UTF-8: no overlong forms, no surrogates, no cut sequences.
bool IsUtf8(std::string_view text);

}  // namespace sudoku::test
