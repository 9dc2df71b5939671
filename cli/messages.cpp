/*
 * Builds each message as one complete line, with the place and the text passed through
 * PrintableText, then hands it to err in a single write and flushes it.
 */
#include "cli/messages.h"

#include "run/printable.h"

namespace sudoku::cli {

std::string ErrorLine(std::string_view where, std::string_view message) {
  std::string line(kProgram);
  line += ": ";
  if (!where.empty()) {
    line += PrintableText(where);
    line += ": ";
  }
  line += PrintableText(message);
  line += '\n';
  return line;
}

void SayError(std::FILE* err, std::string_view where, std::string_view message) {
  const std::string line = ErrorLine(where, message);
  std::fwrite(line.data(), 1, line.size(), err);
  std::fflush(err);
}

}  // namespace sudoku::cli
