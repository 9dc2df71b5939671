// Cell text to number, with the messages the window shows for a text it refuses.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sudoku {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Leading blanks, one sign, then decimal digits or a hexadecimal number after "$", "x", "X",
// "0x" or "0X"; nothing may follow. Hexadecimal takes 32 bits read as signed.
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseCellText(std::string_view text);

// ParseCellText, and a value outside 0..9 is refused too:
// "'<text>' is not a valid cell value (0 to 9)".
std::int8_t ParseCellValue(std::string_view text);

}  // namespace sudoku
