#include "ui/Unit1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <optional>
#include <string>
#include <utility>

#include "run/background_run.h"
#include "run/convert.h"
#include "run/presets.h"
#include "ui/window_text.h"

namespace {

// ---- The run ----

// The title bar while a run lasts.
constexpr const char* kSolutionsSoFar = "Lyseis: %1";

// Lines reach Memo1 in slices short enough that the window answers input between them.
constexpr int kReportIntervalMs = 20;
constexpr qint64 kReportBudgetMs = 8;
constexpr std::size_t kLinesPerSlice = 250;
constexpr int kProgressIntervalMs = 250;

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  const sudoku::form::TControls form = sudoku::form::CreateForm(*this);
  Edit = form.Edit;
  Button = form.Button;
  CheckBox = form.CheckBox;
  Memo1 = form.Memo1;
  MemoPERIGRAFI = form.MemoPERIGRAFI;
  MemoSima = form.MemoSima;
  Label1 = form.Label1;
  Labelcontact = form.Labelcontact;
  ButtonEKKINISI = form.ButtonEKKINISI;

  connect(ButtonEKKINISI, &QPushButton::pressed, this,
          [this] { pressedToStop_ = run_ != nullptr; });
  connect(ButtonEKKINISI, &QPushButton::clicked, this, &TForm1::ButtonEKKINISIClick);
  // Each preset button but Button19 has its click handler.
  const std::pair<int, void (TForm1::*)()> clicks[] = {
      {1, &TForm1::Button1Click},   {2, &TForm1::Button2Click},   {3, &TForm1::Button3Click},
      {4, &TForm1::Button4Click},   {5, &TForm1::Button5Click},   {6, &TForm1::Button6Click},
      {7, &TForm1::Button7Click},   {8, &TForm1::Button8Click},   {9, &TForm1::Button9Click},
      {10, &TForm1::Button10Click}, {11, &TForm1::Button11Click}, {12, &TForm1::Button12Click},
      {13, &TForm1::Button13Click}, {14, &TForm1::Button14Click}, {15, &TForm1::Button15Click},
      {16, &TForm1::Button16Click}, {17, &TForm1::Button17Click}, {18, &TForm1::Button18Click},
      {20, &TForm1::Button20Click},
  };
  for (const auto& [number, click] : clicks) {
    connect(Button[static_cast<std::size_t>(number - 1)], &QPushButton::clicked, this, click);
  }

  reportTimer_.setInterval(kReportIntervalMs);
  connect(&reportTimer_, &QTimer::timeout, this, &TForm1::ShowReportLines);
  progressTimer_.setInterval(kProgressIntervalMs);
  connect(&progressTimer_, &QTimer::timeout, this, &TForm1::ShowSolutionsSoFar);
  stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  stopKey_->setEnabled(false);
  connect(stopKey_, &QShortcut::activated, this, [this] {
    if (run_) run_->RequestStop();
  });
}

TForm1::~TForm1() = default;

// ---- Preset buttons ----

void TForm1::LoadPreset(std::string_view caption) {
  const sudoku::TPreset* preset = sudoku::FindPreset(caption);
  if (preset == nullptr) return;  // a caption missing from the table loads nothing
  for (std::size_t k = 0; k < Edit.size(); ++k) {
    Edit[k]->setText(QString(QLatin1Char(preset->digits[k])));
  }
}

void TForm1::LoadPresetOfButton(int number) {
  for (const sudoku::form::TPresetButton& b : sudoku::form::PresetButtons()) {
    if (b.number == number) LoadPreset(b.caption);
  }
}

void TForm1::Button1Click() {
  LoadPresetOfButton(1);
}
void TForm1::Button2Click() {
  LoadPresetOfButton(2);
}
void TForm1::Button3Click() {
  LoadPresetOfButton(3);
}
void TForm1::Button4Click() {
  LoadPresetOfButton(4);
}
void TForm1::Button5Click() {
  LoadPresetOfButton(5);
}
void TForm1::Button6Click() {
  LoadPresetOfButton(6);
}
void TForm1::Button7Click() {
  LoadPresetOfButton(7);
}
void TForm1::Button8Click() {
  LoadPresetOfButton(8);
}
void TForm1::Button9Click() {
  LoadPresetOfButton(9);
}
void TForm1::Button10Click() {
  LoadPresetOfButton(10);
}
void TForm1::Button11Click() {
  LoadPresetOfButton(11);
}
void TForm1::Button12Click() {
  LoadPresetOfButton(12);
}
void TForm1::Button13Click() {
  LoadPresetOfButton(13);
}
void TForm1::Button14Click() {
  LoadPresetOfButton(14);
}
void TForm1::Button15Click() {
  LoadPresetOfButton(15);
}
void TForm1::Button16Click() {
  LoadPresetOfButton(16);
}
void TForm1::Button17Click() {
  LoadPresetOfButton(17);
}
void TForm1::Button18Click() {
  LoadPresetOfButton(18);
}
void TForm1::Button20Click() {
  LoadPresetOfButton(20);
}

// ---- Start button and the run ----

void TForm1::ButtonEKKINISIClick() {
  const bool pressedToStop = std::exchange(pressedToStop_, false);
  if (run_) {
    run_->RequestStop();
    return;
  }
  // The button was pressed to stop a run that ended on its own before the release: that click
  // must not start a new one.
  if (pressedToStop) return;
  StartRun();
}

void TForm1::StartRun() {
  std::array<std::string, 81> texts;
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = Edit[k]->text().toStdString();
  // The cells are read here, before the window changes at all: a text that is not a cell value
  // is named in the error box, and the run starts from the values.
  std::optional<sudoku::TCellValues> values;
  try {
    values = sudoku::ParseCellValues(texts);
  } catch (const sudoku::EConvertError& e) {
    ShowError(QString::fromStdString(e.Message()));
    return;
  }
  const sudoku::TRunOptions options{.showBasicSteps = CheckBox[0]->isChecked(),
                                    .runEnhanced = CheckBox[1]->isChecked(),
                                    .runBasic = CheckBox[2]->isChecked()};
  LockInput(true);
  ShowSolutionsSoFar();
  run_ = std::make_unique<sudoku::TBackgroundRun>(*values, options, kMaxPrinted);
  reportTimer_.start(kReportIntervalMs);
  progressTimer_.start();
}

void TForm1::ShowReportLines() {
  QElapsedTimer spent;
  spent.start();
  bool more = true;
  while (more && spent.elapsed() < kReportBudgetMs) {
    sudoku::TBackgroundRun::TBatch batch = run_->Take(kLinesPerSlice);
    if (batch.cleared) {
      // Emptying a long report takes a slice of its own; the document alone is emptied, in half
      // the time that the box's clear() takes (14 ms against 28 for 10 000 blocks).
      Memo1->document()->clear();
      reportLines_ = 0;
      break;
    }
    if (!batch.lines.empty()) {
      QString text;
      for (const std::string& line : batch.lines) {
        if (reportLines_++ > 0) text += u'\n';
        text += sudoku::DecodeReportLine(line);
      }
      QScrollBar* bar = Memo1->verticalScrollBar();
      const bool following = bar->value() == bar->maximum();
      QTextCursor cursor(Memo1->document());
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(text);
      if (following) bar->setValue(bar->maximum());
    }
    if (batch.finished) {
      EndRun(QString::fromStdString(batch.error));
      return;
    }
    more = batch.lines.size() == kLinesPerSlice;
  }
  // While lines keep coming, come back as soon as the events that waited have been served.
  reportTimer_.setInterval(more ? 0 : kReportIntervalMs);
}

void TForm1::ShowSolutionsSoFar() {
  setWindowTitle(
      QString::fromLatin1(kSolutionsSoFar).arg(run_ ? run_->SolutionsSoFar() : std::int64_t{0}));
}

void TForm1::EndRun(const QString& error) {
  reportTimer_.stop();
  progressTimer_.stop();
  run_.reset();
  LockInput(false);
  setWindowTitle(QString::fromLatin1(sudoku::form::kNoTitle));
  if (!error.isEmpty()) ShowError(error);
}

void TForm1::LockInput(bool locked) {
  for (QLineEdit* cell : Edit) cell->setEnabled(!locked);
  for (QPushButton* button : Button) button->setEnabled(!locked);
  for (QCheckBox* box : CheckBox) box->setEnabled(!locked);
  // Typing would mix with the lines as they arrive.
  Memo1->setReadOnly(locked);
  ButtonEKKINISI->setText(locked ? sudoku::form::kStopCaption : sudoku::form::kStartCaption);
  stopKey_->setEnabled(locked);
}

void TForm1::ShowError(const QString& message) {
  QMessageBox box(QMessageBox::Critical,
                  sudoku::ApplicationTitle(QCoreApplication::applicationFilePath()),
                  sudoku::ErrorBoxText(message), QMessageBox::Ok, this);
  box.exec();
}
