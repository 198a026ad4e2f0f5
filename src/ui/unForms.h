// A thin form layer over Qt Widgets: the application object, top-level forms
// with placement in outer (frame) coordinates, and the few controls the
// windows use. Everything here runs on the user-interface thread.
//
// Ownership: controls belong to their parent widget; a form created with an
// owner is still a top-level window and is deleted with its owner.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "unQtStrings.h"
#include "unStrings.h"

class QApplication;
class QMessageBox;

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Modifier keys held with a key press.
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = uint8_t;
// A key handler may set AKey to 0 to consume the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& AKey, TShiftState AShift)>;

constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;
// The virtual key code of a Qt key (letters and digits keep their codes,
// both Enter keys are VK_RETURN); 0 for keys without one.
uint16_t VirtualKeyOf(int AQtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers AModifiers);

// Runs AHandler; an exception escaping it goes to the application's error
// report instead of the event loop.
void ReportEventException() noexcept;
template <class F>
void GuardEvent(F&& AHandler) noexcept {
  try {
    AHandler();
  } catch (...) {
    ReportEventException();
  }
}

class TForm;

// The application object: one per process. Closing the main form ends the
// message loop; closing any other form only hides it.
class TApplication {
 public:
  TApplication(int& AArgc, char** AArgv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The current application object, or none.
  static TApplication* Instance();

  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* AForm) { FMainForm = AForm; }
  // Runs the message loop until Terminate (or the main form closes).
  int Run();
  void Terminate();

  // Inside a catch block: hands the error to OnException and shows it in a
  // message box that does not block the caller.
  void HandleException() noexcept;
  // Receives the message and class name of every error that escaped an
  // event handler, before the message box shows it.
  std::function<void(const AnsiString& AMessage, const AnsiString& AClassName)> OnException;
  // Error boxes still open (for the caller that wants to close them).
  std::vector<QMessageBox*> OpenErrorBoxes() const;

 private:
  std::unique_ptr<QApplication> FApp;
  QPointer<TForm> FMainForm;
  std::vector<QPointer<QMessageBox>> FErrorBoxes;
};

// A top-level window. Left, Top, Width and Height are the outer (frame)
// geometry; WindowState is 0 normal, 1 minimised, 2 maximised.
class TForm : public QWidget {
 public:
  explicit TForm(QWidget* AOwner = nullptr);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int AValue);
  void SetTop(int AValue);
  void SetWidth(int AValue);
  void SetHeight(int AValue);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Client area size, as a design gives it.
  void SetClientSize(int AWidth, int AHeight);
  // The smallest outer size at which every control of the window can be
  // reached: what its layout needs, or without one the extent of its
  // controls, with the frame once the window has one. Sizes asked for are
  // raised to it.
  QSize MinimumUsableSize() const;

  int WindowState() const;
  // Values other than 0, 1 and 2 are ignored.
  void SetWindowState(int AValue);

  // The longest title a window shows. A title bar shows a few hundred
  // characters at most, while the window system carries the whole title in
  // one request (twice, as two properties) and drops the connection of a
  // program that sends megabytes; 4096 is far more than any title one reads.
  static constexpr int MaxTitleLength = 4096;

  WideString Caption() const;
  void SetCaption(const WideString& AValue);

  // Shows the window and brings it to the front.
  void Show();
  void Hide();
  // The main form ends the message loop; any other form hides.
  void Close();
  bool Visible() const { return isVisible(); }

  // Fired when the outer size changes, also when the window manager adds its
  // frame to a window already shown.
  TNotifyEvent OnResize;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void moveEvent(QMoveEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  QMargins FrameMargins() const;
  // MinimumUsableSize without the frame.
  QSize MinimumUsableClientSize() const;
  // True while the window is as large as its screen's free area, as a
  // maximised window stays until the window manager reports its normal frame.
  bool HasMaximisedFrame() const;
  void SetOuterSize(int AWidth, int AHeight);
  void ApplyPendingOuterSize();
  void NotifyResize();

  // An outer size asked for before the frame was known; applied once the
  // window has its normal frame, so that a stored size does not grow by the
  // frame. BehindMaximised: the window was maximised before that.
  struct TPendingOuterSize {
    QSize Size;
    bool BehindMaximised;
  };
  std::optional<TPendingOuterSize> FPendingOuterSize;
  // The outer size OnResize last saw.
  QSize FNotifiedOuterSize;
  // The caption a title could not show as it is (see TitleOf), with the title shown for it.
  struct TShownCaption {
    WideString Caption;
    QString Title;
  };
  std::optional<TShownCaption> FShownCaption;
};

class TButton : public QPushButton {
 public:
  TButton(QWidget* AParent, const QString& ACaption);
  // Runs OnClick as a user's click would.
  void Click();
  TNotifyEvent OnClick;
};

class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* AParent);
  WideString Text() const { return FromQString(text()); }
  void SetText(const WideString& AValue) { setText(ToQString(AValue)); }
  TKeyEvent OnKeyDown;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
};

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* AParent);
  WideString Text() const { return FromQString(toPlainText()); }
  void SetText(const WideString& AValue) { setPlainText(ToQString(AValue)); }
  // Appends one line.
  void AddLine(const WideString& ALine) { appendPlainText(ToQString(ALine)); }
  int LineCount() const;
  TKeyEvent OnKeyDown;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
};

class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* AParent);
};

class TProgressBar : public QProgressBar {
 public:
  explicit TProgressBar(QWidget* AParent);
};

// Pictures of one size, by position.
class TImageList {
 public:
  TImageList(int AWidth, int AHeight);
  int Add(const QIcon& AIcon);
  int Count() const { return static_cast<int>(FIcons.size()); }
  // The picture at AIndex; outside the list a blank one of the same size,
  // which keeps a picture's place in a view.
  QIcon Icon(int AIndex) const;
  int ImageWidth() const { return FWidth; }
  int ImageHeight() const { return FHeight; }

 private:
  int FWidth, FHeight;
  std::vector<QIcon> FIcons;
  QIcon FBlank;
};

// A tree view without a header whose rows are all of one height, which
// spares it a measure per row; its pictures are as large as an image list's.
class TTreeView : public QTreeView {
 public:
  explicit TTreeView(QWidget* AParent);
  void SetImageSize(const TImageList& AImages);
};
