/*
 * Sizes a UTF-8 character of two to four bytes from its lead byte, then checks the bytes after it.
 * The printable variant reuses that result and turns one range of two-byte characters down.
 */
#include "run/utf8.h"

namespace sudoku {

std::size_t Utf8Sequence(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF) length = 2;
  if (byte(0) >= 0xE0 && byte(0) <= 0xEF) length = 3;
  if (byte(0) >= 0xF0 && byte(0) <= 0xF4) length = 4;
  // E0 9F BF would spell U+07FF, which fits two bytes; ED A0 80 would be the surrogate U+D800.
  if (byte(0) == 0xE0) low = 0xA0;
  if (byte(0) == 0xED) high = 0x9F;
  if (byte(0) == 0xF0) low = 0x90;
  if (byte(0) == 0xF4) high = 0x8F;
  if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

std::size_t PrintableUtf8Length(std::string_view text) {
  const std::size_t length = Utf8Sequence(text);
  // C2 9F gives 0, while C2 A0, the no-break space, gives 2.
  if (length == 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
      static_cast<unsigned char>(text[1]) < 0xA0) {
    return 0;
  }
  return length;
}

}  // namespace sudoku
