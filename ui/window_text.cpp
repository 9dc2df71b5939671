/*
 * Turns run-time values into the wording and bytes that a window shows, copies or saves. Report
 * lines pass through the Windows-1253 table in both directions: one function decodes bytes to
 * text, and the encoder looks characters up in a reverse table built from the same data. Copying
 * and encoding report failure in the result, where a set refusal comes with empty text or bytes,
 * so callers look at the refusal first. The other functions build messages from their arguments,
 * apart from one that asks the file system what a path is.
 */
#include "ui/window_text.h"

#include <sys/stat.h>
#include <QFile>
#include <QHash>

#include "run/convert.h"
#include "run/puzzle_line.h"
#include "run/windows1253.h"

namespace sudoku {
namespace {

// A quoted text up to this many characters fits a line of the error box; a longer one is cut
// to its first kQuotedStart.
constexpr qsizetype kLongestQuoted = 60;
// Stays well below kLongestQuoted so that a cut text comes out shorter: of 61 characters, the 40
// kept, the ellipsis and " (61 characters)" take 57.
constexpr qsizetype kQuotedStart = 40;

constexpr const char* kPuzzleForms =
    "A puzzle is written row by row: 81 digits, '0', '.', '*', '_' or 'x' for an empty cell, on "
    "one line or on several (9 rows, or 13 lines with the rules between the blocks, under a "
    "title if you like), with blanks, the separators | - + and box-drawing lines anywhere "
    "between them; or the 81 texts of the cells on one line, separated by commas.";

// Characters, counting a surrogate pair as one.
qsizetype Characters(const QString& text) {
  qsizetype count = 0;
  // A pair is counted through its high half alone.
  for (const QChar ch : text) count += !ch.isLowSurrogate();
  return count;
}

// The first n characters, without cutting a surrogate pair.
QString FirstCharacters(const QString& text, qsizetype n) {
  qsizetype end = 0;
  for (qsizetype taken = 0; end < text.size() && taken < n; ++taken) {
    // A high surrogate that ends the text has no partner, so it takes one unit and end never
    // passes the size.
    end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
  }
  return text.left(end);
}

// k counts from 0 along the rows, while the names count from 1: k = 10 gives row 2, column 2 and
// Edit11.
QString CellName(qsizetype k) {
  return QStringLiteral("the cell in row %1, column %2 (Edit%3)")
      .arg(k / 9 + 1)
      .arg(k % 9 + 1)
      .arg(k + 1);
}

// The code page's byte of each character it has.
const QHash<char16_t, char>& Windows1253Bytes() {
  // Built on the first call and kept for later ones.
  static const QHash<char16_t, char> bytes = [] {
    QHash<char16_t, char> table;
    const auto& codePage = Windows1253();
    for (std::size_t code = 0; code < codePage.size(); ++code) {
      // U+FFFD marks a byte without a character. Leaving it out makes EncodeReport refuse a U+FFFD
      // in a report instead of writing an arbitrary byte for it.
      if (codePage[code].utf16 != u'\uFFFD') {
        table.insert(codePage[code].utf16, static_cast<char>(code));
      }
    }
    return table;
  }();
  return bytes;
}

}  // namespace

QString DecodeReportLine(std::string_view cp1253) {
  const auto& table = Windows1253();
  QString line(static_cast<qsizetype>(cp1253.size()), Qt::Uninitialized);
  QChar* out = line.data();
  // Where char is signed, a byte from 0x80 up would be a negative index without the cast.
  for (const char byte : cp1253) *out++ = QChar(table[static_cast<unsigned char>(byte)].utf16);
  return line;
}

QString ApplicationTitle(const QString& programPath) {
  // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole path.
  QString name = programPath.mid(programPath.lastIndexOf(u'/') + 1);
  const qsizetype point = name.indexOf(u'.');
  if (point >= 0) name.truncate(point);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ErrorBoxText(const QString& message) {
  // The test compares codes, so a message ending in '!' or ')' gets no full stop either.
  if (message.isEmpty() || message.back().unicode() <= u'.') return message;
  return message + u'.';
}

QString ShortenQuotedText(const QString& message) {
  // The text may hold anything, quotes included; what follows it does not.
  const qsizetype end = message.lastIndexOf(QStringLiteral("' is not a valid "));
  // An end of 0 means that the opening quote is also the one found, which leaves no text between
  // two quotes.
  if (!message.startsWith(u'\'') || end < 1) return message;
  const QString quoted = message.mid(1, end - 1);
  const qsizetype length = Characters(quoted);
  if (length <= kLongestQuoted) return message;
  // The number is put into the literal before the joining, so a '%1' in the cell text stays as
  // typed. The literal brings its own closing quote, hence the rest starts at end + 1.
  return u'\'' + FirstCharacters(quoted, kQuotedStart) +
         QStringLiteral("\u2026' (%1 characters)").arg(length) + message.mid(end + 1);
}

QString NoPuzzleText(const QString& source, const std::string& found) {
  // One arg call with all three texts fills the places in a single pass, so a '%2' or '%3' inside
  // source is not replaced.
  return QStringLiteral("No puzzle in %1: %2.\n\n%3")
      .arg(source, QString::fromStdString(found), QString::fromLatin1(kPuzzleForms));
}

QString UnreadableFileText(const QString& path, const QString& reason) {
  return QStringLiteral("'%1' cannot be read: %2.").arg(path, reason);
}

QString FileTooLongText(const QString& path) {
  return QStringLiteral("'%1' holds more than the %2 bytes that a puzzle may take.")
      .arg(path)
      .arg(kMaxPuzzleTextBytes);
}

QString NotRegularFileReason(const QString& path) {
  struct stat status {};
  // stat follows symbolic links and does not open the path, so a named pipe cannot make this check
  // wait.
  if (stat(QFile::encodeName(path).constData(), &status) != 0) return {};  // the open tells why
  const mode_t mode = status.st_mode;
  if (S_ISREG(mode)) return {};
  const char* what = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a named pipe"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "a special file";
  return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(what));
}

QString UnreadableInputText(const QString& reason) {
  return QStringLiteral("The standard input cannot be read: %1.").arg(reason);
}

QString InputTooLongText() {
  return QStringLiteral("The standard input holds more than the %1 bytes that a puzzle may take.")
      .arg(kMaxPuzzleTextBytes);
}

// Tries the digit form first and falls back to the comma form at the first text that
// ParseCellValue rejects.
TPuzzleCopy PuzzleCopyText(const QStringList& cells) {
  TPuzzleCopy copy;
  for (const QString& cell : cells) {
    try {
      copy.text += QChar(u'0' + ParseCellValue(cell.toStdString()));
    } catch (const EConvertError&) {
      // Dropping the digits gathered so far makes the size test below fail, and leaves text empty
      // for the refusals that follow.
      copy.text.clear();
      break;
    }
  }
  // One digit was added per cell, so equal sizes mean that every cell was parsed. An empty list
  // also leaves here, with neither text nor refusal.
  if (copy.text.size() == cells.size()) return copy;

  // Some text is not a cell value: every text goes as it stands, so that nothing typed is lost.
  for (qsizetype k = 0; k < cells.size(); ++k) {
    const QString& cell = cells[k];
    const char* what = cell.contains(u',')                            ? "a comma"
                       : cell.contains(u'\n') || cell.contains(u'\r') ? "a line break"
                                                                      : nullptr;
    if (what != nullptr) {
      copy.refusal = QStringLiteral(
                         "Nothing was copied: %1 holds %2, which the 81 texts separated by "
                         "commas cannot carry.")
                         .arg(CellName(k), QString::fromLatin1(what));
      return copy;
    }
  }
  // Only the first cell can put '#' at the start of the joined line; in later cells it does no
  // harm.
  if (!cells.isEmpty() && cells.front().startsWith(u'#')) {
    copy.refusal = QStringLiteral(
                       "Nothing was copied: %1 starts with '#', which would make the line a "
                       "comment.")
                       .arg(CellName(0));
    return copy;
  }
  copy.text = cells.join(u',');
  // The limit is in bytes, so the commas count too, and a Greek letter counts as two.
  const qsizetype bytes = copy.text.toUtf8().size();
  if (static_cast<std::size_t>(bytes) > kMaxPuzzleTextBytes) {
    copy.text.clear();
    copy.refusal = QStringLiteral(
                       "Nothing was copied: the cells hold %1 bytes of text, more than the %2 "
                       "that a puzzle may take.")
                       .arg(bytes)
                       .arg(kMaxPuzzleTextBytes);
  }
  return copy;
}

TEncodedReport EncodeReport(const QStringList& lines, TReportEncoding encoding) {
  TEncodedReport report;
  if (encoding == TReportEncoding::Utf8) {
    for (const QString& line : lines) report.bytes += line.toUtf8() + '\n';
    return report;
  }
  const QHash<char16_t, char>& bytes = Windows1253Bytes();
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    // Goes by UTF-16 units. The code page has no surrogates, so a character outside the basic
    // plane is refused at its high half, with i at the start of the pair.
    for (qsizetype i = 0; i < line.size(); ++i) {
      const auto byte = bytes.constFind(line[i].unicode());
      if (byte == bytes.constEnd()) {
        // Two units are enough for a whole pair, and FirstCharacters drops the second when it
        // belongs to the next character.
        const QString character = FirstCharacters(line.mid(i, 2), 1);
        // The code is padded to at least four digits, so 'é' is shown as 00E9, while a five-digit
        // code stays whole.
        const QString code =
            QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
        // Earlier lines may already be encoded; clearing them keeps a refused report from leaving
        // a partial one behind.
        report.bytes.clear();
        report.refusal = QStringLiteral(
                             "Nothing was saved: line %1 of the report holds '%2' (U+%3), which "
                             "Windows-1253 has no byte for. Save the report as UTF-8 text.")
                             .arg(n + 1)
                             .arg(character, code);
        return report;
      }
      report.bytes += *byte;
    }
    report.bytes += '\n';
  }
  return report;
}

QString SaveFailedText(const QString& path, const QString& reason) {
  return QStringLiteral("The report could not be saved to '%1': %2.").arg(path, reason);
}

}  // namespace sudoku
