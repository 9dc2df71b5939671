// Texts the window shows that are not fixed captions: report lines, the error box and its
// caption.
#pragma once

#include <QString>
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

}  // namespace sudoku
