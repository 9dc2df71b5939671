// The report's code page, Windows-1253, byte by byte: what the command line writes as UTF-8 and
// what the window shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sudoku {

struct TCodePageChar {
  // Every character of the code page lies in the Basic Multilingual Plane, so its code point is
  // one UTF-16 unit. A byte the code page leaves unassigned reads as U+FFFD.
  char16_t utf16;
  std::uint8_t utf8Length;  // 1 to 3
  char utf8[3];
};

// The 256 bytes, asked of the system's iconv once. Without a conversion from the code page (a
// C library without its gconv modules), every byte from 0x80 reads as U+FFFD.
const std::array<TCodePageChar, 256>& Windows1253();

// Why iconv has no conversion from the code page, or empty when it has one.
const std::string& Windows1253Failure();

// The message that refuses a UTF-8 report, which would be all U+FFFD, or empty when the
// conversion is there: sudoku-report's and the library's alike.
std::string Utf8ReportRefusal();

// Appends the UTF-8 form of a Windows-1253 text.
void AppendUtf8(std::string& utf8, std::string_view windows1253);

}  // namespace sudoku
