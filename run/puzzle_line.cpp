#include "run/puzzle_line.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "run/utf8.h"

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
  if (const std::size_t length = PrintableUtf8Length(text)) {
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

// Marks that pages and other programs print for an empty cell.
bool EmptyMark(char ch) {
  return ch == '.' || ch == '*' || ch == '_' || ch == 'x';
}

// The bytes of the blank or separator that starts text: a blank, a tab, | - +, or a character of
// the box-drawing block (U+2500 to U+257F: lines, corners and crossings); 0 for anything else.
std::size_t SeparatorLength(std::string_view text) {
  const char ch = text[0];
  if (ch == ' ' || ch == '\t' || ch == '|' || ch == '-' || ch == '+') return 1;
  if (text.size() >= 3 && text[0] == '\xE2' && (text[1] == '\x94' || text[1] == '\x95') &&
      static_cast<unsigned char>(text[2]) >= 0x80 && static_cast<unsigned char>(text[2]) <= 0xBF) {
    return 3;
  }
  return 0;
}

// A line of blanks and separators only: a rule between the bands, or above the grid.
bool RuleOnly(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t length = SeparatorLength(line.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// A letter starts text: an ASCII letter but the empty mark 'x', or a character outside ASCII
// that is not box drawing (Greek, accented letters...).
bool Letter(std::string_view text) {
  const char ch = text[0];
  if (ch == 'x') return false;
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return true;
  return PrintableUtf8Length(text) > 1 && SeparatorLength(text) == 0;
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
      result.cells[k] = character.size() == 1 && EmptyMark(character[0]) ? std::string("0")
                                                                         : std::string(character);
    }
  }
  result.kind = TPuzzleLine::Kind::Puzzle;
  return result;
}

namespace {

// A grid read from a line on: found, or the cells it had and why it is no puzzle.
struct TGridRead {
  bool found = false;
  bool wrongCharacter = false;  // the error is a character no grid has
  std::size_t count = 0;        // cells so far, those of the line with the error included
  std::size_t lineIndex = 0;    // of the line that ended the reading
  std::string error;
};

struct TLine {
  std::string_view text;
  std::size_t number;  // from 1, counting every line of the text
};

// The number of words on a line of prose: its blank-separated parts, when two or more of them
// hold a letter; 0 for anything else (a grid with a wrong character, a web address).
std::size_t ProseWords(std::string_view line) {
  std::size_t parts = 0;
  std::size_t words = 0;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    ++parts;
    bool word = false;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      word = word || Letter(line.substr(i));
      i += std::max<std::size_t>(1, PrintableUtf8Length(line.substr(i)));
    }
    words += word;
  }
  return words >= 2 ? parts : 0;
}

std::string ProseError(const TLine& line, std::size_t words) {
  return "line " + std::to_string(line.number) + ": a line of " + std::to_string(words) +
         " words, not a puzzle";
}

// Why a line that holds a character no grid has is not part of one: a line of words says so, a
// grid with a wrong character names it.
std::string NotGridLine(const TLine& line, std::size_t at) {
  if (const std::size_t words = ProseWords(line.text)) return ProseError(line, words);
  return "line " + std::to_string(line.number) + ", character " +
         std::to_string(CharacterNumber(line.text, at)) + ": " +
         QuotedCharacter(line.text.substr(at)) +
         " is neither a digit, a mark for an empty cell (. * _ x), a blank nor a separator "
         "(| - + or a box-drawing line)";
}

// The cells of lines[from...] as a grid, into cells, until there are 81.
TGridRead ReadGrid(const std::vector<TLine>& lines, std::size_t from,
                   std::array<std::string, 81>& cells) {
  TGridRead read;
  for (std::size_t n = from; n < lines.size(); ++n) {
    const std::string_view line = lines[n].text;
    read.lineIndex = n;
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (const std::size_t length = SeparatorLength(line.substr(i))) {
        i += length;
        continue;
      }
      const char ch = line[i];
      if ((ch < '0' || ch > '9') && !EmptyMark(ch)) {
        read.wrongCharacter = true;
        read.count += onLine;
        read.error = NotGridLine(lines[n], i);
        return read;
      }
      if (read.count + onLine < cells.size()) {
        cells[read.count + onLine] = std::string(1, EmptyMark(ch) ? '0' : ch);
      }
      ++onLine;
      ++i;
    }
    read.count += onLine;
    if (read.count > cells.size()) {
      read.error = Cells(read.count) + " by the end of line " + std::to_string(lines[n].number) +
                   ", expected 81";
      return read;
    }
    if (read.count == cells.size()) {
      read.found = true;
      return read;
    }
  }
  read.lineIndex = lines.size();
  read.error = read.count == 0 ? "no cells, expected 81" : Cells(read.count) + ", expected 81";
  return read;
}

}  // namespace

TPuzzleText ReadPuzzleText(std::string_view text) {
  TPuzzleText result;
  if (text.size() > kMaxPuzzleTextBytes) {
    result.error = std::to_string(text.size()) + " bytes of text, more than the " +
                   std::to_string(kMaxPuzzleTextBytes) + " that a puzzle may take";
    return result;
  }
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  if (text.empty()) {
    result.error = "no text at all";
    return result;
  }
  std::vector<TLine> lines;
  std::size_t lineNumber = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!Skipped(line)) lines.push_back({line, lineNumber});
  }
  // Rules above the grid are part of it; the first line after them may be the comma form, or a
  // title above the grid.
  std::size_t first = 0;
  while (first < lines.size() && RuleOnly(lines[first].text)) ++first;

  std::string firstError;
  if (first < lines.size() && lines[first].text.find(',') != std::string_view::npos) {
    const auto texts = SplitAtCommas(lines[first].text, result.cells);
    if (!texts) {
      result.found = true;
      return result;
    }
    result.cells = {};
    const std::size_t words = ProseWords(lines[first].text);
    firstError = words > 0 ? ProseError(lines[first], words)
                           : "line " + std::to_string(lines[first].number) + ": " +
                                 std::to_string(*texts) + " texts separated by commas, expected 81";
  } else {
    const TGridRead grid = ReadGrid(lines, 0, result.cells);
    if (grid.found) {
      result.found = true;
      return result;
    }
    result.cells = {};
    // Only a first line that no grid could hold may be a title.
    if (!grid.wrongCharacter || grid.lineIndex != first) {
      result.error = grid.error;
      return result;
    }
    firstError = grid.error;
  }
  const TGridRead titled = ReadGrid(lines, first + 1, result.cells);
  if (titled.found) {
    result.found = true;
    return result;
  }
  result.cells = {};
  // The grid under a title is the better guess only when it has begun.
  result.error = titled.count > 0 ? titled.error : firstError;
  return result;
}

TLineValues ReadLineValues(std::string_view line) {
  TLineValues read;
  if (line.size() > kMaxPuzzleTextBytes) {
    read.error = LongLineMessage();
    return read;
  }
  if ((read.values = ReadDigitLine(line))) return read;
  const TPuzzleLine puzzle = ReadPuzzleLine(line);
  if (puzzle.kind == TPuzzleLine::Kind::Skip) {
    read.skip = true;
  } else if (puzzle.kind == TPuzzleLine::Kind::NotPuzzle) {
    read.error = puzzle.error;
  } else {
    try {
      read.values = ParseCellValues(puzzle.cells);
    } catch (const EConvertError& error) {
      read.error = error.Message();
    }
  }
  return read;
}

std::string LongLineMessage() {
  return "not a puzzle: longer than " + std::to_string(kMaxPuzzleTextBytes) + " bytes";
}

}  // namespace sudoku
