// Texts the window shows or writes that are not fixed captions: report lines, the error box and
// its caption, the messages of refused puzzles and saves, a copied puzzle and a saved report.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace sudoku {

// A report line in Windows-1253, one character per byte.
QString DecodeReportLine(std::string_view cp1253);

// The program file's name without its folder and from its first point on, its first character
// as it is and the others in lower case: "/usr/bin/Sudoku.bin" gives "Sudoku".
QString ApplicationTitle(const QString& programPath);

// An error message with a full stop after it, unless it is empty or already ends in a point, a
// blank or another character whose code is not above that of the point.
QString ErrorBoxText(const QString& message);

// A message that quotes a cell text ("'<text>' is not a valid ...") longer than a line of the
// box, with the text cut to its start, an ellipsis and its length in characters; any other
// message as it is.
QString ShortenQuotedText(const QString& message);

// The message for a text that holds no puzzle: where it came from ("the clipboard"), what the
// reader found instead, and the forms a puzzle may take.
QString NoPuzzleText(const QString& source, const std::string& found);
// The messages for a puzzle file that cannot be read, or is too long to hold one.
QString UnreadableFileText(const QString& path, const QString& reason);
QString FileTooLongText(const QString& path);
// Why a path is not opened for a puzzle nor saved over: empty for a regular file (after
// symbolic links) or none at all, else what it is ("it is a named pipe, not a regular file").
// Opening a pipe waits for a writer, a device may never end, and a saved report would take the
// place of either.
QString NotRegularFileReason(const QString& path);
// The same for the standard input, which `sudoku -` reads.
QString UnreadableInputText(const QString& reason);
QString InputTooLongText();

// The cells as the clipboard takes them: 81 digits ('0' for an empty cell) when every text is a
// cell value, else the 81 texts as they stand, separated by commas. A text that the comma form
// cannot carry is refused, with a message naming its cell.
struct TPuzzleCopy {
  QString text;
  QString refusal;  // when set, there is nothing to copy
};
TPuzzleCopy PuzzleCopyText(const QStringList& cells);

enum class TReportEncoding { Utf8, Windows1253 };

// The report's lines as a file holds them, each ended by a line feed: UTF-8, or the code page's
// own bytes, which every character must have.
struct TEncodedReport {
  QByteArray bytes;
  QString refusal;  // when set, a character the encoding cannot write
};
TEncodedReport EncodeReport(const QStringList& lines, TReportEncoding encoding);

QString SaveFailedText(const QString& path, const QString& reason);

}  // namespace sudoku
