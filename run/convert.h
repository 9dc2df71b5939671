// Cell text to number, with the messages the window shows for a text it refuses.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sudoku {

// what() is a C string, which ends at the first NUL byte of a text that holds one; Message() has
// the whole message.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& message)
      : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}

  const std::string& Message() const noexcept { return *message_; }

 private:
  std::shared_ptr<const std::string> message_;  // shared, so that copying cannot throw
};

// Leading blanks, one sign, then decimal digits or a hexadecimal number after "$", "x", "X",
// "0x" or "0X"; nothing may follow. Hexadecimal takes 32 bits read as signed.
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseCellText(std::string_view text);

// ParseCellText, and a value outside 0..9 is refused too:
// "'<text>' is not a valid cell value (0 to 9)".
std::int8_t ParseCellValue(std::string_view text);

}  // namespace sudoku
