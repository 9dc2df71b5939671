/*
 * Drives the window from a test. A suite's init clears the settings and only then builds the form,
 * so each test starts from a window that remembers nothing; the other helpers work on a form that
 * is already up. Cell texts and memo lines cross between Qt and standard strings as UTF-8, so that
 * a memo can be compared with the engine's report. Runs, message boxes and drops go through clicks
 * and events, and the waits serve the event loop while they last.
 */
#include "tests/support/window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <string>

#include "run/background_run.h"
#include "tests/support/encoding.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"

namespace sudoku::test {

void StartWithoutSettings() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  QVERIFY2(!config.isEmpty(), "XDG_CONFIG_HOME is not set");
  QSettings settings(QStringLiteral(SUDOKU_APP_ID));
  // The check comes before the clear: a file outside the test's directory ends the function here,
  // with its settings untouched.
  QVERIFY2(settings.fileName().startsWith(config), qPrintable(settings.fileName()));
  settings.clear();
}

void TWindowSuite::init() {
  StartWithoutSettings();
  // A failed QVERIFY2 returns only from the function it stands in, so the failure has to be asked
  // for here, or the form would still be built.
  if (QTest::currentTestFailed()) return;
  form_ = std::make_unique<TForm1>();
  ShowCentred(*form_);
  if (shown_ == TShown::Active) {
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  } else {
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  SetUp();
}

std::vector<std::string> MemoLines(const QPlainTextEdit& memo) {
  std::vector<std::string> lines;
  for (QTextBlock block = memo.document()->firstBlock(); block.isValid(); block = block.next()) {
    lines.push_back(block.text().toStdString());
  }
  // An empty box is one empty block, not one empty line.
  if (lines.size() == 1 && lines.front().empty()) lines.clear();
  return lines;
}

std::vector<std::string> EngineReport(std::span<const std::string, 81> cells,
                                      const TRunOptions& options) {
  return ToUtf8(EngineReportLines(cells, options, TForm1::kMaxPrinted));
}

QStringList CellList(std::string_view puzzle) {
  QStringList texts;
  for (const std::string& cell : Cells(puzzle)) texts << QString::fromStdString(cell);
  return texts;
}

std::array<std::string, 81> StdCells(const QStringList& texts) {
  std::array<std::string, 81> cells;
  // at() does not extend the list, so texts must hold at least 81 entries; later ones are ignored.
  for (std::size_t k = 0; k < cells.size(); ++k) {
    cells[k] = texts.at(static_cast<qsizetype>(k)).toStdString();
  }
  return cells;
}

QStringList CellTexts(const TForm1& form) {
  QStringList texts;
  for (const QLineEdit* cell : form.Edit) texts << cell->text();
  return texts;
}

void SetCellTexts(TForm1& form, const QStringList& texts) {
  for (std::size_t k = 0; k < form.Edit.size(); ++k) {
    form.Edit[k]->setText(texts.at(static_cast<qsizetype>(k)));
  }
}

bool Running(const TForm1& form) {
  // The caption serves as the run's state, which the form shows as DIAKOPI while a run lasts.
  return form.ButtonEKKINISI->text() == "DIAKOPI";
}

bool RunToEnd(TForm1& form, int timeoutMs) {
  // The form must be at rest: during a run the same button stops it.
  form.ButtonEKKINISI->click();
  return QTest::qWaitFor([&form] { return !Running(form); }, timeoutMs);
}

long ProcessStatus(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const auto length = static_cast<qsizetype>(qstrlen(field));
  for (const QByteArray& line : status.readAll().split('\n')) {
    // field includes its colon: for "VmRSS:" a line "VmRSS:   5120 kB" loses 6 characters, is
    // trimmed to "5120 kB" and gives 5120. Without the colon the rest would start with ":" and
    // give 0.
    if (line.startsWith(field)) return line.mid(length).trimmed().split(' ')[0].toLong();
  }
  return -1;
}

int RunWorkerThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // A thread that ends between the listing and this read leaves name empty and is not counted.
    std::getline(comm, name);
    if (name == TBackgroundRun::kThreadName) ++count;
  }
  return count;
}

std::vector<TMessageSeen> AnswerMessageBoxes(const std::function<void()>& action, int settleMs) {
  std::vector<TMessageSeen> seen;
  QElapsedTimer clock;
  QTimer poll;
  poll.setInterval(5);
  // A box opened with exec() holds up action() in an event loop of its own; the timer fires inside
  // that loop and can answer it.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // The box is recorded before the click, which closes it.
    seen.push_back({box->text(), box->windowTitle(), box->icon(), box->frameGeometry().size(),
                    clock.elapsed()});
    box->button(QMessageBox::Ok)->click();
  });
  poll.start();
  clock.start();
  action();
  // Catches boxes that come up only after the action has returned.
  if (settleMs > 0) QTest::qWait(settleMs);
  return seen;
}

bool DropOnto(QWidget& control, const QMimeData& data) {
  QWidget* window = control.window();
  // The control's window must have been shown, since there is no QWindow before the native window
  // exists.
  QWindow* handle = window->windowHandle();
  const QPoint at = control.mapTo(window, control.rect().center());
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  if (enter.isAccepted()) QCoreApplication::sendEvent(handle, &move);
  // A move that was never sent counts as refused too; either refusal ends the drag with a leave
  // instead of a drop.
  if (!enter.isAccepted() || !move.isAccepted()) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(handle, &leave);
    return false;
  }
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &drop);
  return drop.isAccepted();
}

}  // namespace sudoku::test
