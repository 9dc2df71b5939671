#include "run/puzzle_line.h"

#include <algorithm>
#include <optional>

namespace sudoku {
namespace {

bool Skipped(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#');
}

// The texts between the commas of a line, or how many there were when not 81.
std::optional<std::size_t> SplitAtCommas(std::string_view line,
                                         std::array<std::string, 81>& cells) {
  std::size_t count = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    if (count < cells.size()) cells[count] = line.substr(from, comma - from);
    ++count;
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (count != cells.size()) return count;
  return std::nullopt;
}

// The bytes of the UTF-8 character that starts text, or 0 when none does: no overlong forms, no
// surrogates, nothing past U+10FFFF.
std::size_t Utf8Sequence(std::string_view text) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF) length = 2;
  if (byte(0) >= 0xE0 && byte(0) <= 0xEF) length = 3;
  if (byte(0) >= 0xF0 && byte(0) <= 0xF4) length = 4;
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

// The same for a character a message may quote as it is: C1 controls would reach it as controls.
std::size_t Utf8Length(std::string_view text) {
  const std::size_t length = Utf8Sequence(text);
  if (length == 2 && static_cast<unsigned char>(text[1]) < 0xA0 &&
      static_cast<unsigned char>(text[0]) == 0xC2) {
    return 0;
  }
  return length;
}

// The bytes of the character that starts text, as a reader counts characters: a UTF-8 sequence,
// or else one byte (which a message shows as \xNN).
std::size_t CharacterBytes(std::string_view text) {
  return std::max<std::size_t>(1, Utf8Sequence(text));
}

// The character at the start of text as a message quotes it: itself when it is printable, its
// first byte as \xNN when it is not.
std::string QuotedCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead > 0x20 && lead < 0x7F) return "'" + std::string(1, text[0]) + "'";
  if (const std::size_t length = Utf8Length(text)) {
    return "'" + std::string(text.substr(0, length)) + "'";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("'\\x") + kHex[lead >> 4] + kHex[lead & 0xF] + "'";
}

// Characters, not bytes, up to and including position i.
std::size_t CharacterNumber(std::string_view line, std::size_t i) {
  std::size_t number = 0;
  for (std::size_t k = 0; k <= i; ++k) {
    const auto byte = static_cast<unsigned char>(line[k]);
    if (byte < 0x80 || byte > 0xBF) ++number;
  }
  return number;
}

std::string Cells(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

}  // namespace

std::optional<TCellValues> ReadDigitLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return ParseDigitCells(line);
}

TPuzzleLine ReadPuzzleLine(std::string_view line) {
  TPuzzleLine result;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (Skipped(line)) return result;
  if (line.find(',') != std::string_view::npos) {
    if (const auto count = SplitAtCommas(line, result.cells)) {
      result.kind = TPuzzleLine::Kind::NotPuzzle;
      result.error = "not a puzzle: " + std::to_string(*count) + " cell texts, expected 81";
      return result;
    }
  } else {
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size(); i += CharacterBytes(line.substr(i))) ++count;
    if (count != 81) {
      result.kind = TPuzzleLine::Kind::NotPuzzle;
      result.error = "not a puzzle: " + std::to_string(count) + " characters, expected 81";
      return result;
    }
    // Each character is a cell text of its own, so a bad one gets the conversion's message.
    for (std::size_t k = 0, i = 0; k < 81; ++k) {
      const std::string_view character = line.substr(i, CharacterBytes(line.substr(i)));
      i += character.size();
      result.cells[k] = character == "." ? std::string("0") : std::string(character);
    }
  }
  result.kind = TPuzzleLine::Kind::Puzzle;
  return result;
}

TPuzzleText ReadPuzzleText(std::string_view text) {
  TPuzzleText result;
  if (text.size() > kMaxPuzzleTextBytes) {
    result.error = std::to_string(text.size()) + " bytes of text, more than the " +
                   std::to_string(kMaxPuzzleTextBytes) + " that a puzzle may take";
    return result;
  }
  // Editors on Windows start UTF-8 files with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t count = 0;  // grid cells so far
  std::size_t lineNumber = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (Skipped(line)) continue;

    const std::string where = "line " + std::to_string(lineNumber);
    if (count == 0 && line.find(',') != std::string_view::npos) {
      if (const auto texts = SplitAtCommas(line, result.cells)) {
        result.cells = {};
        result.error =
            where + ": " + std::to_string(*texts) + " texts separated by commas, expected 81";
        return result;
      }
      result.found = true;
      return result;
    }

    std::size_t cells = 0;  // on this line
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char ch = line[i];
      if (ch == ' ' || ch == '\t' || ch == '|' || ch == '-' || ch == '+') continue;
      if ((ch < '0' || ch > '9') && ch != '.') {
        result.cells = {};
        result.error = where + ", character " + std::to_string(CharacterNumber(line, i)) + ": " +
                       QuotedCharacter(line.substr(i)) +
                       " is neither a digit, '.', a blank nor one of the separators | - +";
        return result;
      }
      if (count + cells < result.cells.size()) {
        result.cells[count + cells] = std::string(1, ch == '.' ? '0' : ch);
      }
      ++cells;
    }
    count += cells;
    if (count > result.cells.size()) {
      result.cells = {};
      result.error = Cells(count) + " by the end of " + where + ", expected 81";
      return result;
    }
    if (count == result.cells.size()) {
      result.found = true;
      return result;
    }
  }
  result.cells = {};
  if (text.empty()) {
    result.error = "no text at all";
  } else if (count == 0) {
    result.error = "no cells, expected 81";
  } else {
    result.error = Cells(count) + ", expected 81";
  }
  return result;
}

}  // namespace sudoku
