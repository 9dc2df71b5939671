// What a screen reader reads of the window: the name and description of the window and of every
// control of the form, through Qt's accessibility interfaces, and the start button's as a run
// starts and ends.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <memory>

#include "tests/support/window.h"
#include "ui/Unit1.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

struct TRead {
  QString name;
  QString description;
};

// Gives a name that no control is expected to have when Qt offers no interface, so a comparison
// fails with a readable text instead of a crash. The interface belongs to Qt's cache and is not
// deleted here.
TRead Read(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  if (face == nullptr) return {"(no interface)", {}};
  return {face->text(QAccessible::Name), face->text(QAccessible::Description)};
}

// Every control of the form, the window's fields, with its object name.
std::vector<QWidget*> FormControls(const TForm1& form) {
  std::vector<QWidget*> controls(form.Edit.begin(), form.Edit.end());
  controls.insert(controls.end(), form.Button.begin(), form.Button.end());
  controls.insert(controls.end(), form.CheckBox.begin(), form.CheckBox.end());
  // The list's type is spelled out because the pointers are of different widget classes, from
  // which no common element type would be deduced.
  for (QWidget* w :
       std::initializer_list<QWidget*>{form.Memo1, form.MemoPERIGRAFI, form.MemoSima, form.Label1,
                                       form.Labelcontact, form.ButtonEKKINISI}) {
    controls.push_back(w);
  }
  return controls;
}

}  // namespace

// QtTest runs each private slot as a test, with TWindowSuite's init and cleanup around it. For a
// slot with data that holds for each row, so every row reads a new window.
class TAccessTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  // QtTest pairs this with the test of the same name by the _data suffix and calls it first to
  // fill the table.
  void everyControlIsNamedAndDescribed_data();
  void everyControlIsNamedAndDescribed();
  void cellsAndPresetsHaveNamesOfTheirOwn();
  void namesBeginWithTheCaptionShown();
  void startButtonSaysWhatAClickDoes();
};

// Each row streams its values in the order of the columns: the object name to look up, then the
// name and the description expected.
void TAccessTest::everyControlIsNamedAndDescribed_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  QTest::newRow("window") << "Form1"
                          << "Sudoku Solver"
                          << "solves the Sudoku puzzle in its 81 cells";
  QTest::newRow("title") << "Label1"
                         << "TARVELO:   RAZEDIV"
                         << "the title";
  QTest::newRow("signature") << "MemoSima"
                             << "signature"
                             << "the programming credit";
  QTest::newRow("description") << "MemoPERIGRAFI"
                               << "description"
                               << "what the program does, in Greek written in Latin letters";
  // A check box's name is its caption, a comma and then the English meaning;
  // namesBeginWithTheCaptionShown relies on that form.
  QTest::newRow("CheckBox1")
      << "CheckBox1"
      << "Emfanisi vimaton VASIKIS TEXNIKIS, show the steps of the basic technique"
      << "the grid after each digit the basic technique places";
  QTest::newRow("CheckBox2") << "CheckBox2"
                             << "Emfanisi telikis lysis ENISXYMENIS TEXNIKIS, show the final "
                                "solution of the enhanced technique"
                             << "a search for every solution while cells remain empty";
  QTest::newRow("CheckBox3")
      << "CheckBox3"
      << "Emfanisi lysis VASIKIS TEXNIKIS, show the solution of the basic technique"
      << "the basic technique, singles and pointing pairs as a person "
         "finds them, and the grid it reaches";
  QTest::newRow("start button") << "ButtonEKKINISI"
                                << "EKKINISI, start"
                                << "solves the puzzle in the cells";
  QTest::newRow("report") << "Memo1"
                          << "report"
                          << "the work of the last run, in Greek capitals";
  QTest::newRow("contact") << "Labelcontact"
                           << "sudoku.example"
                           << "the web address of the makers";
  // The cells picked are the ends of the grid and a row's turn: Edit9 closes row 1 and Edit10
  // opens row 2.
  QTest::newRow("Edit1") << "Edit1"
                         << "row 1, column 1"
                         << "a number from 0 to 9, 0 for an empty cell";
  QTest::newRow("Edit9") << "Edit9"
                         << "row 1, column 9"
                         << "a number from 0 to 9, 0 for an empty cell";
  QTest::newRow("Edit10") << "Edit10"
                          << "row 2, column 1"
                          << "a number from 0 to 9, 0 for an empty cell";
  QTest::newRow("Edit81") << "Edit81"
                          << "row 9, column 9"
                          << "a number from 0 to 9, 0 for an empty cell";
  // The name follows the caption, not the button's number: Button14 carries "10 1", while Button1
  // carries "10 4".
  QTest::newRow("Button14") << "Button14"
                            << "preset puzzle 10 1"
                            << "loads this puzzle into the cells";
  QTest::newRow("Button1") << "Button1"
                           << "preset puzzle 10 4"
                           << "loads this puzzle into the cells";
  // The one preset button missing from kPresetLoaders, so its own description is checked only in
  // this row.
  QTest::newRow("Button19") << "Button19"
                            << "preset puzzle 11 4"
                            << "carries no puzzle";
  QTest::newRow("Button6") << "Button6"
                           << "preset puzzle 27 2"
                           << "loads this puzzle into the cells";
}

void TAccessTest::everyControlIsNamedAndDescribed() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, description);
  // findChild searches below the form and never returns the form itself, so the row for the window
  // needs a case of its own.
  QObject* object =
      control == form_->objectName() ? form_.get() : form_->findChild<QObject*>(control);
  QVERIFY(object != nullptr);
  const TRead read = Read(object);
  QCOMPARE(read.name, name);
  QCOMPARE(read.description, description);
}

// Each of the 81 cells and 20 preset buttons can be told apart by ear, and no control of the
// form is left without a name and a description.
void TAccessTest::cellsAndPresetsHaveNamesOfTheirOwn() {
  // A set keeps equal names once, so its size at the end tells whether any two controls share a
  // name.
  QSet<QString> names;
  for (QWidget* control : FormControls(*form_)) {
    const TRead read = Read(control);
    QVERIFY2(!read.name.trimmed().isEmpty(), qPrintable(control->objectName()));
    QVERIFY2(!read.description.isEmpty(), qPrintable(control->objectName()));
    names.insert(read.name);
  }
  // 110 controls: the cells, the preset buttons, the check boxes and the six single controls that
  // FormControls adds. Two with the same name would leave 109. The cast is there because QCOMPARE
  // wants both sides of one type.
  QCOMPARE(names.size(), qsizetype(81 + 20 + 3 + 6));
  for (std::size_t k = 0; k < form_->Edit.size(); ++k) {
    // k counts from 0 along the rows: k = 10 gives 10 / 9 + 1 = 2 and 10 % 9 + 1 = 2, so "row 2,
    // column 2".
    QCOMPARE(Read(form_->Edit[k]).name, QString("row %1, column %2").arg(k / 9 + 1).arg(k % 9 + 1));
  }
  for (const auto& [number, caption] : kPresetLoaders) {
    // Button numbers start at 1 and the array at 0, so number 14 is Button[13].
    const TRead read = Read(form_->Button[static_cast<std::size_t>(number - 1)]);
    QCOMPARE(read.name, QString("preset puzzle %1").arg(caption));
    QCOMPARE(read.description, QString("loads this puzzle into the cells"));
  }
  // The captions the window shows are its own.
  QCOMPARE(form_->Button[13]->text(), QString("10 1"));
  QCOMPARE(form_->ButtonEKKINISI->text(), QString("EKKINISI"));
}

// Speech input calls a control by what it shows: every control with a caption has a name that
// starts with it, before a run and while one lasts, and the captions stay the window's own.
void TAccessTest::namesBeginWithTheCaptionShown() {
  // A QVERIFY2 that fails in here marks the test as failed but returns only from the lambda.
  const auto check = [this] {
    // Check boxes and the start button are held by their common base, which has the text() needed
    // below.
    std::vector<QAbstractButton*> captioned(form_->CheckBox.begin(), form_->CheckBox.end());
    captioned.push_back(form_->ButtonEKKINISI);
    for (QAbstractButton* control : captioned) {
      const QString caption = control->text();
      QVERIFY2(!caption.isEmpty(), qPrintable(control->objectName()));
      // The comma is part of the match, so the caption must stand whole at the start: "EKKINISI,
      // start" passes for "EKKINISI", a longer first word does not.
      QVERIFY2(Read(control).name.startsWith(caption + ", "),
               qPrintable(control->objectName() + ": " + Read(control).name));
    }
  };
  check();
  QCOMPARE(form_->ButtonEKKINISI->text(), QString("EKKINISI"));
  QCOMPARE(form_->CheckBox[0]->text(), QString("Emfanisi vimaton VASIKIS TEXNIKIS"));
  form_->ButtonEKKINISI->click();  // every cell "0": a search without end
  // Nothing is waited for: the click itself must have put the form into the running state.
  QVERIFY(Running(*form_));
  QCOMPARE(form_->ButtonEKKINISI->text(), QString("DIAKOPI"));
  // The start button now shows DIAKOPI, so a name still beginning with EKKINISI would fail here.
  check();
  form_->ButtonEKKINISI->click();
  // Stopping is not immediate; the macro serves events until the caption has changed back, for 10
  // seconds at most.
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
}

// Follows the button through a whole cycle, at rest, running and at rest again, since its name and
// description must change with what the next click would do.
void TAccessTest::startButtonSaysWhatAClickDoes() {
  QPushButton* start = form_->ButtonEKKINISI;
  form_->ButtonEKKINISI->click();  // every cell "0": a search without end
  QVERIFY(Running(*form_));
  QCOMPARE(Read(start).name, QString("DIAKOPI, stop"));
  QCOMPARE(Read(start).description, QString("stops the run"));
  QCOMPARE(Read(form_.get()).name, QString("Sudoku Solver"));  // whatever the title counts
  // The interface can be used without a null check: had there been none, the comparison just above
  // would have read "(no interface)" and ended the test.
  QCOMPARE(QAccessible::queryAccessibleInterface(form_.get())->role(), QAccessible::Window);
  start->click();
  QTRY_VERIFY_WITH_TIMEOUT(!Running(*form_), 10000);
  // Compared only after the wait, because the texts for a form at rest return when the run has
  // ended, not at the click.
  QCOMPARE(Read(start).name, QString("EKKINISI, start"));
  QCOMPARE(Read(start).description, QString("solves the puzzle in the cells"));
  QCOMPARE(start->text(), QString("EKKINISI"));
}

// Makes a main with a QApplication, which widgets need. The class with Q_OBJECT is declared in a
// .cpp file, so moc's output has to be included here, after it.
QTEST_MAIN(TAccessTest)
#include "window_access_test.moc"
