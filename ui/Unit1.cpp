#include "ui/Unit1.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "run/convert.h"
#include "run/presets.h"
#include "ui/background_run.h"
#include "ui/window_text.h"

namespace {

// ---- The layout, in pixels of the client area ----

constexpr QSize kOuterSize(843, 599);
// The area the controls cover: scroll bars appear when the client area is smaller.
constexpr QSize kControlsExtent(801, 521);
constexpr QColor kFormColour(255, 255, 128);

enum class TKind { Label, Memo, CheckBox, Button };

struct TControl {
  const char* name;
  TKind kind;
  QRect rect;
  const char* text;   // memos get their lines below
  QColor background;  // invalid: the system's colours
  int fontHeight;
  int tabOrder;  // -1: takes no focus
  bool checked = false;
};

constexpr QColor kSystem;
constexpr QColor kOlive(128, 128, 0);
constexpr QColor kOrange(255, 128, 0);

constexpr const char* kStart = "EKKINISI";
constexpr const char* kStop = "DIAKOPI";
constexpr const char* kContact = "sudoku.example";

// clang-format off
const TControl kControls[] = {
    // name             kind              left, top, width, height
    {"Label1",          TKind::Label,    {302, 16, 242, 24}, "TARVELO:   RAZEDIV",
     QColor(255, 0, 128), 19, -1},
    {"MemoSima",        TKind::Memo,     {8, 16, 121, 41}, nullptr, kOrange, 12, 1},
    {"MemoPERIGRAFI",   TKind::Memo,     {7, 72, 298, 217}, nullptr, QColor(220, 206, 163), 11, 0},
    {"CheckBox3",       TKind::CheckBox, {280, 328, 273, 25}, "Emfanisi lysis VASIKIS TEXNIKIS",
     kOlive, 11, 107, true},
    {"CheckBox1",       TKind::CheckBox, {280, 360, 273, 25}, "Emfanisi vimaton VASIKIS TEXNIKIS",
     kOlive, 8, 98, false},
    {"CheckBox2",       TKind::CheckBox, {280, 392, 273, 25},
     "Emfanisi telikis lysis ENISXYMENIS TEXNIKIS", kOlive, 8, 106, true},
    {"ButtonEKKINISI",  TKind::Button,   {312, 448, 201, 25}, kStart, kSystem, 11, 85},
    {"Memo1",           TKind::Memo,     {560, 72, 241, 401}, nullptr, kSystem, 11, 84},
    {"Labelcontact",    TKind::Label,    {720, 506, 81, 13}, kContact, kOrange, 11, -1},
};
// clang-format on

constexpr int kCellWidth = 25;
constexpr int kCellHeight = 21;
// Cells stand 24 pixels apart, and 8 more between blocks.
int CellLeft(int column) {
  return 320 + 24 * column + 8 * (column / 3);
}
int CellTop(int row) {
  return 72 + 24 * row + 8 * (row / 3);
}

struct TPresetButton {
  int number;  // ButtonN
  const char* caption;
  QPoint topLeft;
  int tabOrder;
  int fontHeight;
  void (TForm1::*click)();  // Button19 has none
};

constexpr QSize kPresetButtonSize(41, 25);

const TPresetButton kPresetButtons[] = {
    {14, "10 1", {8, 320}, 99, 11, &TForm1::Button14Click},
    {15, "10 2", {8, 344}, 100, 11, &TForm1::Button15Click},
    {16, "10 3", {8, 368}, 101, 11, &TForm1::Button16Click},
    {1, "10 4", {8, 392}, 83, 9, &TForm1::Button1Click},
    {17, "11 1", {8, 424}, 102, 11, &TForm1::Button17Click},
    {7, "11 2", {8, 448}, 91, 11, &TForm1::Button7Click},
    {18, "11 3", {8, 472}, 103, 11, &TForm1::Button18Click},
    {19, "11 4", {8, 496}, 104, 11, nullptr},
    {8, "18 1", {56, 320}, 92, 11, &TForm1::Button8Click},
    {3, "19 1", {56, 424}, 87, 9, &TForm1::Button3Click},
    {4, "19 2", {56, 448}, 88, 11, &TForm1::Button4Click},
    {5, "19 3", {56, 472}, 89, 11, &TForm1::Button5Click},
    {20, "19 4", {56, 496}, 105, 11, &TForm1::Button20Click},
    {9, "24 1", {104, 320}, 93, 11, &TForm1::Button9Click},
    {10, "24 2", {104, 344}, 94, 11, &TForm1::Button10Click},
    {11, "24 3", {104, 368}, 95, 11, &TForm1::Button11Click},
    {12, "24 4", {104, 392}, 96, 11, &TForm1::Button12Click},
    {13, "25 1", {104, 424}, 97, 11, &TForm1::Button13Click},
    {2, "27 1", {104, 472}, 86, 9, &TForm1::Button2Click},
    {6, "27 2", {104, 496}, 90, 11, &TForm1::Button6Click},
};

// ---- Static texts ----

constexpr const char* kSignature[] = {"Programmatismos:", "OMADA SUDOKU", ""};
constexpr const char* kDescription[] = {
    "To programma ayto lynei kathe provlima SUDOKU.",
    "",
    "Sympliroste ta koytakia, symfona me to provlima",
    "(stis kenes theseis afinete 0) i parte kapoio apo ta",
    "etoima provlimata patontas kapoio apo ta kato koympia",
    "kai patiste EKKINISI.",
    "",
    "Gia ti lysi xrisimopoieitai mia VASIKI TEXNIKI",
    "poy prosomoionei tin anthropini logiki. An ayti",
    "den eparkei, tote gia tin teliki lysi",
    "xrisimopoieitai kai i ENISXYMENI TEEXNIKI.",
    "",
    "Ta etoima provlimata ta dialekse kai ta elegkse",
    "i omada anaptyksis aytoy toy programmatos",
    "(sudoku.example).",
    "",
};
constexpr const char* kSolutionsSoFar = "Lyseis: %1";

// ---- The run ----

// The window prints this many solution blocks and only counts the rest.
constexpr std::int64_t kMaxPrinted = 10000;
// Lines reach Memo1 in slices short enough that the window answers input between them.
constexpr int kReportIntervalMs = 20;
constexpr qint64 kReportBudgetMs = 8;
constexpr std::size_t kLinesPerSlice = 250;
constexpr int kProgressIntervalMs = 250;

// ---- Fonts ----

// Debian's fonts-wine carries a look-alike of "MS Sans Serif" as bitmaps of its 8-point face.
// Its .fon files load too, but fontconfig finds no character map in them and Qt draws none of
// their glyphs; the .ttf wraps the same bitmaps with one, Greek included.
constexpr const char* kLookAlikeFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
constexpr const char* kLookAlikeFamily = "MS Sans Serif";
constexpr const char* kFallbackFamily = "DejaVu Sans";
// The bitmaps come in one size, 11 pixels high, which serves the 8 to 12 pixel heights as the
// bitmap font does on Windows; the 19-pixel title would shrink to it, so it takes the fallback.
constexpr int kLookAlikeLargest = 12;

bool LookAlikeLoaded() {
  static const bool loaded =
      QFile::exists(kLookAlikeFile) &&
      QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(kLookAlikeFile))
          .contains(kLookAlikeFamily);
  return loaded;
}

QFont WindowFont(int pixelHeight) {
  const bool lookAlike = pixelHeight <= kLookAlikeLargest && LookAlikeLoaded();
  QFont font(lookAlike ? kLookAlikeFamily : kFallbackFamily);
  font.setPixelSize(pixelHeight);
  font.setStyleStrategy(QFont::PreferBitmap);
  return font;
}

// The form's colour, painted rather than set in the palette, which would hand it down to the
// controls; they keep the system's colours.
class TFormColour final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter(this).fillRect(event->rect(), kFormColour);
  }
};

// Shows the controls' area, with the form's colour beyond it when the window is larger.
class TFormArea final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  bool viewportEvent(QEvent* event) override {
    if (event->type() != QEvent::Paint) return QScrollArea::viewportEvent(event);
    QPainter(viewport()).fillRect(static_cast<QPaintEvent*>(event)->rect(), kFormColour);
    return true;
  }
};

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  if (!colour.isValid()) return;
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QPlainTextEdit* NewMemo(QWidget* parent, const QColor& background) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setTabChangesFocus(true);
  memo->document()->setDocumentMargin(2);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetColour(memo, QPalette::Base, background);
  return memo;
}

QString Lines(std::span<const char* const> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromLatin1(line);
  return list.join(u'\n');
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  // Qt shows the application's name for an empty title; a blank keeps the bar empty.
  setWindowTitle(QStringLiteral(" "));
  setWindowIcon(QIcon(QStringLiteral(":/sudoku/sudoku.png")));
  setFont(WindowFont(11));
  resize(kOuterSize);
  CreateControls();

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

void TForm1::CreateControls() {
  auto* scrollArea = new TFormArea(this);
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setFocusPolicy(Qt::NoFocus);
  auto* canvas = new TFormColour;
  canvas->setObjectName("Canvas");
  canvas->setFixedSize(kControlsExtent);
  scrollArea->setWidget(canvas);
  canvas->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea);

  std::vector<std::pair<int, QWidget*>> tabOrder;
  auto place = [&](QWidget* control, const QString& name, const QRect& rect, int fontHeight,
                   int tab) {
    control->setObjectName(name);
    control->setGeometry(rect);
    control->setFont(WindowFont(fontHeight));
    if (tab >= 0) tabOrder.emplace_back(tab, control);
  };

  for (const TControl& c : kControls) {
    QWidget* control = nullptr;
    switch (c.kind) {
      case TKind::Label: {
        auto* label = new QLabel(c.text, canvas);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetColour(label, label->backgroundRole(), c.background);
        SetColour(label, QPalette::WindowText, Qt::black);
        label->setAutoFillBackground(true);
        control = label;
        break;
      }
      case TKind::Memo:
        control = NewMemo(canvas, c.background);
        break;
      case TKind::CheckBox: {
        auto* box = new QCheckBox(c.text, canvas);
        box->setChecked(c.checked);
        SetColour(box, box->backgroundRole(), c.background);
        box->setAutoFillBackground(true);
        control = box;
        break;
      }
      case TKind::Button:
        control = new QPushButton(c.text, canvas);
        break;
    }
    place(control, QString::fromLatin1(c.name), c.rect, c.fontHeight, c.tabOrder);
  }

  Label1 = canvas->findChild<QLabel*>("Label1");
  Labelcontact = canvas->findChild<QLabel*>("Labelcontact");
  MemoSima = canvas->findChild<QPlainTextEdit*>("MemoSima");
  MemoSima->setPlainText(Lines(kSignature));
  MemoPERIGRAFI = canvas->findChild<QPlainTextEdit*>("MemoPERIGRAFI");
  MemoPERIGRAFI->setPlainText(Lines(kDescription));
  Memo1 = canvas->findChild<QPlainTextEdit*>("Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A run may write a hundred thousand lines; nobody undoes them.
  Memo1->setUndoRedoEnabled(false);
  for (int i = 0; i < 3; ++i) {
    CheckBox[i] = canvas->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(i + 1));
  }
  ButtonEKKINISI = canvas->findChild<QPushButton*>("ButtonEKKINISI");
  // Return on a focused button clicks it, as Space does.
  ButtonEKKINISI->setAutoDefault(true);
  connect(ButtonEKKINISI, &QPushButton::pressed, this,
          [this] { pressedToStop_ = run_ != nullptr; });
  connect(ButtonEKKINISI, &QPushButton::clicked, this, &TForm1::ButtonEKKINISIClick);

  for (int k = 0; k < 81; ++k) {
    const int row = k / 9;
    const int column = k % 9;
    auto* cell = new QLineEdit(QStringLiteral("0"), canvas);
    cell->setMaxLength(std::numeric_limits<int>::max());  // any text, of any length
    place(cell, QStringLiteral("Edit%1").arg(k + 1),
          QRect(CellLeft(column), CellTop(row), kCellWidth, kCellHeight), 11, k + 2);
    Edit[k] = cell;
  }

  for (const TPresetButton& b : kPresetButtons) {
    auto* button = new QPushButton(b.caption, canvas);
    place(button, QStringLiteral("Button%1").arg(b.number), QRect(b.topLeft, kPresetButtonSize),
          b.fontHeight, b.tabOrder);
    button->setAutoDefault(true);
    if (b.click != nullptr) connect(button, &QPushButton::clicked, this, b.click);
    Button[b.number - 1] = button;
  }

  std::sort(tabOrder.begin(), tabOrder.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tabOrder.size(); ++i) {
    setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
  }
  // The first control in tab order has the focus when the window first shows.
  tabOrder.front().second->setFocus();
}

// ---- Preset buttons ----

void TForm1::LoadPreset(std::string_view caption) {
  const sudoku::TPreset* preset = sudoku::FindPreset(caption);
  if (preset == nullptr) return;  // a caption missing from the table loads nothing
  for (int k = 0; k < 81; ++k) Edit[k]->setText(QString(QLatin1Char(preset->digits[k])));
}

void TForm1::LoadPresetOfButton(int number) {
  for (const TPresetButton& b : kPresetButtons) {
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
  for (int k = 0; k < 81; ++k) texts[k] = Edit[k]->text().toStdString();
  // The run refuses a text before it touches the report; refusing it here, before the window
  // changes at all, shows the same message without a flicker of the run's state.
  try {
    for (const std::string& text : texts) sudoku::ParseCellValue(text);
  } catch (const sudoku::EConvertError& e) {
    ShowError(QString::fromStdString(e.Message()));
    return;
  }
  const sudoku::TRunOptions options{CheckBox[0]->isChecked(), CheckBox[1]->isChecked(),
                                    CheckBox[2]->isChecked()};
  LockInput(true);
  ShowSolutionsSoFar();
  run_ = std::make_unique<sudoku::TBackgroundRun>(std::move(texts), options, kMaxPrinted);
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
      // Emptying a long report takes a slice of its own.
      Memo1->clear();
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
  setWindowTitle(QStringLiteral(" "));
  if (!error.isEmpty()) ShowError(error);
}

void TForm1::LockInput(bool locked) {
  for (QLineEdit* cell : Edit) cell->setEnabled(!locked);
  for (QPushButton* button : Button) button->setEnabled(!locked);
  for (QCheckBox* box : CheckBox) box->setEnabled(!locked);
  // Typing would mix with the lines as they arrive.
  Memo1->setReadOnly(locked);
  ButtonEKKINISI->setText(locked ? kStop : kStart);
  stopKey_->setEnabled(locked);
}

void TForm1::ShowError(const QString& message) {
  QMessageBox box(QMessageBox::Critical,
                  sudoku::ApplicationTitle(QCoreApplication::applicationFilePath()),
                  sudoku::ErrorBoxText(message), QMessageBox::Ok, this);
  box.exec();
}

// ---- Start-up ----

void ShowCentred(QWidget& window) {
  const QRect screen = window.screen()->availableGeometry();
  auto centre = [&window, screen](const QMargins& frame) {
    window.resize(kOuterSize.shrunkBy(frame));
    window.move(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kOuterSize, screen).topLeft());
  };
  centre({});
  window.show();
  // The frame is known once the window manager has put the window in one, which it has done
  // by the time the window is first exposed.
  class TFrameWatch final : public QObject {
   public:
    TFrameWatch(std::function<void()> onExposed, QObject* parent)
        : QObject(parent), onExposed_(std::move(onExposed)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Expose) {
        onExposed_();
        deleteLater();
      }
      return false;
    }

   private:
    std::function<void()> onExposed_;
  };
  if (QWindow* handle = window.windowHandle()) {
    handle->installEventFilter(new TFrameWatch(
        [handle, centre] {
          const QMargins frame = handle->frameMargins();
          if (!frame.isNull()) centre(frame);
        },
        handle));
  }
}
