// Cell text to number, with the messages the window shows for a text it refuses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

class TCellValues;

// ParseCellValue on every text in row-major order; the first that fails names the message.
TCellValues ParseCellValues(std::span<const std::string, 81> cellTexts);

// 81 characters, each a digit or '.' for 0, straight to the values they stand for as cell texts;
// nothing for any other text, which ParseCellValues reads and names.
std::optional<TCellValues> ParseDigitCells(std::string_view cells);

// The 81 cell values row by row, each 0..9. Only ParseCellValues makes them, so that whatever
// starts from them never meets a value outside a cell's range.
class TCellValues {
 public:
  std::int8_t operator[](std::size_t k) const { return values_[k]; }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }

 private:
  TCellValues() = default;
  friend TCellValues ParseCellValues(std::span<const std::string, 81> cellTexts);
  friend std::optional<TCellValues> ParseDigitCells(std::string_view cells);

  std::array<std::int8_t, 81> values_{};
};

}  // namespace sudoku
