// The main window: its layout, keyboard, error box and runs, on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "run/texts.h"
#include "tests/support/encoding.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"
#include "ui/window_text.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

// Program whose output the window's report is compared with in runGivesTheCommandLineReport.
// SUDOKU_REPORT_PATH is a macro that must expand to a string when this is compiled.
const std::string kProgram = SUDOKU_REPORT_PATH;

// First 12 lines of MemoPERIGRAFI, compared exactly by staticTexts, blanks included. The empty
// last entry is the separator before three further lines that are only required not to be blank.
const QStringList kDescription = {
    "To programma ayto lynei kathe provlima SUDOKU.",
    "",
    "Sympliroste ta koytakia, symfona me to provlima",
    "(stis kenes theseis afinete 0) i parte kapoio apo ta",
    "etoima provlimata patontas kapoio apo ta kato koympia",
    "kai patiste EKKINISI.",
    "",
    "Gia ti lysi xrisimopoieitai mia VASIKI TEXNIKI",
    "poy prosomoionei tin anthropini logiki. An ayti",
    "den eparkei, tote gia tin teliki lysi",
    "xrisimopoieitai kai i ENISXYMENI TEEXNIKI.",
    "",
};

// Left edges of the cell columns and top edges of the cell rows.
constexpr int kCellLeft[9] = {320, 344, 368, 400, 424, 448, 480, 504, 528};
// Cells step by 24 pixels inside a 3 x 3 box and by 32 across a box border, in both directions. A
// cell is 25 wide and 21 high, so neighbours in a row overlap by one pixel while rows of a box
// stand 3 pixels apart. Edit41 has row 4 and column 4 counted from 0, which puts it at (424, 176).
constexpr int kCellTop[9] = {72, 96, 120, 152, 176, 200, 232, 256, 280};

// What is expected of one preset button. The number makes its object name, so 14 stands for
// "Button14"; the width and height are the same for all rows and are added where the test data is
// built.
struct TPresetRow {
  int number;
  const char* caption;
  int left, top, tabOrder, fontHeight;
};
// Rows follow the layout on the window, column by column from the left and downwards, not the
// button numbers. The numbers 1 to 20 each occur once.
const TPresetRow kPresetRows[] = {
    {14, "10 1", 8, 320, 99, 11},   {15, "10 2", 8, 344, 100, 11},  {16, "10 3", 8, 368, 101, 11},
    {1, "10 4", 8, 392, 83, 9},     {17, "11 1", 8, 424, 102, 11},  {7, "11 2", 8, 448, 91, 11},
    {18, "11 3", 8, 472, 103, 11},  {19, "11 4", 8, 496, 104, 11},  {8, "18 1", 56, 320, 92, 11},
    {3, "19 1", 56, 424, 87, 9},    {4, "19 2", 56, 448, 88, 11},   {5, "19 3", 56, 472, 89, 11},
    {20, "19 4", 56, 496, 105, 11}, {9, "24 1", 104, 320, 93, 11},  {10, "24 2", 104, 344, 94, 11},
    {11, "24 3", 104, 368, 95, 11}, {12, "24 4", 104, 392, 96, 11}, {13, "25 1", 104, 424, 97, 11},
    {2, "27 1", 104, 472, 86, 9},   {6, "27 2", 104, 496, 90, 11},
};

// Tab order from first to last.
QStringList TabChain() {
  // Must list the names in the order the focus takes them, since the Tab test compares it entry by
  // entry. It holds 2 + 81 + 3 + 12 + 1 + 7 + 2 = 108 names; the two labels are left out because
  // they take no focus.
  QStringList chain = {"MemoPERIGRAFI", "MemoSima"};
  for (int k = 1; k <= 81; ++k) chain << QString("Edit%1").arg(k);
  chain << "Button1"
        << "Memo1"
        << "ButtonEKKINISI";
  // CheckBox1 sits between Button13 and Button14, so the preset buttons need two loops.
  for (int k = 2; k <= 13; ++k) chain << QString("Button%1").arg(k);
  chain << "CheckBox1";
  for (int k = 14; k <= 20; ++k) chain << QString("Button%1").arg(k);
  chain << "CheckBox2"
        << "CheckBox3";
  return chain;
}

// Push buttons and check boxes are both caught by the QAbstractButton cast. A memo matches none of
// the casts and gives a null string.
QString Caption(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

// A memo's text area is painted in the base colour; labels and check boxes fill their
// background only when they have a colour of their own.
QColor Background(const QWidget* w) {
  // The memo test has to come first: a memo's colour is read from its palette whether or not it
  // fills its own background.
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(w)) {
    return memo->palette().color(QPalette::Base);
  }
  // An invalid colour means that the control paints no background of its own. SystemBackground
  // returns the same for controls other than memos, so the two can be compared directly.
  if (!w->autoFillBackground()) return {};
  return w->palette().color(w->backgroundRole());
}

// The colour Background should report for a control without a colour of its own. For a memo it is
// the application's base colour for that widget class, taken from the application and not from the
// memo, so that a changed memo palette shows up as a difference.
QColor SystemBackground(const QWidget* w) {
  if (qobject_cast<const QPlainTextEdit*>(w)) return QApplication::palette(w).color(QPalette::Base);
  return {};
}

// A copy of what the box showed, since the box itself may be gone once it has been answered. When
// no box appeared, shown stays false and the other fields keep their defaults.
struct TBoxSeen {
  bool shown = false;
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Does the action, answering with OK the modal box it opens.
TBoxSeen AnswerBox(const std::function<void()>& action) {
  // The action blocks while its modal box is open, so the answer has to come from inside the box's
  // own event loop. The timer does that: every 10 ms it looks for an active message box. If the
  // action returns without opening one, the timer dies with this function and shown is false.
  TBoxSeen seen;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Stopped before the click so that a later tick cannot overwrite what was seen. It also means
    // that just one box is answered; a second one opened by the same action would stay open and
    // block.
    poll.stop();
    // Read everything before the click, because the click closes the box and lets the action go
    // on.
    seen = {true, box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
    box->button(QMessageBox::Ok)->click();
  });
  poll.start();
  action();
  return seen;
}

// Row 1 for the basic technique to fill, and a rectangle that leaves two completions.
const std::string kTwoSolutionsAfterBasic = Emptied(kTwoSolutions, {0, 1, 2, 3, 4, 5, 6, 7, 8});

}  // namespace

// Drives the real widgets of form_, which comes from the base class, with simulated keys and
// clicks. Qt Test runs the private slots as tests, and a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Q_OBJECT in a .cpp file is why the
// generated .moc is included at the end.
class TWindowTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  void controlHasItsPlaceCaptionAndFont_data();
  void controlHasItsPlaceCaptionAndFont();
  void controlsLieDirectlyOnTheWindow();
  void staticTexts();
  void windowAtStart();
  void smallWindowScrollsAndNothingMoves();
  void initialState();
  void tabWalksTheChainBothWays();
  void arrowKeysOnButtonsMoveFocus_data();
  void arrowKeysOnButtonsMoveFocus();
  void reportLinesDecodeFromWindows1253();
  void applicationTitle_data();
  void applicationTitle();
  void errorBoxText_data();
  void errorBoxText();
  void refusedCellShowsErrorBoxAndChangesNothing_data();
  void refusedCellShowsErrorBoxAndChangesNothing();
  void runGivesTheCommandLineReport_data();
  void runGivesTheCommandLineReport();
  void runPrintsTenThousandBlocksAndCountsOn();
  void stopEndsAnEndlessRun_data();
  void stopEndsAnEndlessRun();
  void pressToStopARunThatEndsStartsNothing();
  void closingDuringARunEndsItAtOnce();

 private:
  // Finds a control by object name at any depth below the window; the result is null when there is
  // none, so a misspelt name in a table shows up here.
  QWidget* Control(const QString& name) const { return form_->findChild<QWidget*>(name); }
};

// The row tag is the control's object name, which the test uses to find it. There are 9 rows
// written out, 81 for the cells and 20 for the preset buttons, which makes 110, the number that
// controlsLieDirectlyOnTheWindow counts.
void TWindowTest::controlHasItsPlaceCaptionAndFont_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");  // null: a memo, checked elsewhere
  QTest::addColumn<int>("fontHeight");
  QTest::addColumn<QColor>("background");  // invalid: the system's

  const QColor olive(128, 128, 0);
  const QColor orange(255, 128, 0);
  QTest::newRow("Label1") << "QLabel" << QRect(302, 16, 242, 24) << "TARVELO:   RAZEDIV" << 19
                          << QColor(255, 0, 128);
  QTest::newRow("MemoSima") << "QPlainTextEdit" << QRect(8, 16, 121, 41) << QString() << 12
                            << orange;
  QTest::newRow("MemoPERIGRAFI") << "QPlainTextEdit" << QRect(7, 72, 298, 217) << QString() << 11
                                 << QColor(220, 206, 163);
  QTest::newRow("CheckBox3") << "QCheckBox" << QRect(280, 328, 273, 25)
                             << "Emfanisi lysis VASIKIS TEXNIKIS" << 11 << olive;
  QTest::newRow("CheckBox1") << "QCheckBox" << QRect(280, 360, 273, 25)
                             << "Emfanisi vimaton VASIKIS TEXNIKIS" << 8 << olive;
  QTest::newRow("CheckBox2") << "QCheckBox" << QRect(280, 392, 273, 25)
                             << "Emfanisi telikis lysis ENISXYMENIS TEXNIKIS" << 8 << olive;
  QTest::newRow("ButtonEKKINISI") << "QPushButton" << QRect(312, 448, 201, 25) << "EKKINISI" << 11
                                  << QColor();
  QTest::newRow("Memo1") << "QPlainTextEdit" << QRect(560, 72, 241, 401) << QString() << 11
                         << QColor();
  QTest::newRow("Labelcontact") << "QLabel" << QRect(720, 506, 81, 13) << "sudoku.example" << 11
                                << orange;
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 9; ++column) {
      // Names count from 1 along the rows: row 8, column 8 gives 9 * 8 + 8 + 1 = 81.
      const QByteArray name = "Edit" + QByteArray::number(9 * row + column + 1);
      QTest::newRow(name.constData())
          << "QLineEdit" << QRect(kCellLeft[column], kCellTop[row], 25, 21) << "0" << 11
          << QColor();
    }
  }
  for (const TPresetRow& b : kPresetRows) {
    const QByteArray name = "Button" + QByteArray::number(b.number);
    QTest::newRow(name.constData())
        << "QPushButton" << QRect(b.left, b.top, 41, 25) << b.caption << b.fontHeight << QColor();
  }
}

void TWindowTest::controlHasItsPlaceCaptionAndFont() {
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  QFETCH(int, fontHeight);
  QFETCH(QColor, background);
  const QWidget* control = Control(QTest::currentDataTag());
  QVERIFY(control != nullptr);
  // Compares the exact class, so a subclass that has its own Q_OBJECT would fail here.
  QCOMPARE(control->metaObject()->className(), kind);
  QCOMPARE(control->geometry(), geometry);
  QCOMPARE(control->font().pixelSize(), fontHeight);
  // A null caption skips the check, while an empty but non-null one would still be compared.
  if (!caption.isNull()) QCOMPARE(Caption(control), caption);
  QCOMPARE(Background(control), background.isValid() ? background : SystemBackground(control));
}

void TWindowTest::controlsLieDirectlyOnTheWindow() {
  // 110 controls of the five kinds, all on one surface, and no other control.
  const QWidget* surface = form_->Edit[0]->parentWidget();
  // A set, so controls that share a name, or have none, collapse into one entry and bring the
  // count below 110.
  std::set<QString> names;
  // Only direct children count. Memos have inner widgets such as viewports and scroll bars, which
  // a search at all depths would add.
  for (const QWidget* w : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    names.insert(w->objectName());
  }
  QCOMPARE(names.size(), std::size_t{110});
  // The 108 names of the chain and the two labels make up all 110, so together with the size check
  // they rule out a control under any other name.
  for (const QString& name : TabChain()) QVERIFY2(names.count(name), qPrintable(name));
  QVERIFY(names.count("Label1") && names.count("Labelcontact"));
  // Searches the whole window at all depths, so a label outside the common surface would be found
  // too.
  QCOMPARE(form_->findChildren<QLabel*>().size(), 2);
}

void TWindowTest::staticTexts() {
  // The text ends with a line break, so splitting it gives an empty last entry: 12 known lines, 3
  // that must not be blank, and the empty one make 16.
  const QStringList description = form_->MemoPERIGRAFI->toPlainText().split(u'\n');
  QCOMPARE(description.size(), 16);
  QCOMPARE(description.mid(0, 12), kDescription);
  for (int line = 12; line < 15; ++line) QVERIFY(!description[line].trimmed().isEmpty());
  QCOMPARE(description[15], QString());

  const QStringList signature = form_->MemoSima->toPlainText().split(u'\n');
  QCOMPARE(signature.size(), 3);
  QVERIFY(!signature[0].isEmpty() && !signature[1].isEmpty());
  QCOMPARE(signature[2], QString());
}

void TWindowTest::windowAtStart() {
  // The size includes the window frame, not just the client area.
  QCOMPARE(form_->frameGeometry().size(), QSize(843, 599));
  const QRect screen = form_->screen()->availableGeometry();
  // QRectF keeps half pixels that the integer QRect::center would round away. An odd width of 843
  // cannot be centred exactly on an even screen width, hence the tolerance of one pixel.
  const QPointF offCentre = QRectF(form_->frameGeometry()).center() - QRectF(screen).center();
  QVERIFY(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1);
  QVERIFY(form_->windowTitle().trimmed().isEmpty());
  // The title bar's icon: 32 x 32 pixels in 16 colours at most.
  QCOMPARE(form_->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
  const QImage icon = form_->windowIcon().pixmap(32, 32).toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
  }
  // At least two colours, so that a blank or one-coloured picture does not pass as an icon.
  QVERIFY(colours.size() >= 2 && colours.size() <= 16);
}

void TWindowTest::smallWindowScrollsAndNothingMoves() {
  auto* area = form_->findChild<QScrollArea*>();
  QVERIFY(area != nullptr);
  // Samples from different edges and of different kinds. Their geometry is relative to the surface
  // they lie on, so scrolling leaves it alone and only a real change of layout alters it.
  const QWidget* samples[] = {form_->Edit[80], form_->Memo1, form_->Labelcontact, form_->Button[18],
                              form_->MemoSima};
  std::vector<QRect> before;
  for (const QWidget* w : samples) before.push_back(w->geometry());

  form_->resize(400, 300);
  // Scroll bars appear only after the event loop has handled the resize, so the check is repeated
  // until it holds.
  QTRY_VERIFY(area->horizontalScrollBar()->isVisible() && area->verticalScrollBar()->isVisible());
  for (std::size_t i = 0; i < before.size(); ++i) QCOMPARE(samples[i]->geometry(), before[i]);

  form_->resize(1200, 900);
  QTRY_VERIFY(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible());
  for (std::size_t i = 0; i < before.size(); ++i) QCOMPARE(samples[i]->geometry(), before[i]);
  // Measured from the window itself this time: in a window larger than its content, the surface
  // must stay at the top left and not be centred or left scrolled.
  QCOMPARE(form_->Memo1->mapTo(form_.get(), QPoint(0, 0)), QPoint(560, 72));
}

void TWindowTest::initialState() {
  // The cells start as "0" and the steps option starts off with the other two on. The tests that
  // compare with a default TRunOptions without touching the check boxes rely on this.
  QCOMPARE(CellTexts(*form_), QStringList(81, "0"));
  QCOMPARE(form_->CheckBox[0]->isChecked(), false);
  QCOMPARE(form_->CheckBox[1]->isChecked(), true);
  QCOMPARE(form_->CheckBox[2]->isChecked(), true);
  for (QCheckBox* box : form_->CheckBox) QVERIFY(!box->isTristate());
  QCOMPARE(form_->Memo1->toPlainText(), QString());
  QTRY_COMPARE(QApplication::focusWidget(), form_->MemoPERIGRAFI);
  QVERIFY(!form_->Memo1->isReadOnly() && !form_->MemoPERIGRAFI->isReadOnly() &&
          !form_->MemoSima->isReadOnly());
  QVERIFY(!form_->Memo1->isUndoRedoEnabled());
  QCOMPARE(form_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // QLineEdit cuts text at 32767 characters unless told otherwise, so 40000 would come back
  // shortened.
  const QString longText(40000, u'7');  // past QLineEdit's usual limit
  form_->Edit[80]->setText(longText);
  QCOMPARE(form_->Edit[80]->text(), longText);
}

void TWindowTest::tabWalksTheChainBothWays() {
  const QStringList chain = TabChain();
  // Focus arrives only once the window is active, so wait for it before sending keys.
  QTRY_COMPARE(QApplication::focusWidget(), form_->MemoPERIGRAFI);
  QStringList walked = {QApplication::focusWidget()->objectName()};
  // One step per name brings the focus round to its start, so 108 steps give 109 names with the
  // first repeated at the end. The key goes to whichever widget has the focus at that moment; a
  // memo that took Tab as text would keep the focus and break the sequence.
  for (int step = 0; step < chain.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(walked, chain + QStringList{"MemoPERIGRAFI"});

  // The forward walk ended on MemoPERIGRAFI, so going back starts there, wraps to CheckBox3 first
  // and ends on MemoPERIGRAFI again.
  QStringList back = {QApplication::focusWidget()->objectName()};
  for (int step = 0; step < chain.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    back << QApplication::focusWidget()->objectName();
  }
  QStringList reversed(chain.rbegin(), chain.rend());
  QCOMPARE(back, QStringList{"MemoPERIGRAFI"} + reversed);
}

// Expected neighbours come from TabChain: Right and Down go to the next name, Left and Up to the
// previous one, and the end wraps to the start. Cells and memos keep the arrow keys for their own
// cursor.
void TWindowTest::arrowKeysOnButtonsMoveFocus_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("to");
  QTest::newRow("start, Right") << "ButtonEKKINISI" << int(Qt::Key_Right) << "Button2";
  QTest::newRow("start, Down") << "ButtonEKKINISI" << int(Qt::Key_Down) << "Button2";
  QTest::newRow("start, Left") << "ButtonEKKINISI" << int(Qt::Key_Left) << "Memo1";
  QTest::newRow("start, Up") << "ButtonEKKINISI" << int(Qt::Key_Up) << "Memo1";
  QTest::newRow("Button1, Left") << "Button1" << int(Qt::Key_Left) << "Edit81";
  QTest::newRow("check box, Right") << "CheckBox1" << int(Qt::Key_Right) << "Button14";
  QTest::newRow("check box, Up") << "CheckBox1" << int(Qt::Key_Up) << "Button13";
  QTest::newRow("last control wraps") << "CheckBox3" << int(Qt::Key_Down) << "MemoPERIGRAFI";
  QTest::newRow("cell keeps focus") << "Edit41" << int(Qt::Key_Right) << "Edit41";
  QTest::newRow("memo keeps focus") << "Memo1" << int(Qt::Key_Down) << "Memo1";
}

void TWindowTest::arrowKeysOnButtonsMoveFocus() {
  QFETCH(QString, from);
  QFETCH(int, key);
  QFETCH(QString, to);
  QWidget* start = Control(from);
  start->setFocus(Qt::OtherFocusReason);
  // Wait until the focus has really moved, or the key would be tested from the wrong starting
  // point.
  QTRY_COMPARE(QApplication::focusWidget(), start);
  QTest::keyClick(start, Qt::Key(key));
  QCOMPARE(QApplication::focusWidget()->objectName(), to);
  QCOMPARE(CellTexts(*form_), QStringList(81, "0"));  // no button was clicked
}

void TWindowTest::reportLinesDecodeFromWindows1253() {
  // Every byte that the code page defines, one character each, as iconv and Qt decode it.
  QStringDecoder qt("windows-1253");
  // Qt may be built without this code page, in which case the comparison below would mean nothing.
  QVERIFY(qt.isValid());
  // Bytes from the space upwards; control codes are left out. Each byte is decoded alone and
  // checked against two independent decoders.
  for (int code = 0x20; code < 0x100; ++code) {
    const std::string byte(1, static_cast<char>(code));
    std::string utf8;
    try {
      utf8 = ToUtf8(byte);
    } catch (const std::runtime_error&) {
      continue;  // not defined in Windows-1253
    }
    QCOMPARE(DecodeReportLine(byte), QString::fromStdString(utf8));
    QCOMPARE(DecodeReportLine(byte), qt.decode(QByteArrayView(byte.data(), 1)));
  }
  const QString line = DecodeReportLine(texts::kGivens);
  QCOMPARE(line, QString::fromUtf8("ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : "));
  // The code page uses one byte per character and each of these becomes one UTF-16 unit, so the
  // lengths must agree.
  QCOMPARE(line.size(), qsizetype(texts::kGivens.size()));
  QCOMPARE(DecodeReportLine(""), QString(""));
}

// The rows expect the folder to be dropped, the name to be cut at its first point, and letters
// after the first to become small while the first keeps its case: "SUDOKU" gives "Sudoku" but
// "sudoku" stays. A point in a folder name does not count, and a leading point leaves nothing.
void TWindowTest::applicationTitle_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("installed") << "/usr/bin/sudoku"
                             << "sudoku";
  QTest::newRow("capitals") << "/opt/SUDOKU"
                            << "Sudoku";
  QTest::newRow("extension") << "/opt/Sudoku.EXE"
                             << "Sudoku";
  QTest::newRow("first point") << "/opt/My.Sudoku.bin"
                               << "My";
  QTest::newRow("point in folder") << "/opt/v1.2/Sudoku"
                                   << "Sudoku";
  QTest::newRow("no folder") << "sudoku"
                             << "sudoku";
  QTest::newRow("leading point") << "/opt/.sudoku"
                                 << "";
}

void TWindowTest::applicationTitle() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(path), title);
}

// A point is added only when the last character sorts above the point, which is 0x2E. So ")"
// (0x29), a blank (0x20) and "-" (0x2D) stay as they are, while "/" (0x2F) and letters get one. An
// empty message stays empty.
void TWindowTest::errorBoxText_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("text");
  QTest::newRow("word") << "'a' is not a valid integer value"
                        << "'a' is not a valid integer value.";
  QTest::newRow("parenthesis") << "(0 to 9)"
                               << "(0 to 9)";
  QTest::newRow("point") << "done."
                         << "done.";
  QTest::newRow("blank") << "done "
                         << "done ";
  QTest::newRow("minus, below the point") << "x-"
                                          << "x-";
  QTest::newRow("slash, above the point") << "x/"
                                          << "x/.";
  QTest::newRow("empty") << ""
                         << "";
}

void TWindowTest::errorBoxText() {
  QFETCH(QString, message);
  QFETCH(QString, text);
  QCOMPARE(ErrorBoxText(message), text);
}

void TWindowTest::refusedCellShowsErrorBoxAndChangesNothing_data() {
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<QString>("text");
  // Each row spoils its own copy of a puzzle that is otherwise accepted, so the box can only be
  // about the changed cells.
  QStringList cells = CellList(kTwoSolutionsAfterBasic);
  QStringList letter = cells;
  letter[40] = "a";
  QTest::newRow("letter") << letter << "'a' is not a valid integer value.";
  QStringList empty = cells;
  empty[80] = "";
  QTest::newRow("empty cell") << empty << "'' is not a valid integer value.";
  QStringList twelve = cells;
  twelve[0] = "12";
  // No point at the end: the message closes with ")", which ErrorBoxText leaves alone.
  QTest::newRow("twelve") << twelve << "'12' is not a valid cell value (0 to 9)";
  QStringList two = cells;
  // Two cells are spoiled, the later one first, and the box must still name cell 9, the first in
  // cell order.
  two[10] = "7 ";
  two[9] = "b";
  QTest::newRow("first of two") << two << "'b' is not a valid integer value.";
  QStringList greek = cells;
  greek[3] = QString::fromUtf8("α");
  QTest::newRow("greek letter") << greek << QString::fromUtf8("'α' is not a valid integer value.");
}

void TWindowTest::refusedCellShowsErrorBoxAndChangesNothing() {
  QFETCH(QStringList, cells);
  QFETCH(QString, text);
  // A report from before, typed into, and options that are not the defaults.
  SetCellTexts(*form_, CellList(kTwoSolutionsAfterBasic));
  QVERIFY(RunToEnd(*form_));
  // Typed text makes the memo differ from what a run would write, so both a cleared memo and a
  // repeated run would be noticed.
  form_->Memo1->appendPlainText("typed by hand");
  const QString report = form_->Memo1->toPlainText();
  form_->CheckBox[0]->setChecked(true);
  form_->CheckBox[2]->setChecked(false);
  SetCellTexts(*form_, cells);
  form_->ButtonEKKINISI->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), form_->ButtonEKKINISI);

  // Space on the focused button acts as a click. The key call returns only after AnswerBox has
  // closed the box.
  const TBoxSeen box = AnswerBox([this] { QTest::keyClick(form_->ButtonEKKINISI, Qt::Key_Space); });
  QVERIFY(box.shown);
  QCOMPARE(box.text, text);
  QCOMPARE(box.title, QString("window_test"));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  QTest::qWait(100);  // no run may be under way
  QVERIFY(!Running(*form_));
  QCOMPARE(form_->Memo1->toPlainText(), report);
  QCOMPARE(CellTexts(*form_), cells);
  QCOMPARE(form_->CheckBox[0]->isChecked(), true);
  QCOMPARE(form_->CheckBox[1]->isChecked(), true);
  QCOMPARE(form_->CheckBox[2]->isChecked(), false);
  QVERIFY(form_->Edit[0]->isEnabled() && form_->Button[0]->isEnabled());
  // Asks the window for its focus widget, not the application, so the answer holds even if the
  // window has not become active again after the box closed.
  QCOMPARE(form_->focusWidget(), form_->ButtonEKKINISI);
}

void TWindowTest::runGivesTheCommandLineReport_data() {
  QTest::addColumn<bool>("steps");
  QTest::addColumn<bool>("enhanced");
  QTest::addColumn<bool>("basic");
  // The three bits of the mask give all eight combinations: mask 5 is binary 101, so steps and
  // basic are on and enhanced is off.
  for (int mask = 0; mask < 8; ++mask) {
    const bool steps = mask & 1, enhanced = mask & 2, basic = mask & 4;
    const QByteArray tag = QByteArray(steps ? "steps" : "no steps") +
                           (enhanced ? ", enhanced" : ", no enhanced") +
                           (basic ? ", basic" : ", no basic");
    QTest::newRow(tag.constData()) << steps << enhanced << basic;
  }
}

// Runs the same puzzle in the window and in the command line program and wants the same lines from
// both, so no report text is stored here.
void TWindowTest::runGivesTheCommandLineReport() {
  QFETCH(bool, steps);
  QFETCH(bool, enhanced);
  QFETCH(bool, basic);
  SetCellTexts(*form_, CellList(kTwoSolutionsAfterBasic));
  form_->CheckBox[0]->setChecked(steps);
  form_->CheckBox[1]->setChecked(enhanced);
  form_->CheckBox[2]->setChecked(basic);
  QVERIFY(RunToEnd(*form_));

  // The program gets the window's own print limit, or the two could stop printing solutions at
  // different points. Steps are off by default and need a switch to turn them on; the other two
  // are on and need one to turn them off.
  std::vector<std::string> args = {"--max-printed", std::to_string(TForm1::kMaxPrinted)};
  if (steps) args.push_back("--steps");
  if (!enhanced) args.push_back("--no-enhanced");
  if (!basic) args.push_back("--no-basic");
  const TProgramResult program = RunProgram(kProgram, args, kTwoSolutionsAfterBasic + "\n");
  QCOMPARE(program.exitStatus, 0);
  const std::vector<std::string> expected = SplitLines(program.out);
  // Guards against a pass in which both sides are almost empty.
  QVERIFY(expected.size() > 5);
  QCOMPARE(MemoLines(*form_->Memo1), expected);
}

void TWindowTest::runPrintsTenThousandBlocksAndCountsOn() {
  SetCellTexts(*form_, CellList(kOverTheCap));
  QVERIFY(RunToEnd(*form_));
  const std::vector<std::string> lines = MemoLines(*form_->Memo1);
  // Compares with the engine under default options; the lines looked up below then check the limit
  // on its own, without relying on the engine. Of 10576 solutions the first 10000 are printed and
  // the remaining 576 are only counted.
  QCOMPARE(lines, EngineReport(Cells(kOverTheCap), TRunOptions{}));
  auto has = [&lines](const char* text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  QVERIFY(has("ΛΥΣΗ 10000 :"));
  QVERIFY(!has("ΛΥΣΗ 10001 :"));
  QVERIFY(has("ΕΜΦΑΝΙΖΟΝΤΑΙ ΟΙ ΠΡΩΤΕΣ 10000 ΛΥΣΕΙΣ"));
  QVERIFY(has("ΠΛΗΘΟΣ ΛΥΣΕΩΝ : 10576"));
}

void TWindowTest::stopEndsAnEndlessRun_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("button") << false;
  QTest::newRow("Escape") << true;
}

void TWindowTest::stopEndsAnEndlessRun() {
  QFETCH(bool, escape);
  // Text that the run has to clear: further down, the first line must be the start line of the new
  // report.
  form_->Memo1->setPlainText("an earlier report");
  form_->ButtonEKKINISI->click();  // every cell "0": more solutions than anyone can wait for
  QVERIFY(Running(*form_));
  QTRY_COMPARE(RunWorkerThreads(), 1);

  // No input reaches the cells, the preset buttons or the check boxes.
  for (const QLineEdit* cell : form_->Edit) QVERIFY(!cell->isEnabled());
  for (const QPushButton* button : form_->Button) QVERIFY(!button->isEnabled());
  for (const QCheckBox* box : form_->CheckBox) QVERIFY(!box->isEnabled());
  QVERIFY(form_->Memo1->isReadOnly());
  // Real input events, not just the enabled flags: the preset must not fill the cells, the digit
  // must not be typed and the box must not be ticked.
  QTest::mouseClick(form_->Button[13], Qt::LeftButton);
  QTest::keyClicks(form_->Edit[0], "5");
  QTest::mouseClick(form_->CheckBox[0], Qt::LeftButton);
  QCOMPARE(CellTexts(*form_), QStringList(81, "0"));
  QVERIFY(!form_->CheckBox[0]->isChecked());

  // The window answers while the run goes on: timers fire, typing shows, lines and count flow.
  bool fired = false;
  QTimer::singleShot(50, [&fired] { fired = true; });
  QTRY_VERIFY_WITH_TIMEOUT(fired, 2000);
  QTest::keyClicks(form_->MemoPERIGRAFI, "xyz");
  QVERIFY(form_->MemoPERIGRAFI->toPlainText().contains("xyz"));
  // More than 1000 lines must arrive while the run is still going, so the report is shown bit by
  // bit and not at the end.
  QTRY_VERIFY_WITH_TIMEOUT(form_->Memo1->document()->blockCount() > 1000, 10000);
  const QRegularExpression count("^Lyseis: (\\d+)$");
  // Until the title has the expected form, nothing is captured and the conversion gives 0, so the
  // check simply tries again.
  QTRY_VERIFY_WITH_TIMEOUT(count.match(form_->windowTitle()).captured(1).toLongLong() > 0, 5000);
  const QString title = form_->windowTitle();
  // A second, different title shows that the count keeps being refreshed.
  QTRY_VERIFY_WITH_TIMEOUT(form_->windowTitle() != title, 2000);
  // The run must still be going here, or the stop below would prove nothing.
  QVERIFY(Running(*form_));

  QElapsedTimer stopping;
  stopping.start();
  if (escape) {
    // Sent to whichever widget has the focus, so Escape has to work without focus on the start
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  } else {
    QTest::mouseClick(form_->ButtonEKKINISI, Qt::LeftButton);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 5000);  // a hang, not a speed, fails this
  // The time is only logged; the test fails on the 5 second limit above.
  qInfo("stopped %lld ms after the %s", static_cast<long long>(stopping.elapsed()),
        escape ? "key" : "click");

  const std::vector<std::string> lines = MemoLines(*form_->Memo1);
  QVERIFY(lines.size() > 1000);
  QCOMPARE(lines.front(), std::string("ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ"));
  QCOMPARE(lines.back(), std::string("ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ"));
  const auto interrupted = std::find(lines.begin(), lines.end(), "ΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ");
  QVERIFY(interrupted != lines.end());
  // The line before it exists, because the first line was just found to be the start line and so
  // cannot be this one.
  QCOMPARE(*(interrupted - 1), std::string(" "));
  // Once the interruption is reported, no further solution may follow, not even one found before
  // the stop.
  QVERIFY(std::none_of(interrupted, lines.end(),
                       [](const std::string& l) { return l.starts_with("ΛΥΣΗ "); }));

  // The worker thread may finish slightly after the window stops counting as running, so wait for
  // it.
  QTRY_COMPARE(RunWorkerThreads(), 0);
  // Everything is as before the run, and a new run starts and completes.
  QVERIFY(form_->windowTitle().trimmed().isEmpty());
  for (const QLineEdit* cell : form_->Edit) QVERIFY(cell->isEnabled());
  for (const QPushButton* button : form_->Button) QVERIFY(button->isEnabled());
  for (const QCheckBox* box : form_->CheckBox) QVERIFY(box->isEnabled());
  QVERIFY(!form_->Memo1->isReadOnly());
  // A short puzzle that ends by itself shows that nothing of the stop carries over into the next
  // run. The check boxes are still at their defaults, which is why TRunOptions{} fits.
  SetCellTexts(*form_, CellList(kOneCellEmptied));
  QVERIFY(RunToEnd(*form_));
  QCOMPARE(MemoLines(*form_->Memo1), EngineReport(Cells(kOneCellEmptied), TRunOptions{}));
}

// The same button starts and stops, and a click counts on release. A press meant as a stop could
// therefore become a start if the run ended in between; the release must do nothing then.
void TWindowTest::pressToStopARunThatEndsStartsNothing() {
  SetCellTexts(*form_, CellList(kOneCellEmptied));
  form_->ButtonEKKINISI->click();
  QVERIFY(Running(*form_));
  // Pressed as DIAKOPI, released after the run has ended by itself.
  QTest::mousePress(form_->ButtonEKKINISI, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
  // Taken before the release, so that a run started by it would show as a changed memo.
  const std::vector<std::string> report = MemoLines(*form_->Memo1);
  QTest::mouseRelease(form_->ButtonEKKINISI, Qt::LeftButton);
  QVERIFY(!Running(*form_));
  QCOMPARE(MemoLines(*form_->Memo1), report);
  QCOMPARE(report, EngineReport(Cells(kOneCellEmptied), TRunOptions{}));
  // The next click starts a run as usual.
  form_->ButtonEKKINISI->click();
  QVERIFY(Running(*form_));
  // Let the run end so that none is under way when the test finishes.
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
}

// The cells are left at "0", which makes the run practically endless, so it cannot finish by
// itself in time.
void TWindowTest::closingDuringARunEndsItAtOnce() {
  form_->ButtonEKKINISI->click();
  // Wait until lines are flowing, so that the close falls in the middle of the run.
  QTRY_VERIFY_WITH_TIMEOUT(form_->Memo1->document()->blockCount() > 1000, 10000);
  QElapsedTimer closing;
  closing.start();
  form_->close();
  // Destroying the window is part of the measured time, and form_ is empty from here on.
  form_.reset();
  qInfo("closed %lld ms after the request", static_cast<long long>(closing.elapsed()));
  QVERIFY(closing.elapsed() < 5000);
}

// Supplies main with a QApplication, which the widgets need, and runs the slots of the class.
QTEST_MAIN(TWindowTest)
#include "window_test.moc"
