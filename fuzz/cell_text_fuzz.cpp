// Any bytes as a cell text. The conversion must never crash, must accept exactly the texts that a
// second reading of the integer rules accepts, with the same value, and must refuse the others
// with the message that names the text whole. ParseCellValue must agree with both.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "run/convert.h"

namespace {

using sudoku::EConvertError;

bool IsDecimalDigit(char ch) {
  return ch >= '0' && ch <= '9';
}
bool IsHexDigit(char ch) {
  return IsDecimalDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The rules read another way: cut the text into blanks, sign, prefix and digits, check the digits
// by class, drop leading zeros, bound the length, and leave the arithmetic to strtoll/strtoull.
std::optional<std::int32_t> Reference(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;  // empty, or blanks only
  std::string_view rest = text.substr(start);
  bool negative = false;
  if (rest[0] == '+' || rest[0] == '-') {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  bool hex = true;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    rest.remove_prefix(2);
  } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    rest.remove_prefix(1);
  } else {
    hex = false;
  }
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), hex ? IsHexDigit : IsDecimalDigit)) {
    return std::nullopt;
  }
  const std::size_t significant = rest.find_first_not_of('0');
  const std::string digits =
      significant == std::string_view::npos ? "0" : std::string(rest.substr(significant));
  if (hex) {
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t bits = static_cast<std::uint32_t>(std::strtoull(digits.c_str(), nullptr, 16));
    if (negative) bits = ~bits + 1;
    return static_cast<std::int32_t>(bits);
  }
  if (digits.size() > 10) return std::nullopt;
  const long long value = std::strtoll(((negative ? "-" : "") + digits).c_str(), nullptr, 10);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Shown(std::string_view text) {
  std::string shown;
  for (const char byte : text) {
    const auto ch = static_cast<unsigned char>(byte);
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", ch);
    shown += ch >= 0x20 && ch < 0x7f ? std::string(1, static_cast<char>(ch)) : hex;
  }
  return shown;
}

std::optional<std::int32_t> Parsed(std::string_view text, std::string& message) {
  try {
    return sudoku::ParseCellText(text);
  } catch (const EConvertError& error) {
    message = error.Message();
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string quoted = "'" + std::string(text) + "' ";
  const std::optional<std::int32_t> expected = Reference(text);

  std::string message;
  const std::optional<std::int32_t> got = Parsed(text, message);
  FUZZ_CHECK(got.has_value() == expected.has_value(), Shown(text));
  if (!got) {
    FUZZ_CHECK(message == quoted + "is not a valid integer value", Shown(message));
  } else {
    FUZZ_CHECK(*got == *expected, Shown(text) + " gave " + std::to_string(*got));
    // The value written back in decimal and in hexadecimal reads as the same value.
    FUZZ_CHECK(Parsed(std::to_string(*got), message) == got, Shown(text));
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<std::uint32_t>(*got));
    FUZZ_CHECK(Parsed(hex, message) == got, Shown(text) + " as " + hex);
  }

  try {
    const std::int8_t value = sudoku::ParseCellValue(text);
    FUZZ_CHECK(expected && *expected == value && value >= 0 && value <= 9, Shown(text));
  } catch (const EConvertError& error) {
    const bool inCell = expected && *expected >= 0 && *expected <= 9;
    FUZZ_CHECK(!inCell, Shown(text));
    FUZZ_CHECK(error.Message() == quoted + (expected ? "is not a valid cell value (0 to 9)"
                                                     : "is not a valid integer value"),
               Shown(error.Message()));
  }
  return 0;
}
