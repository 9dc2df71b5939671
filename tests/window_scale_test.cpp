// The window's text at the device pixel ratio of its screen, on the offscreen platform with two
// screens side by side, the second with twice the pixels of the first. ctest runs it at
// QT_SCALE_FACTOR 1, 1.5 and 2, which multiplies both.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include <memory>

#include "tests/support/window.h"
#include "ui/Unit1.h"

using namespace sudoku::test;

namespace {

constexpr const char* kLookAlike = "MS Sans Serif";

// Ink: a pixel whose colour is at least this far from the one it is compared with, in some
// channel.
constexpr int kInkStep = 64;

bool Differs(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) >= kInkStep || std::abs(qGreen(a) - qGreen(b)) >= kInkStep ||
         std::abs(qBlue(a) - qBlue(b)) >= kInkStep;
}

// The rectangle, in device pixels, of the pixels where two images of one size differ.
QRect InkBetween(const QImage& with, const QImage& without) {
  QRect ink;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (Differs(with.pixel(x, y), without.pixel(x, y))) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

QString Caption(const QWidget* w) {
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return qobject_cast<const QLabel*>(w)->text();
}

void SetCaption(QWidget* w, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->setText(text);
  qobject_cast<QLabel*>(w)->setText(text);
}

struct TInk {
  QRect inWidget;  // where the control's caption leaves ink, in device pixels
  QRect free;      // the size of the same text drawn in the same font where nothing clips it
  QColor background;
};

// The control grabbed with its caption and without it; then the caption drawn on its own in the
// control's font and on the colour around the caption, at the same ratio.
TInk CaptionInk(QWidget* w) {
  const QString caption = Caption(w);
  const QImage with = w->grab().toImage();
  SetCaption(w, QString());
  const QImage without = w->grab().toImage();
  SetCaption(w, caption);
  TInk ink;
  ink.inWidget = InkBetween(with, without);
  if (ink.inWidget.isEmpty()) return ink;
  ink.background = without.pixelColor(ink.inWidget.center());

  const qreal ratio = w->devicePixelRatioF();
  const QFontMetricsF metrics(w->font());
  const QSizeF room(metrics.horizontalAdvance(caption) + 4 * metrics.height(),
                    3 * metrics.height());
  QImage free((room * ratio).toSize(), QImage::Format_ARGB32);
  free.setDevicePixelRatio(ratio);
  free.fill(ink.background);
  QImage blank = free;
  QPainter painter(&free);
  painter.setFont(w->font());
  painter.setPen(Qt::black);
  painter.drawText(QPointF(2 * metrics.height(), metrics.height() + metrics.ascent()), caption);
  painter.end();
  ink.free = InkBetween(free, blank);
  return ink;
}

}  // namespace

class TWindowScaleTest : public TWindowSuite {
  Q_OBJECT

 public:
  TWindowScaleTest() : TWindowSuite(TShown::Exposed) {}

 private slots:
  void ratioIsTheScaleFactor();
  void textTakesItsPixelSizeTimesTheRatio_data();
  void textTakesItsPixelSizeTimesTheRatio();
  void noCaptionIsClipped_data();
  void noCaptionIsClipped();
  void memoLinesKeepToTheirLinesAndBox();
  void fontsFollowTheWindowToAnotherScreen();

 private:
  qreal Ratio() const { return form_->devicePixelRatioF(); }
  // Whether every control draws in the look-alike (true) or none does (false).
  void ExpectLookAlike(bool lookAlike);
  void ExpectInkHeight(const QString& name, qreal ratio);
};

void TWindowScaleTest::ExpectLookAlike(bool lookAlike) {
  const QWidget* canvas = form_->Edit[0]->parentWidget();
  for (const QWidget* control : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool drawnInLookAlike = QFontInfo(control->font()).family() == kLookAlike;
    // The title's 19 pixels are past the look-alike's one size at any ratio.
    const bool expected = lookAlike && control != form_->Label1;
    QVERIFY2(drawnInLookAlike == expected, qPrintable(control->objectName()));
  }
}

void TWindowScaleTest::ratioIsTheScaleFactor() {
  bool set = false;
  const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
  QCOMPARE(Ratio(), set ? factor : 1.0);
  qInfo("device pixel ratio %g", Ratio());
  if (Ratio() != 1.0) {
    ExpectLookAlike(false);
  } else if (QFile::exists("/usr/share/wine/fonts/ms_sans_serif.ttf")) {
    ExpectLookAlike(true);
  }
}

void TWindowScaleTest::textTakesItsPixelSizeTimesTheRatio_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("Edit1, \"0\" at 11 pixels") << "Edit1";
  QTest::newRow("Button14, \"10 1\" at 11 pixels") << "Button14";
  QTest::newRow("Button1, \"10 4\" at 9 pixels") << "Button1";
}

// Digits stand about three quarters of a font's pixel size high at any ratio (the look-alike's
// 9-pixel digits serve the 9-pixel captions too); the bitmap face left at its 11 device pixels
// would reach a third of it at a ratio of 2.
void TWindowScaleTest::ExpectInkHeight(const QString& name, qreal ratio) {
  auto* control = form_->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  const TInk ink = CaptionInk(control);
  const qreal expected = control->font().pixelSize() * ratio;
  qInfo(
      "%s at ratio %g: \"%s\" inked %d device pixels high, %d wide; pixel size x "
      "ratio %g (%.2f of it), font %s",
      qPrintable(name), ratio, qPrintable(Caption(control)), ink.inWidget.height(),
      ink.inWidget.width(), expected, ink.inWidget.height() / expected,
      qPrintable(QFontInfo(control->font()).family()));
  QVERIFY(ink.inWidget.height() >= 0.6 * expected);
  QVERIFY(ink.inWidget.height() <= expected);
}

void TWindowScaleTest::textTakesItsPixelSizeTimesTheRatio() {
  QFETCH(QString, name);
  ExpectInkHeight(name, Ratio());
}

void TWindowScaleTest::noCaptionIsClipped_data() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"Label1", "Labelcontact", "CheckBox1", "CheckBox2", "CheckBox3",
                           "ButtonEKKINISI", "Edit1", "Edit81"}) {
    QTest::newRow(name) << name;
  }
  for (const auto& [number, caption] : kPresetLoaders) {
    const QByteArray name = "Button" + QByteArray::number(number);
    QTest::newRow(name.constData()) << QString(name);
  }
  QTest::newRow("Button19") << "Button19";
}

// A caption drawn whole in its control leaves as much ink as where nothing clips it.
void TWindowScaleTest::noCaptionIsClipped() {
  QFETCH(QString, name);
  auto* control = form_->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  const TInk ink = CaptionInk(control);
  QVERIFY(!ink.inWidget.isEmpty());
  QVERIFY(ink.inWidget.width() >= ink.free.width() - 1);
  QVERIFY(ink.inWidget.height() >= ink.free.height() - 1);
}

// The description and the signature: every line on one line, and every line with text inside
// the box. (The signature's third line is empty and lies below its box at any ratio.)
void TWindowScaleTest::memoLinesKeepToTheirLinesAndBox() {
  for (QPlainTextEdit* memo : {form_->MemoPERIGRAFI, form_->MemoSima}) {
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
      QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
      if (block.text().isEmpty()) continue;
      QTextCursor end(block);
      end.movePosition(QTextCursor::EndOfBlock);
      QVERIFY2(memo->cursorRect(end).bottom() < memo->viewport()->height(),
               qPrintable(block.text()));
    }
  }
}

void TWindowScaleTest::fontsFollowTheWindowToAnotherScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QCOMPARE(screens.size(), 2);
  const qreal ratio = Ratio();
  const QFont before = form_->Edit[0]->font();

  form_->move(screens[1]->geometry().topLeft() + QPoint(10, 10));
  QTRY_COMPARE(form_->screen(), screens[1]);
  QTRY_COMPARE(Ratio(), 2 * ratio);
  QTRY_VERIFY(QFontInfo(form_->Edit[0]->font()).family() != kLookAlike);
  ExpectLookAlike(false);
  ExpectInkHeight("Edit1", Ratio());
  QCOMPARE(form_->Edit[0]->font().pixelSize(), 11);

  form_->windowHandle()->setScreen(screens[0]);
  QTRY_COMPARE(Ratio(), ratio);
  QTRY_COMPARE(form_->Edit[0]->font(), before);
  ExpectInkHeight("Edit1", Ratio());
}

// Two screens, the second to the right of the first with twice its device pixel ratio.
int main(int argc, char* argv[]) {
  QTemporaryDir dir;
  QFile config(dir.filePath("screens.json"));
  if (!config.open(QIODevice::WriteOnly) || config.write(R"({"screens": [
          {"name": "one", "x": 0, "y": 0, "width": 1920, "height": 1200, "dpr": 1},
          {"name": "two", "x": 1920, "y": 0, "width": 3840, "height": 2400, "dpr": 2}]})") < 0) {
    return 1;
  }
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
  QApplication application(argc, argv);
  TWindowScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_scale_test.moc"
