// The window under abuse, on the offscreen platform: a few hundred runs started, stopped and left
// to end at random moments, with presets loaded, cells typed and options toggled between them,
// and the window closed during a run at the end.
//
// SUDOKU_STRESS_SEED=<n> replays the choices of a failed run (the seed is printed first);
// SUDOKU_STRESS_RUNS=<n> sets the number of runs (300, or 100 under AddressSanitizer).
#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "run/presets.h"
#include "run/solve_run.h"
#include "run/texts.h"
#include "tests/support/encoding.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/report.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

const std::string kProgram = SUDOKU_REPORT_PATH;

// AddressSanitizer makes a run several times slower and keeps freed memory in quarantine, so that
// the process size says nothing about leaks there; its leak check at exit does that job instead.
constexpr int kDefaultRuns = kAddressSanitizer ? 100 : 300;

// Generous enough for the slowest run under the sanitizers; only a hang fails it.
constexpr int kHangMs = 60000;

// Lines of the solution blocks that the window prints at most.
constexpr std::int64_t kCapLines = 11 * TForm1::kMaxPrinted;

// The memory in use may grow by this much from the measure after the warm-up to the one after the
// last run. Both measures follow the same run, so the report box holds the same report and its
// content cancels out; the warm-up has already filled the box to its largest (110 000 lines, about
// 30 MB), so the heap has room for any later report. What remains is caches filling up and the
// test's own table of expected reports, 0.4 to 1.5 MB over 270 runs; a window that kept 25 kB a
// run would pass the bound.
constexpr long kGrowthBoundKb = 6 * 1024;

// Ways to write a digit that a cell box accepts.
const char* const kDigitForms[] = {"%1", " %1", "+%1", "0%1", "$%1", "0x%1", "x%1", "  +0%1"};

// ---- The process ----

// Input sent to a disabled control is rejected on purpose here; QtTest's warning about each
// rejected event would only bury the messages that matter.
QtMessageHandler previousHandler = nullptr;
void DropRejectedInputWarnings(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
  if (type == QtWarningMsg && message.contains("not accepted by receiving widget")) return;
  previousHandler(type, context, message);
}

// ---- Expected reports ----

std::size_t Digest(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined.append(line).append(1, '\n');
  return std::hash<std::string>{}(joined);
}

// sudoku-report's lines for the cells, at the window's print cap.
std::vector<std::string> CommandLineReport(const QStringList& cells, const TRunOptions& options) {
  std::vector<std::string> args = {"--max-printed", std::to_string(TForm1::kMaxPrinted)};
  if (options.showBasicSteps) args.push_back("--steps");
  if (!options.runEnhanced) args.push_back("--no-enhanced");
  if (!options.runBasic) args.push_back("--no-basic");
  const TProgramResult result = RunProgram(kProgram, args, cells.join(u',').toStdString() + "\n");
  if (result.exitStatus != 0) return {"sudoku-report failed: " + result.err};
  return SplitLines(result.out);
}

// The engine's lines up to block k and a few beyond: the search is told to stop once the k-th
// solution block is written, which a search without end needs.
std::vector<std::string> EngineReportPast(const QStringList& cells, const TRunOptions& options,
                                          std::int64_t k) {
  class TStopAfter final : public TReport {
   public:
    TStopAfter(std::int64_t blocks, std::atomic<bool>& stop) : blocks_(blocks), stop_(stop) {
      if (blocks_ == 0) stop_ = true;
    }
    void Clear() override { lines.clear(); }
    void Add(std::string_view line) override {
      lines.emplace_back(line);
      if (line.starts_with(texts::kSolutionOpen)) {
        ++seen_;
        rowsLeft_ = 9;
      } else if (rowsLeft_ > 0 && --rowsLeft_ == 0 && seen_ >= blocks_) {
        stop_ = true;
      }
    }
    std::vector<std::string> lines;

   private:
    std::int64_t blocks_;
    std::atomic<bool>& stop_;
    std::int64_t seen_ = 0;
    int rowsLeft_ = 0;
  };
  std::atomic<bool> stop{false};
  TStopAfter report(k, stop);
  SolveRun(StdCells(cells), options, report,
           TSearchLimits{.maxPrinted = TForm1::kMaxPrinted, .stop = &stop});
  return ToUtf8(report.lines);
}

// ---- A stopped run's ending ----

struct TStopped {
  std::size_t cut = 0;  // lines before the stop lines: the start of the report and k blocks
  std::int64_t blocks = 0;
};

// Where the stop lines begin, or nothing when the report holds none.
std::optional<TStopped> FindStop(const std::vector<std::string>& lines) {
  const auto stop = std::find(lines.begin(), lines.end(), "ΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ");
  if (stop == lines.end() || stop == lines.begin()) return std::nullopt;
  TStopped found;
  found.cut = static_cast<std::size_t>(stop - lines.begin()) - 1;
  found.blocks = std::count_if(lines.begin(), stop,
                               [](const std::string& line) { return line.starts_with("ΛΥΣΗ "); });
  return found;
}

// The lines after the k-th block of a stopped run, for a search that had found `found`.
std::vector<std::string> StopLines(std::int64_t k, std::int64_t found) {
  return Joined({SearchEndLines({found, k, true}, TForm1::kMaxPrinted), EndLines()});
}

// The count in a report's many-solutions notice; without the notice, at most one.
std::optional<std::int64_t> CountLine(const std::vector<std::string>& lines) {
  const std::string prefix = "ΠΛΗΘΟΣ ΛΥΣΕΩΝ : ";
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->starts_with(prefix)) return std::stoll(line->substr(prefix.size()));
  }
  return std::nullopt;
}

// ---- The run plan ----

// Endless: every cell "0" but a few digits of a completed grid, whose search never ends in our
// time; heavy: a search that ends but writes 10 000 blocks, too slow to wait for often.
enum class TBoardKind { Quick, Heavy, Endless };
enum class TStart { Click, Space, Return };
enum class TStop { Click, Space, Escape };
enum class TMoment {
  RunToEnd,    // no stop at all
  AtOnce,      // before the window has served a single event
  AfterMs,     // after a few milliseconds of events
  AfterLines,  // once the report box holds some lines
  AfterStall,  // after the window was too busy to take lines, so the queue filled up
  PastTheCap   // once the report box holds all 10 000 blocks
};

const char* Name(TMoment m) {
  switch (m) {
    case TMoment::RunToEnd:
      return "left to end";
    case TMoment::AtOnce:
      return "stopped at once";
    case TMoment::AfterMs:
      return "stopped after some ms";
    case TMoment::AfterLines:
      return "stopped after some lines";
    case TMoment::AfterStall:
      return "stopped after a stall";
    case TMoment::PastTheCap:
      return "stopped past the cap";
  }
  return "";
}

struct TTally {
  int runs = 0;
  int completed = 0;      // reports without stop lines
  int stopped = 0;        // reports with stop lines
  int stoppedFinite = 0;  // of them, on boards whose search would have ended
  int refused = 0;        // starts refused by the error box
  int lateStops = 0;      // stops not made because the run had ended
  std::int64_t blocks = 0;
  std::map<TMoment, int> moments;
};

}  // namespace

class TWindowStressTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  void initTestCase();
  void runsStartedAndStoppedAtRandom();
  void closingDuringARun_data();
  void closingDuringARun();

 private:
  void SetUp() override;

  // Random choices, all from the one seed.
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::size_t Pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  void Log(const QString& step) { steps_ << step; }

  // Between runs: what a user does with the cells, the options and the report box.
  void LoadBoard(const std::string& puzzle, TBoardKind kind);
  void LoadPresetByButton();
  void TypeDigit();
  void ToggleOption();
  void TryARefusedCell();
  void ScribbleBetweenRuns();

  // One run from start to idle, with its report checked.
  void Run(TMoment moment);
  void MeasuringRun();
  void StartRun();
  void Stop();
  void AbuseWhileRunning();
  void ExpectIdle(const QStringList& cells, const TRunOptions& options);
  void ExpectReport(const QStringList& cells, const TRunOptions& options, bool endless);
  void ExpectCompleteReport(const QStringList& cells, const TRunOptions& options,
                            const std::vector<std::string>& lines);
  void ExpectStoppedReport(const QStringList& cells, const TRunOptions& options,
                           const std::vector<std::string>& lines, const TStopped& stop);

  TRunOptions Options() const {
    return {.showBasicSteps = form_->CheckBox[0]->isChecked(),
            .runEnhanced = form_->CheckBox[1]->isChecked(),
            .runBasic = form_->CheckBox[2]->isChecked()};
  }
  bool Running() const { return sudoku::test::Running(*form_); }
  int MemoLineCount() const { return form_->Memo1->document()->blockCount(); }

  // Closes the window at `moment` of a run on an endless board; it must go at once.
  void CloseDuringARun(const QString& moment);

  std::uint64_t seed_ = 0;
  std::mt19937_64 random_;
  TBoardKind board_ = TBoardKind::Endless;  // what the cells hold
  QStringList steps_;                       // what this run did, for the failure message
  TTally tally_;
  // sudoku-report's report per cells and options, as a line count and a digest.
  std::map<std::pair<QString, TRunOptions>, std::pair<std::size_t, std::size_t>> expected_;
};

void TWindowStressTest::initTestCase() {
  previousHandler = qInstallMessageHandler(DropRejectedInputWarnings);
  bool ok = false;
  seed_ = qEnvironmentVariable("SUDOKU_STRESS_SEED").toULongLong(&ok);
  if (!ok) seed_ = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32);
  random_.seed(seed_);
  qInfo("seed %llu; SUDOKU_STRESS_SEED=%llu replays its choices",
        static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(seed_));
}

void TWindowStressTest::SetUp() {
  board_ = TBoardKind::Endless;  // every cell "0"
}

// ---- Between runs ----

void TWindowStressTest::LoadBoard(const std::string& puzzle, TBoardKind kind) {
  SetCellTexts(*form_, CellList(puzzle));
  board_ = kind;
  Log(QString("board %1").arg(QString::fromStdString(puzzle)));
}

void TWindowStressTest::LoadPresetByButton() {
  const auto& [number, caption] = kPresetLoaders[Pick(std::size(kPresetLoaders))];
  QPushButton* button = form_->Button[static_cast<std::size_t>(number - 1)];
  if (Chance(0.5)) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    button->setFocus();
    QTest::keyClick(button, Chance(0.5) ? Qt::Key_Space : Qt::Key_Return);
  }
  QStringList digits;
  for (const char digit : FindPreset(caption)->digits) digits << QString(QLatin1Char(digit));
  QCOMPARE(CellTexts(*form_), digits);
  board_ = TBoardKind::Quick;
  Log(QString("preset %1").arg(caption));
}

// Adds a given: on an endless board the digit of a completed grid, so that it stays endless; on
// any other one any digit in an empty cell, which can only take solutions away. Retyping a given
// in another form changes nothing.
void TWindowStressTest::TypeDigit() {
  const std::size_t k = Pick(81);
  QLineEdit* cell = form_->Edit[k];
  int digit;
  if (board_ == TBoardKind::Endless) {
    digit = kSolved[k] - '0';
  } else {
    const QString old = cell->text();
    const bool empty = old == "0";
    const bool given = old.size() == 1 && old[0] >= '1' && old[0] <= '9';
    if (!empty && !given) return;  // typed before in some other form; leave it
    digit = empty ? Between(1, 9) : old[0].digitValue();
  }
  const QString text = QString::fromLatin1(kDigitForms[Below(std::size(kDigitForms))]).arg(digit);
  cell->setFocus();
  cell->selectAll();
  QTest::keyClicks(cell, text);
  QCOMPARE(cell->text(), text);
  Log(QString("typed '%1' into Edit%2").arg(text).arg(k + 1));
}

void TWindowStressTest::ToggleOption() {
  QCheckBox* box = form_->CheckBox[Pick(3)];
  const bool was = box->isChecked();
  if (Chance(0.5)) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));  // on the box
  } else {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
  }
  QCOMPARE(box->isChecked(), !was);
  Log(QString("%1 %2").arg(box->objectName(), was ? "off" : "on"));
}

// A text that is not a cell value: the start shows the error box and changes nothing.
void TWindowStressTest::TryARefusedCell() {
  const QString bad[] = {"a", "", "10", "-1", "5 ", "0x", QString::fromUtf8("α")};
  const std::size_t k = Pick(81);
  const QString old = form_->Edit[k]->text();
  form_->Edit[k]->setText(bad[Below(std::size(bad))]);
  Log(QString("refused '%1' in Edit%2").arg(form_->Edit[k]->text()).arg(k + 1));
  const QStringList cells = CellTexts(*form_);
  const TRunOptions options = Options();
  const QString report = form_->Memo1->toPlainText();

  bool shown = false;
  QTimer answer;
  answer.setInterval(5);
  connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    answer.stop();
    shown = true;
    box->button(QMessageBox::Ok)->click();
  });
  answer.start();
  form_->ButtonEKKINISI->click();
  answer.stop();
  QVERIFY(shown);
  // A window manager hands the activation back to the window when the box goes; the offscreen
  // platform leaves no window active, and Escape would reach nobody.
  if (QApplication::activeWindow() != form_.get()) {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  QVERIFY(!Running());
  QCOMPARE(form_->Memo1->toPlainText(), report);
  ExpectIdle(cells, options);
  form_->Edit[k]->setText(old);
  ++tally_.refused;
}

void TWindowStressTest::ScribbleBetweenRuns() {
  for (int actions = Below(4); actions > 0 && !QTest::currentTestFailed(); --actions) {
    const int pick = Below(100);
    if (pick < 25) {
      LoadPresetByButton();
    } else if (pick < 55) {
      const int board = Below(20);
      if (board < 8) {
        LoadBoard(std::string(81, '.'), TBoardKind::Endless);
      } else if (board < 12) {
        LoadBoard(kOverTheCap, TBoardKind::Heavy);
      } else {
        LoadBoard(board < 17 ? kThousands : kHundreds, TBoardKind::Quick);
      }
    } else if (pick < 70) {
      TypeDigit();
    } else if (pick < 80) {
      ToggleOption();
    } else if (pick < 87) {
      // The next run replaces whatever is typed into the report box.
      QTest::keyClicks(form_->Memo1, "typed");
      Log("typed into Memo1");
    } else if (pick < 94) {
      // Clicking Button19 or pressing Escape with no run changes nothing.
      QTest::mouseClick(form_->Button[18], Qt::LeftButton);
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form_.get(),
                      Qt::Key_Escape);
      QVERIFY(!Running());
    } else if (Chance(0.3)) {
      TryARefusedCell();
    }
  }
}

// ---- One run ----

void TWindowStressTest::StartRun() {
  QPushButton* start = form_->ButtonEKKINISI;
  switch (static_cast<TStart>(Below(3))) {
    case TStart::Click:
      QTest::mouseClick(start, Qt::LeftButton);
      Log("start by click");
      break;
    case TStart::Space:
      start->setFocus();
      QTest::keyClick(start, Qt::Key_Space);
      Log("start by Space");
      break;
    case TStart::Return:
      start->setFocus();
      QTest::keyClick(start, Qt::Key_Return);
      Log("start by Return");
      break;
  }
}

// A stop the window takes while the run still goes on; a stop that comes too late would be a
// start, so it is not made.
void TWindowStressTest::Stop() {
  if (!Running()) {
    ++tally_.lateStops;
    Log("ended before the stop");
    return;
  }
  QPushButton* button = form_->ButtonEKKINISI;
  switch (static_cast<TStop>(Below(3))) {
    case TStop::Click:
      QTest::mouseClick(button, Qt::LeftButton);
      Log(QString("stop by click at %1 lines").arg(MemoLineCount()));
      break;
    case TStop::Space:
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
      Log(QString("stop by Space at %1 lines").arg(MemoLineCount()));
      break;
    case TStop::Escape: {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr ? focus : form_.get(), Qt::Key_Escape);
      Log(QString("stop by Escape at %1 lines").arg(MemoLineCount()));
      break;
    }
  }
  // A second stop before the window has served any event still finds the run going.
  if (Chance(0.2)) {
    QVERIFY(Running());
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    Log("stopped twice");
  }
}

// Input that a running window must ignore: its cells, presets and options are disabled and its
// report box is read-only.
void TWindowStressTest::AbuseWhileRunning() {
  if (!Running()) return;
  switch (Below(4)) {
    case 0:
      QTest::mouseClick(form_->Button[Pick(20)], Qt::LeftButton);
      break;
    case 1:
      QTest::keyClicks(form_->Edit[Pick(81)], "7");
      break;
    case 2:
      QTest::mouseClick(form_->CheckBox[Pick(3)], Qt::LeftButton, {},
                        QPoint(6, form_->CheckBox[0]->height() / 2));
      break;
    case 3:
      QTest::keyClicks(form_->Memo1, "x");
      break;
  }
  Log("input while running");
}

void TWindowStressTest::Run(TMoment moment) {
  const QStringList cells = CellTexts(*form_);
  const TRunOptions options = Options();
  const bool endless = board_ == TBoardKind::Endless && options.runEnhanced;
  const bool heavy = board_ == TBoardKind::Heavy && options.runEnhanced;
  if ((endless || heavy) && moment == TMoment::RunToEnd) moment = TMoment::AfterLines;
  if (!endless && !heavy && moment == TMoment::PastTheCap) moment = TMoment::RunToEnd;
  Log(QString("options: steps %1, enhanced %2, basic %3; %4")
          .arg(options.showBasicSteps)
          .arg(options.runEnhanced)
          .arg(options.runBasic)
          .arg(Name(moment)));

  StartRun();
  QVERIFY(Running());
  if (Chance(0.3)) AbuseWhileRunning();
  switch (moment) {
    case TMoment::RunToEnd:
      break;
    case TMoment::AtOnce:
      Stop();
      break;
    case TMoment::AfterMs: {
      const int ms = Between(1, 60);
      QElapsedTimer clock;
      clock.start();
      QVERIFY(QTest::qWaitFor([&] { return !Running() || clock.elapsed() >= ms; }, kHangMs));
      Stop();
      break;
    }
    case TMoment::AfterLines: {
      const int lines = Chance(0.8) ? Between(1, 3000) : Between(3000, 20000);
      QVERIFY2(QTest::qWaitFor([&] { return !Running() || MemoLineCount() >= lines; }, kHangMs),
               "lines stopped coming");
      if (Chance(0.3)) AbuseWhileRunning();
      Stop();
      break;
    }
    case TMoment::AfterStall:
      // The window thread busy for a while: the worker fills its queue and waits.
      std::this_thread::sleep_for(std::chrono::milliseconds(Between(10, 120)));
      Stop();
      break;
    case TMoment::PastTheCap:
      QVERIFY2(QTest::qWaitFor([&] { return !Running() || MemoLineCount() > kCapLines; }, kHangMs),
               "the 10 000 blocks did not arrive");
      Stop();
      break;
  }
  ++tally_.moments[moment];
  if (QTest::currentTestFailed()) return;
  QVERIFY2(QTest::qWaitFor([this] { return !Running(); }, kHangMs), "the run did not end");
  ExpectIdle(cells, options);
  QTRY_COMPARE(RunWorkerThreads(), 0);  // the worker is gone
  ExpectReport(cells, options, endless);
  ++tally_.runs;
}

// The run before each measure of the memory: the same cells and options each time, so that the
// report box holds the same report (205 solutions, about 2 300 lines).
void TWindowStressTest::MeasuringRun() {
  LoadBoard(std::string(FindPreset("24 2")->digits), TBoardKind::Quick);
  form_->CheckBox[0]->setChecked(false);
  form_->CheckBox[1]->setChecked(true);
  form_->CheckBox[2]->setChecked(true);
  Run(TMoment::RunToEnd);
  // The report before it may still be going, a step at a time: measured now, it would count.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->FreeingOldReport(), 30000);
}

// The window as before the run: start caption, title, inputs open, cells and options untouched.
void TWindowStressTest::ExpectIdle(const QStringList& cells, const TRunOptions& options) {
  QCOMPARE(form_->ButtonEKKINISI->text(), QString("EKKINISI"));
  QVERIFY(form_->windowTitle().trimmed().isEmpty());
  for (const QLineEdit* cell : form_->Edit) QVERIFY(cell->isEnabled());
  for (const QPushButton* button : form_->Button) QVERIFY(button->isEnabled());
  for (const QCheckBox* box : form_->CheckBox) QVERIFY(box->isEnabled());
  QVERIFY(!form_->Memo1->isReadOnly());
  QCOMPARE(CellTexts(*form_), cells);
  QVERIFY(Options() == options);
}

void TWindowStressTest::ExpectReport(const QStringList& cells, const TRunOptions& options,
                                     bool endless) {
  const std::vector<std::string> lines = MemoLines(*form_->Memo1);
  const std::optional<TStopped> stop = FindStop(lines);
  if (stop) {
    ExpectStoppedReport(cells, options, lines, *stop);
    ++tally_.stopped;
    if (!endless) ++tally_.stoppedFinite;
    tally_.blocks += stop->blocks;
  } else {
    QVERIFY2(!endless, "a search without end ended without its stop lines");
    ExpectCompleteReport(cells, options, lines);
    ++tally_.completed;
  }
}

void TWindowStressTest::ExpectCompleteReport(const QStringList& cells, const TRunOptions& options,
                                             const std::vector<std::string>& lines) {
  const auto key = std::make_pair(cells.join(u','), options);
  auto known = expected_.find(key);
  if (known == expected_.end()) {
    const std::vector<std::string> expected = CommandLineReport(cells, options);
    known = expected_.emplace(key, std::make_pair(expected.size(), Digest(expected))).first;
  }
  if (known->second != std::make_pair(lines.size(), Digest(lines))) {
    QCOMPARE(lines, CommandLineReport(cells, options));  // shows where they part
  }
}

// The first k blocks of the full report, numbered 1 to k, then the stop lines and the end lines.
void TWindowStressTest::ExpectStoppedReport(const QStringList& cells, const TRunOptions& options,
                                            const std::vector<std::string>& lines,
                                            const TStopped& stop) {
  QVERIFY(options.runEnhanced);
  QVERIFY(stop.blocks <= TForm1::kMaxPrinted);
  std::int64_t number = 0;
  for (std::size_t i = 0; i < stop.cut; ++i) {
    if (lines[i].starts_with("ΛΥΣΗ ")) {
      QCOMPARE(lines[i], "ΛΥΣΗ " + std::to_string(++number) + " :");
      QCOMPARE(lines[i - 1], std::string(" "));
      QVERIFY(i + 9 < stop.cut);  // nine rows follow before the stop lines
    }
  }
  const std::vector<std::string> engine = EngineReportPast(cells, options, stop.blocks);
  QVERIFY(engine.size() > stop.cut);
  for (std::size_t i = 0; i < stop.cut; ++i) {
    if (lines[i] != engine[i])
      QCOMPARE(QString("line %1: %2").arg(i).arg(lines[i].c_str()),
               QString("line %1: %2").arg(i).arg(engine[i].c_str()));
  }
  QCOMPARE(engine[stop.cut], std::string(" "));  // the engine's k-th block ended there too

  const std::int64_t found = CountLine(lines).value_or(stop.blocks);
  if (stop.blocks < TForm1::kMaxPrinted) {
    QCOMPARE(found, stop.blocks);  // every solution found was printed
  } else {
    QVERIFY(found >= stop.blocks);
  }
  const std::vector<std::string> tail(lines.begin() + static_cast<std::ptrdiff_t>(stop.cut),
                                      lines.end());
  QCOMPARE(tail, StopLines(stop.blocks, found));
}

// ---- The test ----

void TWindowStressTest::runsStartedAndStoppedAtRandom() {
  bool ok = false;
  int runs = qEnvironmentVariableIntValue("SUDOKU_STRESS_RUNS", &ok);
  if (!ok || runs < 3) runs = kDefaultRuns;
  const int warmUp = std::max(2, runs / 10);
  QElapsedTimer clock;
  clock.start();
  long warmRss = 0;
  long endRss = 0;

  for (int run = 0; run < runs; ++run) {
    steps_.clear();
    // The largest reports first, so that the warm-up has seen the most memory the box needs.
    if (run == 0) {
      LoadBoard(kOverTheCap, TBoardKind::Heavy);
      Run(TMoment::RunToEnd);
    } else if (run == 1) {
      LoadBoard(std::string(81, '.'), TBoardKind::Endless);
      Run(TMoment::PastTheCap);
    } else if (run == warmUp || run == runs - 1) {
      MeasuringRun();
    } else {
      ScribbleBetweenRuns();
      if (!QTest::currentTestFailed()) {
        const int pick = Below(100);
        Run(pick < 40   ? TMoment::RunToEnd
            : pick < 50 ? TMoment::AtOnce
            : pick < 65 ? TMoment::AfterMs
            : pick < 88 ? TMoment::AfterLines
            : pick < 99 ? TMoment::AfterStall
                        : TMoment::PastTheCap);
      }
    }
    if (QTest::currentTestFailed()) {
      qInfo("failed in run %d of seed %llu: %s", run, static_cast<unsigned long long>(seed_),
            qPrintable(steps_.join("; ")));
      return;
    }
    // Freed heap goes back to the system first, so that only memory in use is counted.
    if (run == warmUp) warmRss = (malloc_trim(0), ProcessStatus("VmRSS:"));
    if (run == runs - 1) endRss = (malloc_trim(0), ProcessStatus("VmRSS:"));
  }
  const qint64 ms = clock.elapsed();
  qInfo(
      "%d runs in %lld ms: %d complete reports, %d stopped ones (%d of them on boards that end; "
      "%lld blocks in all); %d stops came after the end; %d starts refused",
      tally_.runs, static_cast<long long>(ms), tally_.completed, tally_.stopped,
      tally_.stoppedFinite, static_cast<long long>(tally_.blocks), tally_.lateStops,
      tally_.refused);
  for (const auto& [moment, count] : tally_.moments) qInfo("  %s: %d", Name(moment), count);
  qInfo("RSS after run %d: %ld kB, after run %d: %ld kB (%+ld kB; bound %+ld kB)", warmUp + 1,
        warmRss, runs, endRss, endRss - warmRss, kGrowthBoundKb);
  if (kAddressSanitizer) {
    qInfo("AddressSanitizer: the growth is not checked, its leak check at exit is");
  } else {
    QVERIFY2(endRss - warmRss <= kGrowthBoundKb, "the window grows from run to run");
  }

  steps_.clear();
  CloseDuringARun(
      QStringList{"at once", "while lines stream", "after a stall", "after a stop"}[Below(4)]);
  if (QTest::currentTestFailed()) {
    qInfo("failed at the close, seed %llu: %s", static_cast<unsigned long long>(seed_),
          qPrintable(steps_.join("; ")));
  }
}

void TWindowStressTest::CloseDuringARun(const QString& moment) {
  LoadBoard(std::string(81, '.'), TBoardKind::Endless);
  form_->CheckBox[1]->setChecked(true);  // the search, which does not end by itself
  form_->ButtonEKKINISI->click();
  QVERIFY(Running());
  if (moment == "while lines stream") {
    const int lines = Between(1, 5000);
    QVERIFY(QTest::qWaitFor([&] { return MemoLineCount() >= lines; }, kHangMs));
  } else if (moment == "after a stall") {
    std::this_thread::sleep_for(std::chrono::milliseconds(Between(50, 200)));
  } else if (moment == "after a stop") {
    form_->ButtonEKKINISI->click();
  }
  Log("close " + moment);
  QVERIFY(form_->close());
  QVERIFY(!form_->isVisible());
  QTest::qWait(Between(0, 30));  // the events that follow a close
  QElapsedTimer closing;
  closing.start();
  form_.reset();
  QVERIFY2(closing.elapsed() < kHangMs, "the window hung on closing");
  QTRY_COMPARE(RunWorkerThreads(), 0);  // the run's worker is gone with the window
}

void TWindowStressTest::closingDuringARun_data() {
  QTest::addColumn<QString>("moment");
  for (const char* moment : {"at once", "while lines stream", "after a stall", "after a stop"}) {
    QTest::newRow(moment) << QString(moment);
  }
}

void TWindowStressTest::closingDuringARun() {
  QFETCH(QString, moment);
  CloseDuringARun(moment);
}

QTEST_MAIN(TWindowStressTest)
#include "window_stress_test.moc"
