// Helpers for the window's QtTest suites.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/solve_run.h"
#include "ui/Unit1.h"

namespace sudoku::test {

// Settings are the build tree's (XDG_CONFIG_HOME, set where the test is registered), never the
// user's: fails the test otherwise, and clears them, so that a case does not see what the window
// remembered in the case before.
void StartWithoutSettings();

// What every window suite does around each of its tests: a new window, shown centred and without
// settings, before the test, and gone after it, with any run it still has.
class TWindowSuite : public QObject {
  Q_OBJECT

 protected:
  enum class TShown {
    Active,
    Exposed,  // enough for a suite that only looks at what the window paints
  };
  explicit TWindowSuite(TShown shown = TShown::Active) : shown_(shown) {}

  // What a suite prepares besides, once the window is up.
  virtual void SetUp() {}

  std::unique_ptr<TForm1> form_;

 private slots:
  void init();
  void cleanup() { form_.reset(); }

 private:
  const TShown shown_;
};

// Button number and caption of every button that carries a puzzle.
inline constexpr std::pair<int, const char*> kPresetLoaders[] = {
    {14, "10 1"}, {15, "10 2"}, {16, "10 3"}, {1, "10 4"}, {17, "11 1"}, {7, "11 2"}, {18, "11 3"},
    {8, "18 1"},  {3, "19 1"},  {4, "19 2"},  {5, "19 3"}, {20, "19 4"}, {9, "24 1"}, {10, "24 2"},
    {11, "24 3"}, {12, "24 4"}, {13, "25 1"}, {2, "27 1"}, {6, "27 2"},
};

// The lines of a memo, as UTF-8.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo);

// The report the engine writes at the window's print cap, as UTF-8 (through iconv).
std::vector<std::string> EngineReport(std::span<const std::string, 81> cells,
                                      const TRunOptions& options);

// The cell texts of a puzzle of 81 characters, and back.
QStringList CellList(std::string_view puzzle);
std::array<std::string, 81> StdCells(const QStringList& texts);

// Every cell text of the window, Edit1 first.
QStringList CellTexts(const TForm1& form);
void SetCellTexts(TForm1& form, const QStringList& texts);

bool Running(const TForm1& form);

// The number a field of /proc/self/status starts with ("VmRSS:" in kB, "Threads:"); -1 if none.
long ProcessStatus(const char* field);

// Threads of this process that run a solve for a window. A joined thread stays listed for a
// moment after the join returns, so callers that expect none wait for it (QTRY_COMPARE).
int RunWorkerThreads();
// Presses the start button and waits until the run has ended; false when it did not end in time.
bool RunToEnd(TForm1& form, int timeoutMs = 120000);

// A modal message box as it showed.
struct TMessageSeen {
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QSize size;
  qint64 afterMs = 0;  // from the start of the action to the box on the screen
};

// Does the action and then serves events for settleMs more, answering with OK every modal
// message box that comes up meanwhile; the boxes in the order they came.
std::vector<TMessageSeen> AnswerMessageBoxes(const std::function<void()>& action, int settleMs = 0);

// Drags the data over the window to the middle of a control and drops it there, by way of the
// window's QWindow as a window system delivers a drop; whether the window took the drop.
bool DropOnto(QWidget& control, const QMimeData& data);

}  // namespace sudoku::test
