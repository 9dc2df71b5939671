// Puzzles in and out of the window: pasted, dropped, read from a file and copied, by key and by
// context menu, and refused while a run lasts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "tests/support/puzzles.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

// As many sites and solvers print a puzzle.
const char* const kRuledGrid = R"(+-------+-------+-------+
| 5 3 . | . 7 . | . . . |
| 6 . . | 1 9 5 | . . . |
| . 9 8 | . . . | . 6 . |
+-------+-------+-------+
| 8 . . | . 6 . | . . 3 |
| 4 . . | 8 . 3 | . . 1 |
| 7 . . | . 2 . | . . 6 |
+-------+-------+-------+
| . 6 . | . . . | 2 8 . |
| . . . | 4 1 9 | . . 5 |
| . . . | . 8 . | . 7 9 |
+-------+-------+-------+
)";
// The cells of kRuledGrid row by row, without rules, bars and blanks. The two must be changed
// together, and the first cell must stay "5", since the drop test waits for that text.
const std::string kRuledPuzzle =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

// The closing paragraph of a refusal. The tests compare the whole text of the message box, so each
// character counts.
const QString kForms =
    "A puzzle is written row by row: 81 digits, '0', '.', '*', '_' or 'x' for an empty cell, on "
    "one line or on several (9 rows, or 13 lines with the rules between the blocks, under a "
    "title if you like), with blanks, the separators | - + and box-drawing lines anywhere "
    "between them; or the 81 texts of the cells on one line, separated by commas.";

// Each row ends in a line break, the last one too, so a row takes 10 characters. The "8 rows" case
// relies on that when it cuts after 8 * 10. The puzzle needs its full 81 characters, as substr
// throws when a row starts beyond the end.
QString Rows(std::string_view puzzle) {
  QString rows;
  for (std::size_t row = 0; row < 9; ++row) {
    rows += QString::fromLatin1(puzzle.substr(9 * row, 9)) + "\n";
  }
  return rows;
}

// Texts no run takes but which a copy must keep.
// Should the window open the pipe, a writer comes and goes at once: the open returns, and the
// window finds no puzzle, where it would otherwise wait for good.
class TPipeWriter {
 public:
  // The lambda keeps its own encoded copy of the path, so the thread does not depend on the
  // caller's string. It does use this, which is why the object can be neither copied nor moved.
  explicit TPipeWriter(const QString& pipe)
      : thread_([this, path = QFile::encodeName(pipe)] {
          while (!done_.load()) {
            // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it open
            // for reading. The thread therefore never hangs here and gets back to looking at
            // done_.
            const int fd = open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // Closing straight away without writing lets a reader that was waiting in its open go
            // on and meet the end of the input.
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~TPipeWriter() {
    // The flag has to be set before the join, or the loop would never end and the join would wait
    // for good.
    done_.store(true);
    thread_.join();
  }
  TPipeWriter(const TPipeWriter&) = delete;
  TPipeWriter& operator=(const TPipeWriter&) = delete;

 private:
  // Declared before thread_, because members are initialised in this order and the thread reads
  // the flag as soon as it starts.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

QStringList Scribbles() {
  // The changed cells hold a leading blank, letters, nothing, a non-ASCII letter with quotes, and
  // two digits. None holds a comma or a line break and the first does not start with '#', so the
  // comma form can carry all 81 and the same list serves as input and as expected result.
  QStringList texts = CellList(kTwoSolutions);
  texts[0] = " 7";
  texts[1] = "abc";
  texts[40] = "";
  texts[79] = QString::fromUtf8("α'\"");
  texts[80] = "12";
  return texts;
}

QMenu* OpenPopup() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A context menu's entries as it shows them: the text, and the key after a tab.
QStringList EntryTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    QString text = action->text();
    // Qt's standard entries carry their key in the text already, as in "&Paste\tCtrl+V", while the
    // window's actions keep it as a shortcut. Adding it here gives both the same form: "Paste
    // puzzle" becomes "Paste puzzle\tCtrl+Shift+V". Greyed entries are listed as well.
    if (!text.contains(u'\t') && !action->shortcut().isEmpty()) {
      text += u'\t' + action->shortcut().toString();
    }
    texts << text;
  }
  return texts;
}

// The window's own entries that can be chosen now.
QStringList EnabledEntries(const QWidget& window) {
  // The texts come in the order of the window's actions and without their keys, so the tests that
  // compare the list fix that order too.
  QStringList texts;
  for (const QAction* action : window.actions()) {
    if (action->isEnabled()) texts << action->text();
  }
  return texts;
}

}  // namespace

// The tests for paste, drop and file share a pattern: Prepare brings the window into a known
// state, the puzzle arrives by one route, and ExpectOnlyCells is given either the new cells or,
// after a refusal, the scribbled ones. Its other checks are the same in both cases, so a side
// effect on the report, the options or the focus fails either way.
class TPuzzleInOutTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  void pasteFillsEveryCellAndNothingElse_data();
  void pasteFillsEveryCellAndNothingElse();
  void pasteRefusesWhatHoldsNoPuzzle_data();
  void pasteRefusesWhatHoldsNoPuzzle();
  void copyThenPasteGivesTheCellsBack_data();
  void copyThenPasteGivesTheCellsBack();
  void copyRefusesTextsTheCommaFormCannotCarry_data();
  void copyRefusesTextsTheCommaFormCannotCarry();
  void keysWorkWhereverTheFocusIs_data();
  void keysWorkWhereverTheFocusIs();
  void ctrlVInACellStaysOrdinaryPasting();
  void cellMenuKeepsItsEntriesAndGainsTheTwo();
  void dropLoadsTextOrFileAnywhere_data();
  void dropLoadsTextOrFileAnywhere();
  void dropOrFileRefused_data();
  void dropOrFileRefused();
  void whileARunLastsCellsTakeNoPuzzle();

 private:
  // A state that no refused puzzle may change: scribbled cells, a report, options and focus.
  void Prepare();
  void ExpectOnlyCells(const QStringList& cells);
  QString Title() const { return QStringLiteral("window_puzzle_io_test"); }
  void SetUp() override;

  // One folder serves the whole suite, so files made for one row are still there for the next. A
  // row that needs a missing file or a fresh pipe must use a name that no other row creates.
  QTemporaryDir dir_;
};

void TPuzzleInOutTest::SetUp() {
  // The clipboard belongs to the application and not to the form, so a text from an earlier test
  // would outlast a new window.
  QGuiApplication::clipboard()->clear();
}

void TPuzzleInOutTest::Prepare() {
  SetCellTexts(*form_, Scribbles());
  form_->Memo1->setPlainText("an earlier report\n\nstill here");
  form_->CheckBox[0]->setChecked(true);
  form_->CheckBox[2]->setChecked(false);
  // Cell 40 is one that Scribbles leaves empty. The keys are sent from this box, and
  // ExpectOnlyCells expects the focus to be here still at the end.
  form_->Edit[40]->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), form_->Edit[40]);
}

void TPuzzleInOutTest::ExpectOnlyCells(const QStringList& cells) {
  QCOMPARE(CellTexts(*form_), cells);
  QCOMPARE(form_->Memo1->toPlainText(), QString("an earlier report\n\nstill here"));
  QCOMPARE(form_->CheckBox[0]->isChecked(), true);
  // Prepare leaves this box alone, so it is expected in the state the window gives it. The other
  // two were set explicitly.
  QCOMPARE(form_->CheckBox[1]->isChecked(), true);
  QCOMPARE(form_->CheckBox[2]->isChecked(), false);
  QVERIFY(!Running(*form_));
  // The form's own focusWidget is asked, not the application's: it names the child that holds the
  // focus within the window even when the window is not active, as may be the case after a message
  // box has closed.
  QCOMPARE(form_->focusWidget(), form_->Edit[40]);
}

void TPuzzleInOutTest::pasteFillsEveryCellAndNothingElse_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QStringList>("cells");
  const QStringList ruled = CellList(kRuledPuzzle);
  QTest::newRow("81 digits") << QString::fromLatin1(kSolved) << CellList(kSolved);
  QTest::newRow("81 characters, dots")
      << QString::fromStdString(kRowOneEmptied) << CellList(kRowOneEmptied);
  QTest::newRow("9 rows") << Rows(kTwoSolutions) << CellList(kTwoSolutions);
  QTest::newRow("13 lines, rules and bars") << QString(kRuledGrid) << ruled;
  // Each line break becomes CR LF and two blanks, so every line but the first is indented and the
  // text ends in a line of blanks only.
  QTest::newRow("13 lines, CR LF, indented")
      << QString(kRuledGrid).replace("\n", "\r\n  ") << ruled;
  // Without the line breaks the rules run straight into the bars of the next row, so only the
  // count of 81 cells can tell where the rows are.
  QTest::newRow("one line with blanks and bars") << QString(kRuledGrid).remove(u'\n') << ruled;
  QTest::newRow("comma form, texts as they stand") << Scribbles().join(u',') << Scribbles();
  // The replacements do not disturb one another, since no character put in is one that a later
  // step looks for.
  QTest::newRow("a title and a box-drawn grid, stars for empty cells")
      << "Sudoku of the day\n" + QString(kRuledGrid)
                                     .replace(u'.', u'*')
                                     .replace(u'|', QChar(0x2502))
                                     .replace(u'-', QChar(0x2500))
                                     .replace(u'+', QChar(0x253C))
      << ruled;
  // Just the first puzzle is loaded. The ruled grid after it must be ignored, not counted as cells
  // too many.
  QTest::newRow("first of two puzzles, after a comment")
      << "# two\n" + QString::fromStdString(kRowOneEmptied) + "\n" + QString(kRuledGrid)
      << CellList(kRowOneEmptied);
}

void TPuzzleInOutTest::pasteFillsEveryCellAndNothingElse() {
  QFETCH(QString, clipboard);
  QFETCH(QStringList, cells);
  Prepare();
  // In the comma row the clipboard holds just what Prepare wrote into the cells. This text makes
  // one cell differ, so that a paste that did nothing would fail there as well.
  form_->Edit[40]->setText("typed");
  QGuiApplication::clipboard()->setText(clipboard);
  const auto boxes = AnswerMessageBoxes([] {
    // The key goes to the focused cell box and not to the form, so the shortcut has to get past
    // the box's own handling of keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V,
                    Qt::ControlModifier | Qt::ShiftModifier);
  });
  QCOMPARE(boxes.size(), std::size_t{0});
  ExpectOnlyCells(cells);
  QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TPuzzleInOutTest::pasteRefusesWhatHoldsNoPuzzle_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("found");
  const QString digits = QString::fromLatin1(kSolved);
  QTest::newRow("empty") << QString() << "no text at all";
  QTest::newRow("blanks") << " \n\t\n"
                          << "no cells, expected 81";
  QTest::newRow("80 cells") << digits.left(80) << "80 cells, expected 81";
  QTest::newRow("82 cells") << digits + "1"
                            << "82 cells by the end of line 1, expected 81";
  // Eight rows of nine digits and a line break are 80 characters, which hold 72 cells.
  QTest::newRow("8 rows") << Rows(kSolved).left(8 * 10) << "72 cells, expected 81";
  const QString neither =
      " is neither a digit, a mark for an empty cell (. * _ x), a blank nor a separator (| - + or "
      "a box-drawing line)";
  // Index 40 counts from 0 and the message from 1, hence character 41. The letter must not be 'x',
  // which marks an empty cell.
  QTest::newRow("a letter among the digits")
      << QString(digits).replace(40, 1, "y") << "line 1, character 41: 'y'" + neither;
  // Eighty texts are joined by 79 commas. The message speaks of texts and not of cells, as the
  // line is taken for the comma form.
  QTest::newRow("80 texts") << QStringList(80, "1").join(u',')
                            << "line 1: 80 texts separated by commas, expected 81";
  QTest::newRow("a web address") << "https://example.org/sudoku?id=7"
                                 << "line 1, character 1: 'h'" + neither;
  QTest::newRow("a sentence") << "hello world, this is no puzzle"
                              << "line 1: a line of 6 words, not a puzzle";
  // 10 << 20 is 10485760 characters of one byte each, ten times the limit of 1 << 20. The size is
  // reported, not the number of cells.
  QTest::newRow("a huge text") << QString(10 << 20, u'1')
                               << "10485760 bytes of text, more than the 1048576 that a puzzle "
                                  "may take";
}

void TPuzzleInOutTest::pasteRefusesWhatHoldsNoPuzzle() {
  QFETCH(QString, clipboard);
  QFETCH(QString, found);
  Prepare();
  QGuiApplication::clipboard()->setText(clipboard);
  const auto boxes = AnswerMessageBoxes([] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V,
                    Qt::ControlModifier | Qt::ShiftModifier);
  });
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, "No puzzle in the clipboard: " + found + ".\n\n" + kForms);
  QCOMPARE(boxes[0].title, Title());
  QCOMPARE(boxes[0].icon, QMessageBox::Warning);
  ExpectOnlyCells(Scribbles());
}

void TPuzzleInOutTest::copyThenPasteGivesTheCellsBack_data() {
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<QString>("copied");
  QTest::addColumn<QStringList>("pasted");
  // An empty cell is copied as '0', even though the puzzle constant writes it as a dot.
  const QString twoSolutions = QString::fromStdString(kTwoSolutions).replace(u'.', u'0');
  QTest::newRow("digits") << CellList(kTwoSolutions) << twoSolutions << CellList(kTwoSolutions);
  // Every text a value: the digits, as a run reads them.
  QStringList forms = CellList(kTwoSolutions);
  // These replace the texts of cells 0 to 3, where kTwoSolutions has 5, 3, 4 and 6, and below of
  // cell 32, which is empty there. The values are thus unchanged and the copy is the plain digits.
  // Pasting gives back the values, not the way they were written.
  forms[0] = " 5";
  forms[1] = "+3";
  forms[2] = "$4";
  forms[3] = "0x6";
  forms[32] = "-0";
  QTest::newRow("values in other forms") << forms << twoSolutions << CellList(kTwoSolutions);
  // A text that is not a value: every text as it stands, so that nothing typed is lost.
  QTest::newRow("texts") << Scribbles() << Scribbles().join(u',') << Scribbles();
  // A blank is not read as an empty cell: the copy takes the comma form, and pasting brings back "
  // " and not "0".
  QStringList blank(81, " ");
  QTest::newRow("all blank") << blank << blank.join(u',') << blank;
}

void TPuzzleInOutTest::copyThenPasteGivesTheCellsBack() {
  QFETCH(QStringList, cells);
  QFETCH(QString, copied);
  QFETCH(QStringList, pasted);
  SetCellTexts(*form_, cells);
  QVERIFY(AnswerMessageBoxes([this] { form_->CopyPuzzle(); }).empty());
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
  QCOMPARE(CellTexts(*form_), cells);  // copying changes nothing
  // Other texts go in before the paste. Otherwise the cells would still hold what was copied, and
  // a paste without effect would pass.
  SetCellTexts(*form_, QStringList(81, "9"));
  QVERIFY(AnswerMessageBoxes([this] { form_->PastePuzzle(); }).empty());
  QCOMPARE(CellTexts(*form_), pasted);
}

void TPuzzleInOutTest::copyRefusesTextsTheCommaFormCannotCarry_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  // The index counts from 0: 12 is 9 + 3, so row 2, column 4, and the box is named Edit13.
  QTest::newRow("comma") << 12 << "1,2"
                         << "Nothing was copied: the cell in row 2, column 4 (Edit13) holds a "
                            "comma, which the 81 texts separated by commas cannot carry.";
  QTest::newRow("line break") << 80 << "7\n"
                              << "Nothing was copied: the cell in row 9, column 9 (Edit81) holds "
                                 "a line break, which the 81 texts separated by commas cannot "
                                 "carry.";
  // The '#' matters in the first cell because there it would begin the joined line, and a line
  // that begins so is skipped as a comment on pasting.
  QTest::newRow("comment") << 0 << "#1"
                           << "Nothing was copied: the cell in row 1, column 1 (Edit1) starts "
                              "with '#', which would make the line a comment.";
  // The long text has 1048576 bytes. The 80 other cells add one byte each for their "0" and the 80
  // commas one each, which makes 1048736.
  QTest::newRow("over 1 MiB") << 5 << QString(1 << 20, u'x')
                              << "Nothing was copied: the cells hold 1048736 bytes of text, more "
                                 "than the 1048576 that a puzzle may take.";
}

void TPuzzleInOutTest::copyRefusesTextsTheCommaFormCannotCarry() {
  QFETCH(int, cell);
  QFETCH(QString, text);
  QFETCH(QString, message);
  form_->Edit[static_cast<std::size_t>(cell)]->setText(text);
  // A QLineEdit cuts what exceeds its maximum length, 32767 by default. This makes sure that the
  // box really holds the long text, and the line break, before the copy is judged.
  QCOMPARE(form_->Edit[static_cast<std::size_t>(cell)]->text(), text);
  // A known text shows afterwards that a refused copy left the clipboard as it was, neither
  // emptied nor partly written.
  QGuiApplication::clipboard()->setText("before");
  const auto boxes = AnswerMessageBoxes([this] { form_->CopyPuzzle(); });
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, message);
  QCOMPARE(boxes[0].icon, QMessageBox::Warning);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
}

void TPuzzleInOutTest::keysWorkWhereverTheFocusIs_data() {
  QTest::addColumn<QString>("focus");
  // These are object names, which count from 1: Edit41 is form_->Edit[40]. The list covers cell
  // boxes, both kinds of memo, a preset button, the run button and a check box.
  for (const char* name :
       {"Edit41", "Edit1", "MemoPERIGRAFI", "Memo1", "Button14", "ButtonEKKINISI", "CheckBox1"}) {
    QTest::newRow(name) << name;
  }
}

// Ctrl+Shift+C and Ctrl+Shift+V reach the window from every kind of control: neither the text
// boxes nor the buttons take them for themselves.
void TPuzzleInOutTest::keysWorkWhereverTheFocusIs() {
  QFETCH(QString, focus);
  auto* control = form_->findChild<QWidget*>(focus);
  control->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), control);
  SetCellTexts(*form_, CellList(kTwoSolutions));
  QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString::fromStdString(kTwoSolutions).replace(u'.', u'0'));

  // The clipboard gets a different puzzle from the one just copied, so that the cells must change
  // for the paste to pass.
  QGuiApplication::clipboard()->setText(QString(kRuledGrid));
  QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(CellTexts(*form_), CellList(kRuledPuzzle));
  QCOMPARE(QApplication::focusWidget(), control);
  // Fifteen line breaks are the description's own text. Had the memo taken the paste as ordinary
  // text, the 13 lines of the grid would have raised the count.
  QCOMPARE(form_->MemoPERIGRAFI->toPlainText().count(u'\n'), 15);  // nothing typed anywhere
  QCOMPARE(form_->Memo1->toPlainText(), QString());
}

void TPuzzleInOutTest::ctrlVInACellStaysOrdinaryPasting() {
  QLineEdit* cell = form_->Edit[20];
  cell->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), cell);
  // With the "0" selected, the paste replaces it. Without this the cell would hold the old digit
  // beside the 81 pasted ones.
  cell->selectAll();
  QGuiApplication::clipboard()->setText(QString::fromLatin1(kSolved));
  QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
  // The clipboard holds a complete puzzle, yet plain Ctrl+V must put all of it into the one cell
  // and leave the other 80 at their initial "0".
  QStringList expected(81, "0");
  expected[20] = QString::fromLatin1(kSolved);
  QCOMPARE(CellTexts(*form_), expected);
}

// The cell box's own entries stay, and the window's two come after them; the report box gains
// the save entry.
void TPuzzleInOutTest::cellMenuKeepsItsEntriesAndGainsTheTwo() {
  struct TMenuSeen {
    QStringList entries;
    QStringList standard;
  };
  // Opens the context menu of a box as a right click does, reads it and picks an entry.
  auto openMenu = [](QWidget* receiver, const std::function<QMenu*()>& standard,
                     const QString& pick) {
    TMenuSeen seen;
    // The caller owns the menu that createStandardContextMenu returns. It is read before the event
    // is sent, so that Qt's own entries can be compared with those shown, without fixing their
    // wording here.
    std::unique_ptr<QMenu> plain(standard());
    seen.standard = EntryTexts(*plain);
    QTimer read;
    read.setSingleShot(true);
    // The timer has to be set before the event goes out, as it can fire only while sendEvent is
    // inside the menu's event loop. If no menu opens there, the timer dies with this function and
    // the entries stay empty, which the comparison then reports.
    QObject::connect(&read, &QTimer::timeout, [&] {
      QMenu* menu = OpenPopup();
      if (menu == nullptr) return;
      seen.entries = EntryTexts(*menu);
      menu->close();
      for (QAction* action : menu->actions()) {
        // The action's text is compared as it stands, without the tab and key that EntryTexts adds
        // to the window's entries, so the caller passes "Paste puzzle" alone.
        if (action->text() == pick) action->trigger();
      }
    });
    read.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            receiver->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(receiver, &event);
    return seen;
  };

  SetCellTexts(*form_, CellList(kHundreds));
  QGuiApplication::clipboard()->setText(QString(kRuledGrid));
  QLineEdit* cell = form_->Edit[30];
  const TMenuSeen cellMenu = openMenu(
      cell, [cell] { return cell->createStandardContextMenu(); }, "Paste puzzle");
  QVERIFY(cellMenu.standard.contains("&Paste\tCtrl+V"));
  // The undo entry is expected although no puzzle has been loaded yet: it is greyed, not left out.
  // The order is part of the check.
  const QStringList gained = {"Paste puzzle\tCtrl+Shift+V", "Copy puzzle\tCtrl+Shift+C",
                              "Open puzzle\u2026\tCtrl+O", "Undo puzzle load\tCtrl+Alt+Z"};
  QCOMPARE(cellMenu.entries, cellMenu.standard + gained);
  // This shows that the entry picked from the menu really acts: the cells now hold the puzzle from
  // the clipboard in place of kHundreds.
  QCOMPARE(CellTexts(*form_), CellList(kRuledPuzzle));

  QPlainTextEdit* memo = form_->Memo1;
  memo->setPlainText("a report");
  const TMenuSeen memoMenu = openMenu(
      memo->viewport(), [memo] { return memo->createStandardContextMenu(); }, "");
  QVERIFY(memoMenu.standard.contains("Select All\tCtrl+A"));
  const QStringList save = {"Save report\u2026\tCtrl+S"};
  QCOMPARE(memoMenu.entries, memoMenu.standard + save);
}

void TPuzzleInOutTest::dropLoadsTextOrFileAnywhere_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("asFile");
  // The targets include boxes that accept dropped text by themselves, a button that loads no
  // preset and a plain label. Each is tried with text and with a file.
  for (const char* target : {"Edit1", "Edit81", "Memo1", "MemoPERIGRAFI", "Button19", "Label1"}) {
    QTest::newRow(QByteArray(target).append(", text").constData()) << target << false;
    QTest::newRow(QByteArray(target).append(", file").constData()) << target << true;
  }
}

void TPuzzleInOutTest::dropLoadsTextOrFileAnywhere() {
  QFETCH(QString, target);
  QFETCH(bool, asFile);
  Prepare();
  QMimeData data;
  if (asFile) {
    const QString path = dir_.filePath("puzzle.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kRuledGrid);
    // Closing writes out what is still buffered, so that the window finds the whole grid when it
    // reads the file.
    file.close();
    data.setUrls({QUrl::fromLocalFile(path)});
    // A drop can carry both a file and a text. This text is no puzzle, so the test passes only if
    // the file is preferred.
    data.setText("not this, the file");
  } else {
    data.setText(kRuledGrid);
  }
  QWidget* control = form_->findChild<QWidget*>(target);
  QVERIFY(DropOnto(*control, data));
  // The drop may be accepted before the puzzle is loaded, so the test waits until the first cell
  // turns from " 7" to "5". Only then are the other cells and the rest of the window compared.
  QTRY_COMPARE(CellTexts(*form_).first(), QString("5"));
  ExpectOnlyCells(CellList(kRuledPuzzle));
}

void TPuzzleInOutTest::dropOrFileRefused_data() {
  QTest::addColumn<QString>("name");  // of a file in the test's folder, or a path from /
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");  // %1: the file's path
  QTest::newRow("no such file") << "missing.txt" << QByteArray()
                                << "'%1' cannot be read: No such file or directory.";
  // The name "." gives the test's folder itself, and the message shows the path with the dot still
  // at its end.
  QTest::newRow("a folder") << "." << QByteArray()
                            << "'%1' cannot be read: it is a folder, not a regular file.";
  // One byte more than the limit of 1048576. The digits are far too many for a puzzle, but the
  // size must be refused before they are counted.
  QTest::newRow("over 1 MiB") << "big.txt" << QByteArray((1 << 20) + 1, '1')
                              << "'%1' holds more than the 1048576 bytes that a puzzle may take.";
  QTest::newRow("a device without end")
      << "/dev/zero" << QByteArray() << "'%1' cannot be read: it is a device, not a regular file.";
  // Opened, a pipe without a writer would hold the window for good.
  QTest::newRow("a named pipe") << "pipe" << QByteArray()
                                << "'%1' cannot be read: it is a named pipe, not a regular file.";
  QTest::newRow("a link to a named pipe")
      << "link" << QByteArray() << "'%1' cannot be read: it is a named pipe, not a regular file.";
  // Characters are counted with the blanks: 5, 3 and the dot are at 1, 3 and 5, so 'y' is at 7.
  QTest::newRow("no puzzle") << "letters.txt" << QByteArray("5 3 . y\n")
                             << "No puzzle in '%1': line 1, character 7: 'y' is neither a "
                                "digit, a mark for an empty cell (. * _ x), a blank nor a "
                                "separator (| - + or a box-drawing line).\n\n" +
                                    kForms;
}

// A dropped file and the command line's file take the same way: a file that cannot be read, is
// too long or holds no puzzle is named in a message box, and nothing changes.
void TPuzzleInOutTest::dropOrFileRefused() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  const QString path = name.startsWith(u'/') ? name : QDir(dir_.path()).absoluteFilePath(name);
  // A row without content creates no file, which is what keeps missing.txt missing and leaves the
  // folder and the device alone. The file is closed at the end of this block, before the window
  // reads it.
  if (!content.isEmpty()) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  const QString expected = message.arg(path);
  // Just the pipe rows need a writer. It is declared at this level so that it lives through both
  // the load and the drop below.
  std::optional<TPipeWriter> writer;
  if (name == "pipe" || name == "link") {
    // The link row needs a second name for its pipe, since the one called "pipe" is still there
    // from the row before and mkfifo fails on an existing path.
    const QString pipe =
        name == "pipe" ? path : QDir(dir_.path()).absoluteFilePath("pipe the link names");
    QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    if (name == "link") QVERIFY(QFile::link(pipe, path));
    // TPipeWriter can be neither copied nor moved, so it is built in place inside the optional.
    // The pipe must exist by now, or the writer would find nothing to open.
    writer.emplace(pipe);
  }

  Prepare();
  std::vector<TMessageSeen> boxes = AnswerMessageBoxes([&] { form_->LoadPuzzleFile(path); });
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, expected);
  ExpectOnlyCells(Scribbles());

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  // The drop itself is accepted, as a file is on offer, and the refusal follows in a message box.
  // During a run it is the drop that is turned down, and no box comes.
  boxes = AnswerMessageBoxes([&] { QVERIFY(DropOnto(*form_->Edit[3], data)); }, 100);
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, expected);
  ExpectOnlyCells(Scribbles());
}

// While a run lasts the cells are locked: a paste or a drop is refused without a word, as a
// click on a preset button is; copying still works, and the save is not offered.
void TPuzzleInOutTest::whileARunLastsCellsTakeNoPuzzle() {
  QGuiApplication::clipboard()->setText(QString(kRuledGrid));
  form_->ButtonEKKINISI->click();  // every cell "0": a search without end
  QVERIFY(Running(*form_));
  QMimeData data;
  data.setText(kRuledGrid);
  // All the attempts are made inside one call, so that a message box from any one of them would be
  // collected and break the count of zero.
  const auto boxes = AnswerMessageBoxes(
      [this, &data] {
        QTest::keyClick(form_.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        form_->PastePuzzle();
        QVERIFY(!DropOnto(*form_->Edit[0], data));
        QVERIFY(!DropOnto(*form_->Memo1, data));
        // Without a run a device brings up a message box, as the /dev/zero row shows. Here the
        // load has to give up before it gets that far.
        QVERIFY(!form_->LoadPuzzleFile("/dev/null"));
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form_->SaveReport(dir_.filePath("during.txt"), TReportEncoding::Utf8));
      },
      100);
  QCOMPARE(boxes.size(), std::size_t{0});
  QVERIFY(QApplication::activeModalWidget() == nullptr);  // no save dialog either
  // The context menus show the two entries greyed, and copying still offered.
  QCOMPARE(EnabledEntries(*form_), QStringList{"Copy puzzle"});
  QCOMPARE(CellTexts(*form_), QStringList(81, "0"));
  // A refused save must not leave even an empty file behind.
  QVERIFY(!QFile::exists(dir_.filePath("during.txt")));

  QTest::keyClick(form_.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  // Copying reads the locked cells and gives 81 zeros. The check after it makes sure that this did
  // not end the run.
  QCOMPARE(QGuiApplication::clipboard()->text(), QString(81, u'0'));
  QVERIFY(Running(*form_));

  form_->ButtonEKKINISI->click();
  // The second click only asks for the stop; the run ends a little later, so the test waits for up
  // to ten seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
  // The undo entry is still greyed, since none of the attempts loaded a puzzle. The save is
  // offered again because the stopped run has left a report in the box.
  QCOMPARE(EnabledEntries(*form_),
           (QStringList{"Paste puzzle", "Copy puzzle", "Open puzzle\u2026", "Save report\u2026"}));
  // After the stop the report is saved as the box shows it, and the cells take puzzles again.
  QVERIFY(form_->SaveReport(dir_.filePath("stopped.txt"), TReportEncoding::Utf8));
  QFile saved(dir_.filePath("stopped.txt"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  // The file is the text of the box in UTF-8 with one line break added at the end, which
  // toPlainText does not give.
  QCOMPARE(saved.readAll(), form_->Memo1->toPlainText().toUtf8() + "\n");
  QGuiApplication::clipboard()->setText(QString(kRuledGrid));
  // The same clipboard text that was refused during the run is now accepted, which shows that the
  // lock on the cells went with the run.
  QVERIFY(AnswerMessageBoxes([this] { form_->PastePuzzle(); }).empty());
  QCOMPARE(CellTexts(*form_), CellList(kRuledPuzzle));
}

QTEST_MAIN(TPuzzleInOutTest)
#include "window_puzzle_io_test.moc"
