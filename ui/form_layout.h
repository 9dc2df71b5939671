// What the main window looks like: its controls with their places, captions, fonts and colours,
// their tab order, and where the window shows at start. Unit1 gives the controls their behaviour.
#pragma once

#include <QPoint>
#include <QSize>
#include <array>
#include <span>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace sudoku::form {

inline constexpr QSize kOuterSize(843, 599);

// Qt shows the application's name for an empty title; a blank keeps the bar empty.
inline constexpr const char* kNoTitle = " ";

// The start button's caption, and its caption while a run lasts.
inline constexpr const char* kStartCaption = "EKKINISI";
inline constexpr const char* kStopCaption = "DIAKOPI";

struct TPresetButton {
  int number;           // ButtonN
  const char* caption;  // also the caption of its preset puzzle
  QPoint topLeft;
  int tabOrder;
  int fontHeight;
};

// What a screen reader says of the start button when it starts a run, and while a run lasts:
// the caption first, as speech input calls the button by what it shows, then its English.
inline constexpr const char* kStartName = "EKKINISI, start";
inline constexpr const char* kStartDescription = "solves the puzzle in the cells";
inline constexpr const char* kStopName = "DIAKOPI, stop";
inline constexpr const char* kStopDescription = "stops the run";

// Every preset button, Button19 included, in the order of their captions.
std::span<const TPresetButton> PresetButtons();

// The controls, named as on the window: Edit[0] is Edit1, Button[19] is Button20.
struct TControls {
  std::array<QLineEdit*, 81> Edit{};
  std::array<QPushButton*, 20> Button{};
  std::array<QCheckBox*, 3> CheckBox{};
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* MemoPERIGRAFI = nullptr;
  QPlainTextEdit* MemoSima = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Labelcontact = nullptr;
  QPushButton* ButtonEKKINISI = nullptr;
};

// Gives the window its name, size, font, icon and empty title, and puts every control on it, in
// their tab order, with the focus on the first; the window and its controls get the names and
// descriptions that screen readers read, in English. Nothing is connected yet.
TControls CreateForm(QWidget& window);

}  // namespace sudoku::form

// Shows the window at its outer size of 843 x 599 pixels, centred on the screen.
void ShowCentred(QWidget& window);
