// The window's gestures beyond its controls: a puzzle opened from a file (the dialog, Ctrl+O, the
// cell menu) or read from the standard input, the undo of a whole-grid load, and the save, greyed
// while there is no report, whose dialog offers the encoding chosen last.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "tests/support/puzzles.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

const QString kForms =
    "A puzzle is written row by row: 81 digits, '0', '.', '*', '_' or 'x' for an empty cell, on "
    "one line or on several (9 rows, or 13 lines with the rules between the blocks, under a "
    "title if you like), with blanks, the separators | - + and box-drawing lines anywhere "
    "between them; or the 81 texts of the cells on one line, separated by commas.";

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The window's own entry of that text, in the cell boxes' context menu and for its key.
QAction* Entry(const QWidget& window, const QString& text) {
  for (QAction* action : window.actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// What the open dialog showed, once it has been answered.
struct TDialogSeen {
  bool shown = false;
  QStringList filters;
  QString folder;
};

// Chooses the file in a file dialog. Once its name box has the focus, selectFile leaves the box
// as it is; the path then goes into the box, as if typed.
void ChooseFile(QFileDialog& dialog, const QString& path) {
  dialog.selectFile(path);
  if (dialog.selectedFiles() == QStringList{path}) return;
  if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) name->setText(path);
}

// Does the action, answering the open dialog it brings up with the file (none: cancels it).
TDialogSeen AnswerOpenDialog(const std::function<void()>& action, const QString& path) {
  TDialogSeen seen;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (!seen.shown) seen = {true, dialog->nameFilters(), dialog->directory().absolutePath()};
    QCOMPARE(dialog->objectName(), QString("OpenPuzzleDialog"));
    if (path.isEmpty()) {
      answer.stop();
      dialog->reject();
      return;
    }
    ChooseFile(*dialog, path);
    static_cast<QDialog*>(dialog)->accept();  // the timer comes again if the dialog stays
  });
  answer.start();
  action();
  return seen;
}

// Standard input taken from a file for the lifetime of the object.
class TStandardInput {
 public:
  explicit TStandardInput(const QString& path)
      : saved_(dup(STDIN_FILENO)), fd_(open(path.toLocal8Bit().constData(), O_RDONLY)) {
    if (fd_ >= 0) dup2(fd_, STDIN_FILENO);
  }
  ~TStandardInput() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
    if (fd_ >= 0) close(fd_);
  }
  TStandardInput(const TStandardInput&) = delete;
  TStandardInput& operator=(const TStandardInput&) = delete;

 private:
  int saved_;
  int fd_;
};

}  // namespace

class TGesturesTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  void openLoadsTheFirstPuzzleOfTheFileChosen_data();
  void openLoadsTheFirstPuzzleOfTheFileChosen();
  void openRefusesAsADropDoes();
  void openIsGreyedWhileARunLasts();
  void standardInput_data();
  void standardInput();
  void undoGivesBackTheTextsBeforeALoad_data();
  void undoGivesBackTheTextsBeforeALoad();
  void undoIsOneStepAndOnlyForLoads();
  void undoIsGreyedWhileARunLasts();
  void saveIsGreyedWhileTheReportBoxIsEmpty();
  void saveDialogOffersTheEncodingChosenLast();

 private:
  QTemporaryDir dir_;
};

void TGesturesTest::openLoadsTheFirstPuzzleOfTheFileChosen_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Ctrl+O in a cell") << "key";
  QTest::newRow("cell menu") << "menu";
}

void TGesturesTest::openLoadsTheFirstPuzzleOfTheFileChosen() {
  QFETCH(QString, how);
  const QString path = dir_.filePath("two.sdk");
  Write(path, "# two puzzles\n" + QByteArray::fromStdString(kRowOneEmptied) + "\n" +
                  QByteArray(kSolved.data(), static_cast<qsizetype>(kSolved.size())) + "\n");
  form_->Memo1->setPlainText("an earlier report");
  QLineEdit* cell = form_->Edit[40];
  cell->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), cell);
  QAction* entry = Entry(*form_, "Open puzzle\u2026");
  QVERIFY(entry != nullptr);
  QCOMPARE(entry->shortcut().toString(), QString("Ctrl+O"));
  const auto open = [how, cell, entry] {
    if (how == "key") {
      QTest::keyClick(cell, Qt::Key_O, Qt::ControlModifier);
    } else {
      entry->trigger();  // as the cell's menu does
    }
  };
  const TDialogSeen seen = AnswerOpenDialog(open, path);
  QVERIFY(seen.shown);
  QCOMPARE(seen.filters, (QStringList{"Puzzles (*.txt *.sdk *.sudoku)", "All files (*)"}));
  QCOMPARE(CellTexts(*form_), CellList(kRowOneEmptied));
  QCOMPARE(form_->Memo1->toPlainText(), QString("an earlier report"));
  // The focus goes back to the cell as the window is active again (offscreen, nothing activates
  // it after the dialog).
  QCOMPARE(form_->focusWidget(), cell);

  // The next dialog starts in the folder of the last file; cancelling it changes nothing.
  SetCellTexts(*form_, CellList(kTwoSolutions));
  const TDialogSeen again = AnswerOpenDialog([this] { form_->OpenPuzzle(); }, QString());
  QVERIFY(again.shown);
  QCOMPARE(again.folder, QDir(dir_.path()).absolutePath());
  QCOMPARE(CellTexts(*form_), CellList(kTwoSolutions));
}

// The same reader and the same messages as a dropped file or `sudoku FILE`.
void TGesturesTest::openRefusesAsADropDoes() {
  const QString path = dir_.filePath("letters.txt");
  Write(path, "5 3 . ?\n");
  SetCellTexts(*form_, CellList(kTwoSolutions));
  std::vector<TMessageSeen> boxes;
  const TDialogSeen seen = AnswerOpenDialog(
      [this, &boxes] { boxes = AnswerMessageBoxes([this] { form_->OpenPuzzle(); }); }, path);
  QVERIFY(seen.shown);
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, "No puzzle in '" + path +
                              "': line 1, character 7: '?' is neither a digit, a mark for an "
                              "empty cell (. * _ x), a blank nor a separator (| - + or a "
                              "box-drawing line).\n\n" +
                              kForms);
  QCOMPARE(boxes[0].icon, QMessageBox::Warning);
  QCOMPARE(CellTexts(*form_), CellList(kTwoSolutions));
}

void TGesturesTest::openIsGreyedWhileARunLasts() {
  QAction* open = Entry(*form_, "Open puzzle\u2026");
  QVERIFY(open != nullptr);
  QVERIFY(open->isEnabled());
  form_->ButtonEKKINISI->click();  // every cell "0": a search without end
  QVERIFY(Running(*form_));
  QVERIFY(!open->isEnabled());
  QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
  form_->OpenPuzzle();
  QTest::qWait(50);
  QVERIFY(QApplication::activeModalWidget() == nullptr);  // no dialog
  form_->ButtonEKKINISI->click();
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
  QVERIFY(open->isEnabled());
}

void TGesturesTest::standardInput_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QStringList>("cells");  // empty: refused, with the message
  QTest::addColumn<QString>("message");
  const QByteArray comments =
      QByteArray("# a comment line of the standard input\n").repeated(20000);
  QTest::newRow("a puzzle line") << QByteArray::fromStdString(kRowOneEmptied + "\n")
                                 << CellList(kRowOneEmptied) << QString();
  QTest::newRow("after 800 kB of comments")
      << comments + QByteArray(kSolved.data(), static_cast<qsizetype>(kSolved.size()))
      << CellList(kSolved) << QString();
  QTest::newRow("nothing") << QByteArray() << QStringList()
                           << "No puzzle in the standard input: no text at all.\n\n" + kForms;
  QTest::newRow("over 1 MiB") << comments + comments << QStringList()
                              << "The standard input holds more than the 1048576 bytes that a "
                                 "puzzle may take.";
}

// `sudoku -`: the standard input, read to its end, as a file is.
void TGesturesTest::standardInput() {
  QFETCH(QByteArray, input);
  QFETCH(QStringList, cells);
  QFETCH(QString, message);
  const QString path = dir_.filePath("input.txt");
  Write(path, input);
  SetCellTexts(*form_, CellList(kTwoSolutions));
  TStandardInput redirected(path);
  bool loaded = false;
  const auto boxes =
      AnswerMessageBoxes([&] { loaded = form_->LoadStandardInput(sudoku::ReadStandardInput()); });
  QCOMPARE(loaded, message.isEmpty());
  if (message.isEmpty()) {
    QCOMPARE(boxes.size(), std::size_t{0});
    QCOMPARE(CellTexts(*form_), cells);
  } else {
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(CellTexts(*form_), CellList(kTwoSolutions));
  }
}

namespace {

// Texts no run takes, as typed.
QStringList Typed() {
  QStringList texts = CellList(kTwoSolutions);
  texts[0] = " 7";
  texts[1] = "abc";
  texts[40] = "";
  texts[80] = QString::fromUtf8("α");
  return texts;
}

}  // namespace

void TGesturesTest::undoGivesBackTheTextsBeforeALoad_data() {
  QTest::addColumn<QString>("load");
  QTest::addColumn<QString>("undo");
  for (const char* load : {"preset", "paste", "drop", "open"}) {
    for (const char* undo : {"Ctrl+Alt+Z", "menu"}) {
      QTest::newRow(QByteArray(load).append(", ").append(undo).constData()) << load << undo;
    }
  }
}

// Each way of loading a whole grid can be taken back, by the key or the cell menu's entry, to the
// texts typed before it.
void TGesturesTest::undoGivesBackTheTextsBeforeALoad() {
  QFETCH(QString, load);
  QFETCH(QString, undo);
  QAction* entry = Entry(*form_, "Undo puzzle load");
  QVERIFY(entry != nullptr);
  QCOMPARE(entry->shortcut().toString(), QString("Ctrl+Alt+Z"));
  SetCellTexts(*form_, Typed());
  QLineEdit* cell = form_->Edit[40];
  cell->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), cell);
  QVERIFY(!entry->isEnabled());  // nothing loaded yet

  const QByteArray puzzle = QByteArray::fromStdString(kRowOneEmptied);
  QStringList loaded = CellList(kRowOneEmptied);
  if (load == "preset") {
    form_->Button[13]->click();  // "10 1"
    loaded = CellTexts(*form_);
    QVERIFY(loaded != Typed());
  } else if (load == "paste") {
    QGuiApplication::clipboard()->setText(puzzle);
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  } else if (load == "drop") {
    QMimeData data;
    data.setText(puzzle);
    QVERIFY(DropOnto(*form_->Edit[3], data));
    QTRY_COMPARE(CellTexts(*form_).first(), QString("0"));
  } else {
    const QString path = dir_.filePath("puzzle.txt");
    Write(path, puzzle);
    QVERIFY(form_->LoadPuzzleFile(path));
  }
  QCOMPARE(CellTexts(*form_), loaded);
  QVERIFY(entry->isEnabled());

  if (undo == "menu") {
    entry->trigger();
  } else {
    QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  }
  QCOMPARE(CellTexts(*form_), Typed());
  QVERIFY(!entry->isEnabled());
  QCOMPARE(form_->focusWidget(), cell);
}

void TGesturesTest::undoIsOneStepAndOnlyForLoads() {
  QAction* entry = Entry(*form_, "Undo puzzle load");
  SetCellTexts(*form_, Typed());
  // A refused paste and Button19, which carries no puzzle, load nothing.
  QGuiApplication::clipboard()->setText("no puzzle here");
  QCOMPARE(AnswerMessageBoxes([this] { form_->PastePuzzle(); }).size(), std::size_t{1});
  form_->Button[18]->click();
  QVERIFY(!entry->isEnabled());
  QCOMPARE(CellTexts(*form_), Typed());

  form_->Button[13]->click();  // "10 1"
  const QStringList first = CellTexts(*form_);
  form_->Button[14]->click();  // "10 2"
  form_->UndoPuzzleLoad();
  QCOMPARE(CellTexts(*form_), first);
  QVERIFY(!entry->isEnabled());
  form_->UndoPuzzleLoad();  // one step only
  QCOMPARE(CellTexts(*form_), first);

  // Typing after a load does not stand in the way: the undo goes back to before the load.
  form_->Button[14]->click();
  form_->Edit[0]->setText("typed after");
  form_->UndoPuzzleLoad();
  QCOMPARE(CellTexts(*form_), first);
}

void TGesturesTest::undoIsGreyedWhileARunLasts() {
  QAction* entry = Entry(*form_, "Undo puzzle load");
  SetCellTexts(*form_, Typed());
  form_->Button[13]->click();
  SetCellTexts(*form_, QStringList(81, "0"));  // typed: an empty grid, a search without end
  form_->ButtonEKKINISI->click();
  QVERIFY(Running(*form_));
  QVERIFY(!entry->isEnabled());
  QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  form_->UndoPuzzleLoad();
  QCOMPARE(CellTexts(*form_), QStringList(81, "0"));
  form_->ButtonEKKINISI->click();
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
  QVERIFY(entry->isEnabled());
  QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
  QCOMPARE(CellTexts(*form_), Typed());
}

namespace {

// Does the action, answering the save dialog it brings up with the file and the filter at the
// index given (no file: cancels it); the filter the dialog had chosen when it came up, or
// "(no dialog)".
QString AnswerSaveDialog(const std::function<void()>& action, const QString& path, int filter) {
  QString preselected = "(no dialog)";
  QTimer answer;
  answer.setInterval(10);
  int ticks = 0;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (ticks++ == 0) preselected = dialog->selectedNameFilter();
    if (path.isEmpty()) {
      answer.stop();
      dialog->reject();
      return;
    }
    dialog->selectNameFilter(dialog->nameFilters().value(filter));
    ChooseFile(*dialog, path);
    static_cast<QDialog*>(dialog)->accept();  // the timer comes again if the dialog stays
  });
  answer.start();
  action();
  QTest::qWait(20);  // a dialog that was to come has come
  return preselected;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

// Ctrl+S before any run used to write an empty file.
void TGesturesTest::saveIsGreyedWhileTheReportBoxIsEmpty() {
  QAction* save = Entry(*form_, "Save report\u2026");
  QVERIFY(save != nullptr);
  QVERIFY(!save->isEnabled());
  const QString path = dir_.filePath("empty.txt");
  const auto ctrlS = [this] { QTest::keyClick(form_->Memo1, Qt::Key_S, Qt::ControlModifier); };
  QCOMPARE(AnswerSaveDialog(ctrlS, path, 0), QString("(no dialog)"));
  form_->SaveReportAs();
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QVERIFY(!QFile::exists(path));

  // Text typed into the box is a report to keep, as before.
  form_->Memo1->setFocus();
  QTest::keyClicks(form_->Memo1, "notes");
  QVERIFY(save->isEnabled());
  form_->Memo1->clear();
  QVERIFY(!save->isEnabled());

  form_->Button[13]->click();  // "10 1"
  QVERIFY(RunToEnd(*form_));
  QVERIFY(save->isEnabled());
  SetCellTexts(*form_, QStringList(81, "0"));  // a search without end
  form_->ButtonEKKINISI->click();
  QVERIFY(Running(*form_));
  QVERIFY(!save->isEnabled());
  form_->ButtonEKKINISI->click();
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
  QVERIFY(save->isEnabled());
  QCOMPARE(AnswerSaveDialog(ctrlS, path, 0), QString("UTF-8 text (*.txt)"));
  QCOMPARE(Read(path), form_->Memo1->toPlainText().toUtf8() + "\n");
}

// The encoding chosen in the save dialog is offered first the next time, by this window and by
// the next one, as after the program has started again; a cancelled dialog changes nothing.
void TGesturesTest::saveDialogOffersTheEncodingChosenLast() {
  const QString utf8 = "UTF-8 text (*.txt)";
  const QString windows1253 = "Windows-1253 text (*.txt)";
  const auto save = [this] { form_->SaveReportAs(); };
  form_->Button[13]->click();
  QVERIFY(RunToEnd(*form_));
  QCOMPARE(AnswerSaveDialog(save, dir_.filePath("report1.txt"), 1), utf8);  // none chosen before
  const QByteArray cp1253 = Read(dir_.filePath("report1.txt"));
  QVERIFY(!cp1253.isEmpty());
  QVERIFY(!cp1253.isValidUtf8());  // Greek capitals in the code page
  QCOMPARE(AnswerSaveDialog(save, QString(), 0), windows1253);

  form_ = std::make_unique<TForm1>();
  ShowCentred(*form_);
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->Button[13]->click();
  QVERIFY(RunToEnd(*form_));
  QCOMPARE(AnswerSaveDialog(save, dir_.filePath("report2.txt"), 0), windows1253);
  QCOMPARE(Read(dir_.filePath("report2.txt")), form_->Memo1->toPlainText().toUtf8() + "\n");
  QCOMPARE(AnswerSaveDialog(save, QString(), 1), utf8);
  QCOMPARE(AnswerSaveDialog(save, QString(), 1), utf8);
}

QTEST_MAIN(TGesturesTest)
#include "window_gestures_test.moc"
