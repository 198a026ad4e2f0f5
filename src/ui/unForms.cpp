#include "unForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "unExceptions.h"

uint16_t VirtualKeyOf(int AQtKey) {
  if ((AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z) || (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9))
    return static_cast<uint16_t>(AQtKey);
  if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F12) return static_cast<uint16_t>(112 + (AQtKey - Qt::Key_F1));
  switch (AQtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers AModifiers) {
  TShiftState result = 0;
  if (AModifiers & Qt::ShiftModifier) result |= ssShift;
  if (AModifiers & Qt::AltModifier) result |= ssAlt;
  if (AModifiers & Qt::ControlModifier) result |= ssCtrl;
  return result;
}

void ReportEventException() noexcept {
  if (TApplication* app = TApplication::Instance()) {
    app->HandleException();
    return;
  }
  std::fprintf(stderr, "%s\n", AnsiToUtf8(CurrentExceptionMessage()).c_str());
}

// ---- TApplication ----

namespace {
TApplication* GApplication = nullptr;
}

TApplication::TApplication(int& AArgc, char** AArgv) : FApp(std::make_unique<QApplication>(AArgc, AArgv)) {
  // The main form decides when the program ends, not the last visible window.
  QApplication::setQuitOnLastWindowClosed(false);
  GApplication = this;
}

TApplication::~TApplication() {
  for (const QPointer<QMessageBox>& box : FErrorBoxes) delete box.data();
  GApplication = nullptr;
}

TApplication* TApplication::Instance() { return GApplication; }

int TApplication::Run() { return QApplication::exec(); }

// Leaves the loop without closing the other windows, which keep their state
// for whoever stores it afterwards.
void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::HandleException() noexcept {
  try {
    const AnsiString message = CurrentExceptionMessage();
    const AnsiString className = CurrentExceptionClassName();
    std::fprintf(stderr, "%s: %s\n", className.c_str(), AnsiToUtf8(message).c_str());
    if (OnException) {
      try {
        OnException(message, className);
      } catch (...) {
        // The report must not fail because its receiver did.
      }
    }
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), AnsiToQString(message));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    std::erase_if(FErrorBoxes, [](const QPointer<QMessageBox>& ABox) { return ABox.isNull(); });
    FErrorBoxes.emplace_back(box);
  } catch (...) {
    std::fprintf(stderr, "An error could not be reported\n");
  }
}

std::vector<QMessageBox*> TApplication::OpenErrorBoxes() const {
  std::vector<QMessageBox*> result;
  for (const QPointer<QMessageBox>& box : FErrorBoxes)
    if (box) result.push_back(box.data());
  return result;
}

// ---- TForm ----

namespace {
// Qt takes a window with a side of 0 off the screen for good, and no window
// system shows less than a pixel.
constexpr QSize SmallestSize(1, 1);

// The title shown for a caption: an empty title would make the window system
// show the program's name, so an empty caption shows blank; a caption beyond
// MaxTitleLength is cut, never inside a pair of UTF-16 units.
QString TitleOf(std::u16string_view ACaption) {
  if (ACaption.empty()) return QStringLiteral(" ");
  size_t length = TForm::MaxTitleLength;
  if (ACaption.size() <= length) return ToQString(ACaption);
  if (QChar::isHighSurrogate(ACaption[length - 1])) --length;
  return ToQString(ACaption.substr(0, length));
}
}  // namespace

TForm::TForm(QWidget* AOwner) : QWidget(AOwner, Qt::Window) {
  QFont designFont = font();
  designFont.setPixelSize(11);
  setFont(designFont);
}

QMargins TForm::FrameMargins() const {
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

int TForm::Left() const { return frameGeometry().x(); }
int TForm::Top() const { return frameGeometry().y(); }
int TForm::Width() const { return FPendingOuterSize ? FPendingOuterSize->Size.width() : frameGeometry().width(); }
int TForm::Height() const { return FPendingOuterSize ? FPendingOuterSize->Size.height() : frameGeometry().height(); }

void TForm::SetLeft(int AValue) { move(AValue, Top()); }
void TForm::SetTop(int AValue) { move(Left(), AValue); }
void TForm::SetWidth(int AValue) { SetOuterSize(AValue, Height()); }
void TForm::SetHeight(int AValue) { SetOuterSize(Width(), AValue); }

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  move(ALeft, ATop);
  SetOuterSize(AWidth, AHeight);
}

// Controls placed by hand reach from the corner to the far edge of the last.
QSize TForm::MinimumUsableClientSize() const {
  const QRect controls = childrenRect();
  const QSize needed =
      layout() ? minimumSizeHint() : QSize(controls.x() + controls.width(), controls.y() + controls.height());
  return needed.expandedTo(minimumSize()).expandedTo(SmallestSize);
}

QSize TForm::MinimumUsableSize() const {
  const QMargins frame = testAttribute(Qt::WA_WState_Created) && isVisible() ? FrameMargins() : QMargins();
  return MinimumUsableClientSize().grownBy(frame);
}

void TForm::SetClientSize(int AWidth, int AHeight) {
  FPendingOuterSize.reset();
  resize(AWidth, AHeight);
}

bool TForm::HasMaximisedFrame() const {
  const QScreen* screen = this->screen();
  if (!screen) return false;
  // By size alone: a window manager may report the normal place before the normal size.
  const QSize frame = frameGeometry().size();
  const QSize free = screen->availableGeometry().size();
  return frame.width() >= free.width() && frame.height() >= free.height();
}

// Below its minimum Qt would raise a side by itself, and the size asked for
// would stay pending, unmet, for good.
void TForm::SetOuterSize(int AWidth, int AHeight) {
  const QSize least = MinimumUsableClientSize();
  if (testAttribute(Qt::WA_WState_Created) && isVisible()) {
    FPendingOuterSize.reset();
    resize(QSize(AWidth, AHeight).shrunkBy(FrameMargins()).expandedTo(least));
    return;
  }
  const QSize outer = QSize(AWidth, AHeight).expandedTo(least);
  FPendingOuterSize = TPendingOuterSize{outer, WindowState() == 2};
  resize(outer);
}

// A window manager adds its frame some time after the window is shown (and a
// screen without one never does); until then the size asked for is kept. A
// window restored from maximised waits for its normal frame: the maximised one
// has other margins and another place, and sizing from it puts the window there.
void TForm::ApplyPendingOuterSize() {
  if (!FPendingOuterSize || !isVisible() || WindowState() != 0 || FrameMargins().isNull() ||
      (FPendingOuterSize->BehindMaximised && HasMaximisedFrame()))
    return;
  const QSize outer = FPendingOuterSize->Size;
  SetOuterSize(outer.width(), outer.height());
}

void TForm::NotifyResize() {
  FNotifiedOuterSize = QSize(Width(), Height());
  if (OnResize) GuardEvent([&] { OnResize(this); });
}

int TForm::WindowState() const {
  const Qt::WindowStates state = windowState();
  if (state & Qt::WindowMinimized) return 1;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return 2;
  return 0;
}

void TForm::SetWindowState(int AValue) {
  switch (AValue) {
    case 0: setWindowState(Qt::WindowNoState); break;
    case 1: setWindowState(Qt::WindowMinimized); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: break;
  }
}

WideString TForm::Caption() const {
  // A title set by other means since then is the caption again.
  if (FShownCaption && windowTitle() == FShownCaption->Title) return FShownCaption->Caption;
  return FromQString(windowTitle());
}

void TForm::SetCaption(const WideString& AValue) {
  QString title = TitleOf(AValue);
  setWindowTitle(title);
  // Of equal length only when shown as it is.
  if (static_cast<size_t>(title.size()) == AValue.size())
    FShownCaption.reset();
  else
    FShownCaption = TShownCaption{AValue, std::move(title)};
}

void TForm::Show() {
  show();
  raise();
  activateWindow();
}

void TForm::Hide() { hide(); }

void TForm::Close() { close(); }

void TForm::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  // Resized by someone else (the user, a layout) before the frame came: that size
  // holds. A window restored from maximised is resized by the window manager.
  if (FPendingOuterSize && !FPendingOuterSize->BehindMaximised && isVisible() && WindowState() == 0 &&
      AEvent->size() != FPendingOuterSize->Size)
    FPendingOuterSize.reset();
  // A window restored from maximised may get its normal frame with this resize alone.
  ApplyPendingOuterSize();
  NotifyResize();
}

void TForm::closeEvent(QCloseEvent* AEvent) {
  AEvent->accept();
  TApplication* app = TApplication::Instance();
  if (app && app->MainForm() == this) app->Terminate();
}

void TForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  ApplyPendingOuterSize();
}

void TForm::moveEvent(QMoveEvent* AEvent) {
  QWidget::moveEvent(AEvent);
  ApplyPendingOuterSize();
  // The window manager's frame came or changed: the outer size did without a resize.
  if (QSize(Width(), Height()) != FNotifiedOuterSize) NotifyResize();
}

void TForm::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  if (AEvent->type() != QEvent::WindowStateChange || !FPendingOuterSize) return;
  if (WindowState() == 2) FPendingOuterSize->BehindMaximised = true;
  // Restored from maximised: the normal frame may have come before the news.
  QTimer::singleShot(0, this, [this] { ApplyPendingOuterSize(); });
}

// ---- Controls ----

TButton::TButton(QWidget* AParent, const QString& ACaption) : QPushButton(ACaption, AParent) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) GuardEvent([&] { OnClick(this); });
  });
}

void TButton::Click() { click(); }

namespace {
// Hands a key press to AHandler; true when the handler consumed it.
bool KeyConsumed(const TKeyEvent& AHandler, QObject* ASender, QKeyEvent* AEvent) {
  uint16_t key = VirtualKeyOf(AEvent->key());
  if (!AHandler || key == 0) return false;
  GuardEvent([&] { AHandler(ASender, key, ShiftStateOf(AEvent->modifiers())); });
  return key == 0;
}
}  // namespace

TEdit::TEdit(QWidget* AParent) : QLineEdit(AParent) {}

void TEdit::keyPressEvent(QKeyEvent* AEvent) {
  if (KeyConsumed(OnKeyDown, this, AEvent)) {
    AEvent->accept();
    return;
  }
  QLineEdit::keyPressEvent(AEvent);
}

TMemo::TMemo(QWidget* AParent) : QPlainTextEdit(AParent) {}

int TMemo::LineCount() const { return document()->isEmpty() ? 0 : document()->blockCount(); }

void TMemo::keyPressEvent(QKeyEvent* AEvent) {
  if (KeyConsumed(OnKeyDown, this, AEvent)) {
    AEvent->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(AEvent);
}

TPanel::TPanel(QWidget* AParent) : QFrame(AParent) { setFrameStyle(QFrame::Panel | QFrame::Raised); }

TProgressBar::TProgressBar(QWidget* AParent) : QProgressBar(AParent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

TImageList::TImageList(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {
  QPixmap blank(AWidth, AHeight);
  blank.fill(Qt::transparent);
  FBlank = QIcon(blank);
}

int TImageList::Add(const QIcon& AIcon) {
  FIcons.push_back(AIcon);
  return Count() - 1;
}

QIcon TImageList::Icon(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FIcons[static_cast<size_t>(AIndex)] : FBlank;
}

TTreeView::TTreeView(QWidget* AParent) : QTreeView(AParent) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
}

void TTreeView::SetImageSize(const TImageList& AImages) {
  setIconSize(QSize(AImages.ImageWidth(), AImages.ImageHeight()));
}
