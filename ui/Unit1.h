// The main window: the 9x9 cell boxes, the options, the preset buttons, the start button and the
// report box, with the description, the title and the signature around them. This is what the
// window does (its click handlers, the run, the input locked while it lasts); form_layout.h has
// what it looks like, and ShowCentred.
#pragma once

#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/form_layout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sudoku {
class TBackgroundRun;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window prints this many solution blocks of a run and only counts the rest.
  static constexpr std::int64_t kMaxPrinted = 10000;

  explicit TForm1(QWidget* parent = nullptr);
  // Stops a run that is still going; the window can close at any time.
  ~TForm1() override;

  // The controls, named as on the window: Edit[0] is Edit1, Button[19] is Button20.
  std::array<QLineEdit*, 81> Edit{};
  std::array<QPushButton*, 20> Button{};
  std::array<QCheckBox*, 3> CheckBox{};
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* MemoPERIGRAFI = nullptr;
  QPlainTextEdit* MemoSima = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Labelcontact = nullptr;
  QPushButton* ButtonEKKINISI = nullptr;

  // Solves the cells into Memo1; while a run lasts the button reads "DIAKOPI" and stops it.
  void ButtonEKKINISIClick();

  // Each writes its preset puzzle into the 81 cell boxes and does nothing else.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void Button11Click();
  void Button12Click();
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button16Click();
  void Button17Click();
  void Button18Click();
  void Button20Click();

 private:
  void LoadPreset(std::string_view caption);
  void LoadPresetOfButton(int number);
  void ShowError(const QString& message);

  void StartRun();
  void ShowReportLines();
  void ShowSolutionsSoFar();
  void EndRun(const QString& error);
  void LockInput(bool locked);

  std::unique_ptr<sudoku::TBackgroundRun> run_;
  bool pressedToStop_ = false;  // the start button went down while a run lasted
  qsizetype reportLines_ = 0;   // lines in Memo1 since the run cleared it
  QTimer reportTimer_;
  QTimer progressTimer_;
  QShortcut* stopKey_ = nullptr;
};
