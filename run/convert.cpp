/*
 * Turns cell texts into numbers by two routes. ParseCellValues takes each text through ReadInteger
 * and a range check, and throws a message quoting the first text refused. ParseDigitCells reads a
 * plain 81-character text in one pass and returns nothing on failure, which leaves the wording of
 * the error to the first route.
 */
#include "run/convert.h"

#include <optional>

namespace sudoku {
namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ReadInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::size_t digitsFrom;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    digitsFrom = i + 1;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    digitsFrom = i + 2;
  } else {
    // Decimal: gather the magnitude in 64 bits and check the signed 32-bit range.
    if (i == s.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      magnitude = magnitude * 10 + (s[i] - '0');
      // Tested after each digit, so the 64-bit sum cannot overflow however long the text is.
      // 2147483648 passes here because it is valid after a minus sign; the check against INT32_MAX
      // refuses it without one.
      if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  if (digitsFrom == s.size()) return std::nullopt;
  std::uint32_t bits = 0;
  for (std::size_t k = digitsFrom; k < s.size(); ++k) {
    const int digit = HexDigit(s[k]);
    // A value above 0x0FFFFFFF would lose its top digit in the shift. Leading zeros are harmless,
    // so the value is tested and not the number of digits.
    if (digit < 0 || bits > 0x0FFFFFFFu) return std::nullopt;
    bits = (bits << 4) | static_cast<std::uint32_t>(digit);
  }
  // Negation wraps in 32 bits: -$FFFFFFFF gives 1, and -$80000000 stays -2147483648.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::string Quoted(std::string_view text) {
  std::string message = "'";
  message.append(text);
  message += "' ";
  return message;
}

}  // namespace

std::int32_t ParseCellText(std::string_view text) {
  const auto value = ReadInteger(text);
  if (!value) throw EConvertError(Quoted(text) + "is not a valid integer value");
  return *value;
}

std::int8_t ParseCellValue(std::string_view text) {
  const std::int32_t value = ParseCellText(text);
  if (value < 0 || value > 9)
    throw EConvertError(Quoted(text) + "is not a valid cell value (0 to 9)");
  return static_cast<std::int8_t>(value);
}

TCellValues ParseCellValues(std::span<const std::string, 81> cellTexts) {
  TCellValues cells;
  for (std::size_t k = 0; k < cells.values_.size(); ++k) {
    cells.values_[k] = ParseCellValue(cellTexts[k]);
  }
  return cells;
}

std::optional<TCellValues> ParseDigitCells(std::string_view cells) {
  TCellValues values;
  if (cells.size() != values.values_.size()) return std::nullopt;
  // Without a branch per character, which the compiler turns into vector code.
  unsigned other = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const auto ch = static_cast<unsigned char>(cells[k]);
    const auto digit = static_cast<unsigned char>(ch - '0');
    // The unsigned subtraction wraps below '0', so '/' becomes 255 and one comparison catches both
    // sides of the digit range. '.' wraps to 254 and is let through by the second test.
    other |= static_cast<unsigned>(digit > 9) & static_cast<unsigned>(ch != '.');
    values.values_[k] = static_cast<std::int8_t>(ch == '.' ? 0 : digit);
  }
  if (other != 0) return std::nullopt;
  return values;
}

}  // namespace sudoku
