#include "ui/window_text.h"

#include <QStringDecoder>
#include <array>

namespace sudoku {
namespace {

// One lookup per byte; the decoder is asked once for each of the 256 codes.
const std::array<QChar, 256>& Cp1253Table() {
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> chars;
    QStringDecoder decoder("windows-1253");
    for (int code = 0; code < 256; ++code) {
      const char byte = static_cast<char>(code);
      const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
      chars[code] = decoded.size() == 1 ? decoded[0] : QChar(QChar::ReplacementCharacter);
    }
    return chars;
  }();
  return table;
}

}  // namespace

QString DecodeReportLine(std::string_view cp1253) {
  const auto& table = Cp1253Table();
  QString line(static_cast<qsizetype>(cp1253.size()), Qt::Uninitialized);
  QChar* out = line.data();
  for (const char byte : cp1253) *out++ = table[static_cast<unsigned char>(byte)];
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
