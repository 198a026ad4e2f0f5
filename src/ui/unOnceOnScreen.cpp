/*
 * Runs a one-shot action once a window is first exposed. Check is deferred to the event loop and
 * either runs the action at once or watches the window's expose events, with FLatest as the
 * deadline. Whichever of these comes first runs it.
 */
#include "unOnceOnScreen.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

TOnceOnScreen::TOnceOnScreen(QWidget* AWindow, std::function<void()> AAction)
    : FWindow(AWindow), FAction(std::move(AAction)) {
  FLatest.setSingleShot(true);
  connect(&FLatest, &QTimer::timeout, this, [this] { Run(); });
  QTimer::singleShot(0, this, [this] { Check(); });
}

void TOnceOnScreen::Check() {
  // A deleted widget leaves FWindow null and counts as not shown.
  QWindow* window = FWindow && FWindow->isVisible() ? FWindow->windowHandle() : nullptr;
  if (!window || window->isExposed()) {
    Run();
    return;
  }
  window->installEventFilter(this);
  FLatest.start(Longest);
}

bool TOnceOnScreen::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Expose && static_cast<QWindow*>(AWatched)->isExposed())
    // After the window's own handling of the event, which draws it.
    QTimer::singleShot(0, this, [this] { Run(); });
  return false;
}

void TOnceOnScreen::Run() {
  if (!FAction) return;
  FLatest.stop();
  if (FWindow && FWindow->windowHandle()) FWindow->windowHandle()->removeEventFilter(this);
  const std::function<void()> action = std::move(FAction);
  // Cleared explicitly because a moved-from std::function is not guaranteed to be empty; later
  // triggers then return at the first check in Run.
  FAction = nullptr;
  action();
}
