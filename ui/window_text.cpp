#include "ui/window_text.h"

#include "run/windows1253.h"

namespace sudoku {

QString DecodeReportLine(std::string_view cp1253) {
  const auto& table = Windows1253();
  QString line(static_cast<qsizetype>(cp1253.size()), Qt::Uninitialized);
  QChar* out = line.data();
  for (const char byte : cp1253) *out++ = QChar(table[static_cast<unsigned char>(byte)].utf16);
  return line;
}

QString ApplicationTitle(const QString& programPath) {
  QString name = programPath.mid(programPath.lastIndexOf(u'/') + 1);
  const qsizetype point = name.indexOf(u'.');
  if (point >= 0) name.truncate(point);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ErrorBoxText(const QString& message) {
  if (message.isEmpty() || message.back().unicode() <= u'.') return message;
  return message + u'.';
}

}  // namespace sudoku
