/*
 * Copies printable characters whole and escapes anything else one byte at a time: a newline
 * becomes \x0a, and after a refused byte the scan resumes at the very next one.
 */
#include "run/printable.h"

#include "run/utf8.h"

namespace sudoku {

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t keep = 0;
    if (byte >= 0x20 && byte < 0x7F) {
      keep = 1;
    } else if (byte >= 0x80) {
      keep = PrintableUtf8Length(text.substr(i));
    }
    if (keep > 0) {
      shown.append(text.substr(i, keep));
      i += keep;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
      ++i;
    }
  }
  return shown;
}

}  // namespace sudoku
