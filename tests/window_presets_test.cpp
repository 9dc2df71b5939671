// The preset buttons of the window: what a click writes, and what a run of a preset gives.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "run/presets.h"
#include "tests/support/puzzles.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

// Texts a user may have left in the cells: letters, long numbers, blanks, nothing.
QStringList Scribbles() {
  // Seven texts fill 81 cells in turn, so cell 80 gets kinds[80 % 7], which is " 7". None of them
  // is a single digit, so a cell that a preset failed to write shows up in the comparison with
  // DigitsOf.
  const QStringList kinds = {"a", "123456789012", "", " 7", "-3", "0x1F", "ab cd"};
  QStringList texts;
  for (int k = 0; k < 81; ++k) texts << kinds[k % kinds.size()];
  return texts;
}

// Gives one text per character of the preset, in cell order, so that comparing with CellTexts
// checks the number of cells as well as their contents.
QStringList DigitsOf(const TPreset& preset) {
  QStringList digits;
  for (const char digit : preset.digits) digits << QString(QLatin1Char(digit));
  return digits;
}

}  // namespace

class TPresetButtonsTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  void clickWritesThePresetAndNothingElse_data();
  void clickWritesThePresetAndNothingElse();
  void keyboardClicksLoadToo_data();
  void keyboardClicksLoadToo();
  void button19ChangesNothing();
  void presetRunGivesTheEngineReport_data();
  void presetRunGivesTheEngineReport();

 private:
  // Leaves the window in a state that no click of a preset button should change.
  void Scribble() {
    SetCellTexts(*form_, Scribbles());
    form_->Memo1->setPlainText("an earlier report\n\nstill here");
    form_->CheckBox[0]->setChecked(true);
    form_->CheckBox[1]->setChecked(false);
    // The focus waits in a text box so that a test can tell whether a click moved it. The change
    // of focus may need the event loop, hence the retrying comparison below.
    form_->MemoSima->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form_->MemoSima);
  }
  void ExpectOnlyCellsChanged() {
    QCOMPARE(form_->Memo1->toPlainText(), QString("an earlier report\n\nstill here"));
    QCOMPARE(form_->CheckBox[0]->isChecked(), true);
    QCOMPARE(form_->CheckBox[1]->isChecked(), false);
    // Scribble does not touch this box, so it is expected checked as the window itself sets it.
    QCOMPARE(form_->CheckBox[2]->isChecked(), true);
    QCOMPARE(form_->ButtonEKKINISI->text(), QString("EKKINISI"));  // no run started
  }
};

void TPresetButtonsTest::clickWritesThePresetAndNothingElse_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<QString>("caption");
  for (const auto& [number, caption] : kPresetLoaders) {
    QTest::newRow(caption) << number << QString(caption);
  }
}

void TPresetButtonsTest::clickWritesThePresetAndNothingElse() {
  QFETCH(int, number);
  QFETCH(QString, caption);
  const TPreset* preset = FindPreset(caption.toStdString());
  QVERIFY(preset != nullptr);
  // Button numbers count from 1 and the array from 0: number 14 is Button[13].
  QPushButton* button = form_->Button[static_cast<std::size_t>(number - 1)];
  QCOMPARE(button->text(), caption);

  Scribble();
  button->click();
  QCOMPARE(CellTexts(*form_), DigitsOf(*preset));
  ExpectOnlyCellsChanged();
  QCOMPARE(QApplication::focusWidget(), form_->MemoSima);

  // The cells already hold the preset, so without a changed text a second click that wrote nothing
  // would pass too.
  form_->Edit[0]->setText("typed");
  button->click();  // a second load writes every box again
  QCOMPARE(CellTexts(*form_), DigitsOf(*preset));
}

void TPresetButtonsTest::keyboardClicksLoadToo_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Space") << int(Qt::Key_Space);
  QTest::newRow("Return") << int(Qt::Key_Return);
}

void TPresetButtonsTest::keyboardClicksLoadToo() {
  QFETCH(int, key);
  const TPreset* preset = FindPreset("10 1");
  QVERIFY(preset != nullptr);
  Scribble();
  form_->Button[13]->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), form_->Button[13]);
  QTest::keyClick(form_->Button[13], Qt::Key(key));
  QCOMPARE(CellTexts(*form_), DigitsOf(*preset));
  ExpectOnlyCellsChanged();
}

void TPresetButtonsTest::button19ChangesNothing() {
  // The caption is checked first, so that the click is known to land on the button meant: the
  // nineteenth, index 18.
  QCOMPARE(form_->Button[18]->text(), QString("11 4"));
  Scribble();
  QTest::mouseClick(form_->Button[18], Qt::LeftButton);
  QCOMPARE(CellTexts(*form_), Scribbles());
  ExpectOnlyCellsChanged();
}

void TPresetButtonsTest::presetRunGivesTheEngineReport_data() {
  // Qt Test finds rows by the test's name with _data added, so this forwards to the other test's
  // rows.
  clickWritesThePresetAndNothingElse_data();
}

void TPresetButtonsTest::presetRunGivesTheEngineReport() {
  QFETCH(int, number);
  QFETCH(QString, caption);
  const TPreset* preset = FindPreset(caption.toStdString());
  QVERIFY(preset != nullptr);

  // Scribble is left out here on purpose: the run takes the window's options as they stand, and
  // they have to match the default TRunOptions given to the engine.
  form_->Button[static_cast<std::size_t>(number - 1)]->click();
  QVERIFY(RunToEnd(*form_));
  QCOMPARE(MemoLines(*form_->Memo1), EngineReport(Cells(preset->digits), TRunOptions{}));
}

QTEST_MAIN(TPresetButtonsTest)
#include "window_presets_test.moc"
