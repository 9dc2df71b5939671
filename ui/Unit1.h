// The main window: the 9x9 cell boxes, the options, the preset buttons, the start button and the
// report box, with the description, the title and the signature around them. This is what the
// window does (its click handlers, the run, the input locked while it lasts, puzzles pasted,
// dropped and copied, the report saved); form_layout.h has what it looks like, and ShowCentred.
#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QShortcut>
#include <QString>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/form_layout.h"
#include "ui/window_text.h"

class QAction;
class QFile;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

namespace sudoku {
class TBackgroundRun;

// The bytes of a puzzle's file or of the standard input, up to one past the most a puzzle text
// may take; or why they could not be read.
struct TPuzzleBytes {
  QByteArray bytes;
  QString error;  // the reason, when the input could not be read
  bool tooLong = false;
};
// An open file of any kind, a pipe included, read to its end.
TPuzzleBytes ReadPuzzleBytes(QFile& file);
// The standard input, read before the toolkit starts: it may take long (a terminal, a slow pipe),
// and a closed descriptor 0 would soon be one the toolkit opens.
TPuzzleBytes ReadStandardInput();
}  // namespace sudoku

// The controls, named as on the window (Edit[0] is Edit1, Button[19] is Button20), come from
// sudoku::form::TControls.
class TForm1 : public QWidget, public sudoku::form::TControls {
  Q_OBJECT

 public:
  // The window prints this many solution blocks of a run and only counts the rest.
  static constexpr std::int64_t kMaxPrinted = 10000;

  explicit TForm1(QWidget* parent = nullptr);
  // Stops a run that is still going; the window can close at any time.
  ~TForm1() override;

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

  // The window's own ways in and out for a puzzle and the report, beyond what the controls do.
  // Each has a key that works wherever the focus is in the window, and an entry in the context
  // menu of the cell boxes (the puzzle) or of the report box (the report).

  // Ctrl+Shift+V: the first puzzle on the clipboard into the 81 cell boxes, as a preset button
  // loads one. A clipboard without one is named in a message box, and nothing changes.
  void PastePuzzle();
  // Ctrl+Shift+C: the cells onto the clipboard, as 81 digits or as the 81 texts (window_text.h).
  void CopyPuzzle();
  // The first puzzle of a file, as a drop, the open dialog or the command line gives it; false
  // when refused, which a message box has said, or while a run lasts, without a word. A path that
  // is not a regular file (a named pipe, a device, a folder) is refused before it is opened.
  bool LoadPuzzleFile(const QString& path);
  // The same for the standard input (`sudoku -`), read to its end before the window showed
  // (ReadStandardInput), so that a slow or endless input never holds the window up.
  bool LoadStandardInput(const sudoku::TPuzzleBytes& input);
  // Ctrl+O: asks for a file, then LoadPuzzleFile.
  void OpenPuzzle();
  // Ctrl+Alt+Z: the 81 texts as they were before the last paste, drop, file or preset loaded
  // a whole grid over them; one step, and not while a run lasts.
  void UndoPuzzleLoad();
  // Ctrl+S: asks for a file and its encoding, then SaveReport. Greyed while the report box is
  // empty; the dialog offers the encoding chosen last, kept in the settings.
  void SaveReportAs();
  // The report box's lines, written to path at once or not at all (an older file stays whole);
  // false when refused or failed, which a message box has said, or while a run lasts, without a
  // word. A path that exists and is not a regular file (a pipe, a device) is refused.
  bool SaveReport(const QString& path, sudoku::TReportEncoding encoding);

  // Whether a report the box no longer shows is still being freed, a step at a time, so that a
  // large one never holds the window up.
  bool FreeingOldReport() const { return !retiredReports_.empty(); }

 protected:
  // Text or a file dropped anywhere on the window: its first puzzle into the cell boxes.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void LoadPreset(std::string_view caption);
  // Writes every cell box, keeping their texts for UndoPuzzleLoad.
  void LoadCells(const QStringList& texts);
  void LoadPresetOfButton(int number);
  void ShowError(const QString& message);
  void ShowMessage(QMessageBox::Icon icon, const QString& text);

  void CreateActions();
  bool LoadPuzzleText(const QString& source, const QString& text);
  bool TakesDrop(const QMimeData& dropped) const;

  void StartRun();
  void ShowReportLines();
  void EmptyReport();
  bool FreeRetiredReport();  // a step of it; false when there was none
  void ShowSolutionsSoFar();
  void EndRun(const QString& error);
  void LockInput(bool locked);
  void UpdateSaveReport();

  std::unique_ptr<sudoku::TBackgroundRun> run_;
  bool pressedToStop_ = false;  // the start button went down while a run lasted
  qsizetype reportLines_ = 0;   // lines in Memo1 since the run cleared it
  QTimer reportTimer_;
  QTimer progressTimer_;
  // Reports that new runs replaced, emptied a step at a time (EmptyReport).
  std::vector<std::unique_ptr<QTextDocument>> retiredReports_;
  QTimer retireTimer_;
  QShortcut* stopKey_ = nullptr;
  QAction* pastePuzzle_ = nullptr;
  QAction* copyPuzzle_ = nullptr;
  QAction* openPuzzle_ = nullptr;
  QAction* undoPuzzleLoad_ = nullptr;
  QStringList beforeLoad_;  // empty: nothing to undo
  QAction* saveReport_ = nullptr;
  QString saveFolder_;  // where the last report went
  QString openFolder_;  // where the last puzzle came from
};
