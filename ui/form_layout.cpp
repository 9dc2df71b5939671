#include "ui/form_layout.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "run/presets.h"

namespace sudoku::form {
namespace {

// ---- The layout, in pixels of the client area ----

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
    {"ButtonEKKINISI",  TKind::Button,   {312, 448, 201, 25}, kStartCaption, kSystem, 11, 85},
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

constexpr QSize kPresetButtonSize(41, 25);

// clang-format off
constexpr TPresetButton kPresetButtons[] = {
    // number, caption, left, top, tab order, font height
    {14, "10 1", {8, 320}, 99, 11},
    {15, "10 2", {8, 344}, 100, 11},
    {16, "10 3", {8, 368}, 101, 11},
    {1, "10 4", {8, 392}, 83, 9},
    {17, "11 1", {8, 424}, 102, 11},
    {7, "11 2", {8, 448}, 91, 11},
    {18, "11 3", {8, 472}, 103, 11},
    {19, "11 4", {8, 496}, 104, 11},
    {8, "18 1", {56, 320}, 92, 11},
    {3, "19 1", {56, 424}, 87, 9},
    {4, "19 2", {56, 448}, 88, 11},
    {5, "19 3", {56, 472}, 89, 11},
    {20, "19 4", {56, 496}, 105, 11},
    {9, "24 1", {104, 320}, 93, 11},
    {10, "24 2", {104, 344}, 94, 11},
    {11, "24 3", {104, 368}, 95, 11},
    {12, "24 4", {104, 392}, 96, 11},
    {13, "25 1", {104, 424}, 97, 11},
    {2, "27 1", {104, 472}, 86, 9},
    {6, "27 2", {104, 496}, 90, 11},
};
// clang-format on

// ---- What screen readers read ----

// Captions in Greek written in Latin letters tell a listener little: every control gets an
// English name and a description, as the README explains the window. A control with a caption
// is named by the caption first, then the English, so that a user of speech input who says what
// the window shows reaches it.
struct TAccessibleText {
  const char* control;
  const char* name;  // nullptr: the caption
  const char* description;
};

// clang-format off
constexpr TAccessibleText kAccessibleTexts[] = {
    {"Label1", nullptr, "the title"},
    {"MemoSima", "signature", "the programming credit"},
    {"MemoPERIGRAFI", "description",
     "what the program does, in Greek written in Latin letters"},
    {"CheckBox3", "Emfanisi lysis VASIKIS TEXNIKIS, show the solution of the basic technique",
     "the basic technique, singles and pointing pairs as a person finds them, and the grid it "
     "reaches"},
    {"CheckBox1", "Emfanisi vimaton VASIKIS TEXNIKIS, show the steps of the basic technique",
     "the grid after each digit the basic technique places"},
    {"CheckBox2",
     "Emfanisi telikis lysis ENISXYMENIS TEXNIKIS, show the final solution of the enhanced "
     "technique",
     "a search for every solution while cells remain empty"},
    {"ButtonEKKINISI", kStartName, kStartDescription},
    {"Memo1", "report", "the work of the last run, in Greek capitals"},
    {"Labelcontact", nullptr, "the web address of the makers"},
};
// clang-format on

// A top-level QWidget reads as a plain pane, which screen readers do not announce as a window.
QAccessibleInterface* FormAsWindow(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow() || widget->objectName() != u"Form1") return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

constexpr const char* kWindowName = "Sudoku Solver";
constexpr const char* kWindowDescription = "solves the Sudoku puzzle in its 81 cells";
constexpr const char* kCellName = "row %1, column %2";
constexpr const char* kCellDescription = "a number from 0 to 9, 0 for an empty cell";
constexpr const char* kPresetName = "preset puzzle %1";
constexpr const char* kPresetDescription = "loads this puzzle into the cells";
constexpr const char* kNoPresetDescription = "carries no puzzle";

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

// The bitmaps stay 11 device pixels high whatever the window's scale, and their letters drift
// apart on a grid of larger pixels: a window whose device pixel ratio is not 1 draws every text
// in the scalable fallback, at the same height in the window's own pixels. Semi-condensed, its
// letters take about the look-alike's width, so that each text keeps to its line and its box.
QFont WindowFont(int pixelHeight, qreal ratio) {
  const bool small = pixelHeight <= kLookAlikeLargest;
  const bool lookAlike = small && qFuzzyCompare(ratio, 1.0) && LookAlikeLoaded();
  QFont font(lookAlike ? kLookAlikeFamily : kFallbackFamily);
  font.setPixelSize(pixelHeight);
  if (lookAlike) {
    font.setStyleStrategy(QFont::PreferBitmap);
  } else if (small) {
    font.setStretch(QFont::SemiCondensed);
  }
  return font;
}

// Gives the window and its controls the fonts of their heights for the ratio of the screen the
// window is on, and again whenever the window moves to another screen or its screen changes
// its scale.
class TFontFollower final : public QObject {
 public:
  TFontFollower(QWidget& window, QWidget& canvas)
      : QObject(&window), window_(window), canvas_(canvas) {
    window.installEventFilter(this);
    Apply();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    switch (event->type()) {
      case QEvent::Show:                  // the window's QWindow exists from here on
      case QEvent::ScreenChangeInternal:  // moved to another screen
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
      case QEvent::DevicePixelRatioChange:
#endif
        Follow();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Follow() {
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && handle != handle_) {
      handle_ = handle;
      connect(handle, &QWindow::screenChanged, this, &TFontFollower::Follow, Qt::QueuedConnection);
    }
    // A screen's ratio follows its logical DPI (Xft.dpi on X11); Qt has updated the window's
    // ratio by the time a queued call comes.
    QScreen* screen = window_.screen();
    if (screen != screen_) {
      if (screen_ != nullptr) disconnect(screen_, nullptr, this, nullptr);
      screen_ = screen;
      if (screen_ != nullptr) {
        connect(screen_, &QScreen::logicalDotsPerInchChanged, this, &TFontFollower::Follow,
                Qt::QueuedConnection);
        connect(screen_, &QScreen::physicalDotsPerInchChanged, this, &TFontFollower::Follow,
                Qt::QueuedConnection);
      }
    }
    Apply();
  }

  void Apply() {
    const qreal ratio = window_.devicePixelRatioF();
    if (ratio == ratio_) return;
    ratio_ = ratio;
    // Each control keeps the height it was given; only the face changes with the ratio.
    window_.setFont(WindowFont(window_.font().pixelSize(), ratio));
    for (QWidget* control : canvas_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      control->setFont(WindowFont(control->font().pixelSize(), ratio));
    }
  }

  QWidget& window_;
  QWidget& canvas_;
  QWindow* handle_ = nullptr;
  QPointer<QScreen> screen_;
  qreal ratio_ = 0;
};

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

std::span<const TPresetButton> PresetButtons() {
  return kPresetButtons;
}

TControls CreateForm(QWidget& window) {
  window.setObjectName("Form1");
  window.setWindowTitle(QString::fromLatin1(kNoTitle));
  window.setWindowIcon(QIcon(QStringLiteral(":/sudoku/sudoku.png")));
  window.setFont(WindowFont(11, 1));
  window.resize(kOuterSize);

  TControls form;
  auto* scrollArea = new TFormArea(&window);
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setFocusPolicy(Qt::NoFocus);
  auto* canvas = new TFormColour;
  canvas->setObjectName("Canvas");
  canvas->setFixedSize(kControlsExtent);
  scrollArea->setWidget(canvas);
  canvas->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea);

  std::vector<std::pair<int, QWidget*>> tabOrder;
  auto place = [&](QWidget* control, const QString& name, const QRect& rect, int fontHeight,
                   int tab) {
    control->setObjectName(name);
    control->setGeometry(rect);
    control->setFont(WindowFont(fontHeight, 1));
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

  form.Label1 = canvas->findChild<QLabel*>("Label1");
  form.Labelcontact = canvas->findChild<QLabel*>("Labelcontact");
  form.MemoSima = canvas->findChild<QPlainTextEdit*>("MemoSima");
  form.MemoSima->setPlainText(Lines(kSignature));
  form.MemoPERIGRAFI = canvas->findChild<QPlainTextEdit*>("MemoPERIGRAFI");
  form.MemoPERIGRAFI->setPlainText(Lines(kDescription));
  form.Memo1 = canvas->findChild<QPlainTextEdit*>("Memo1");
  form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A run may write a hundred thousand lines; nobody undoes them.
  form.Memo1->setUndoRedoEnabled(false);
  for (std::size_t i = 0; i < form.CheckBox.size(); ++i) {
    form.CheckBox[i] = canvas->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(i + 1));
  }
  form.ButtonEKKINISI = canvas->findChild<QPushButton*>("ButtonEKKINISI");
  // Return on a focused button clicks it, as Space does.
  form.ButtonEKKINISI->setAutoDefault(true);

  for (int k = 0; k < 81; ++k) {
    const int row = k / 9;
    const int column = k % 9;
    auto* cell = new QLineEdit(QStringLiteral("0"), canvas);
    cell->setMaxLength(std::numeric_limits<int>::max());  // any text, of any length
    place(cell, QStringLiteral("Edit%1").arg(k + 1),
          QRect(CellLeft(column), CellTop(row), kCellWidth, kCellHeight), 11, k + 2);
    form.Edit[static_cast<std::size_t>(k)] = cell;
  }

  for (const TPresetButton& b : kPresetButtons) {
    auto* button = new QPushButton(b.caption, canvas);
    place(button, QStringLiteral("Button%1").arg(b.number), QRect(b.topLeft, kPresetButtonSize),
          b.fontHeight, b.tabOrder);
    button->setAutoDefault(true);
    form.Button[static_cast<std::size_t>(b.number - 1)] = button;
  }

  static const bool factoryInstalled = [] {
    QAccessible::installFactory(FormAsWindow);
    return true;
  }();
  (void)factoryInstalled;
  window.setAccessibleName(QString::fromLatin1(kWindowName));
  window.setAccessibleDescription(QString::fromLatin1(kWindowDescription));
  for (const TAccessibleText& t : kAccessibleTexts) {
    auto* control = canvas->findChild<QWidget*>(QString::fromLatin1(t.control));
    if (t.name != nullptr) control->setAccessibleName(QString::fromLatin1(t.name));
    control->setAccessibleDescription(QString::fromLatin1(t.description));
  }
  for (std::size_t k = 0; k < form.Edit.size(); ++k) {
    form.Edit[k]->setAccessibleName(QString::fromLatin1(kCellName).arg(k / 9 + 1).arg(k % 9 + 1));
    form.Edit[k]->setAccessibleDescription(QString::fromLatin1(kCellDescription));
  }
  for (const TPresetButton& b : kPresetButtons) {
    QPushButton* button = form.Button[static_cast<std::size_t>(b.number - 1)];
    button->setAccessibleName(QString::fromLatin1(kPresetName).arg(b.caption));
    button->setAccessibleDescription(QString::fromLatin1(
        FindPreset(b.caption) == nullptr ? kNoPresetDescription : kPresetDescription));
  }

  // Until here every font is the one for a ratio of 1; this gives those of the window's screen.
  new TFontFollower(window, *canvas);

  std::sort(tabOrder.begin(), tabOrder.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tabOrder.size(); ++i) {
    QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
  }
  // The first control in tab order has the focus when the window first shows.
  tabOrder.front().second->setFocus();
  return form;
}

}  // namespace sudoku::form

void ShowCentred(QWidget& window) {
  const QRect screen = window.screen()->availableGeometry();
  auto centre = [&window, screen](const QMargins& frame) {
    window.resize(sudoku::form::kOuterSize.shrunkBy(frame));
    window.move(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, sudoku::form::kOuterSize, screen)
            .topLeft());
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
