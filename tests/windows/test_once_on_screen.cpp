// Work that waits for a window to be on the screen.
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "FormsTestApp.h"
#include "unOnceOnScreen.h"

namespace {

// Lets events through until ADone or 5 s have passed.
template <class F>
bool WaitFor(F ADone) {
  QElapsedTimer waited;
  waited.start();
  while (!ADone() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return ADone();
}

TEST(OnceOnScreen, RunsOnceTheShownWindowIsExposed) {
  QWidget window;
  window.resize(120, 80);
  window.show();
  int runs = 0;
  bool exposed = false;
  const TOnceOnScreen once(&window, [&] {
    ++runs;
    exposed = window.windowHandle()->isExposed();
  });
  EXPECT_EQ(runs, 0) << "not before the event loop runs";
  ASSERT_TRUE(WaitFor([&] { return runs > 0; }));
  EXPECT_TRUE(exposed);
  ProcessEvents();
  EXPECT_EQ(runs, 1);
}

// Nothing to wait for: the action runs on the event loop's first turn.
TEST(OnceOnScreen, WithoutAShownWindowRunsFromTheEventLoop) {
  QWidget hidden;
  for (QWidget* window : {&hidden, static_cast<QWidget*>(nullptr)}) {
    SCOPED_TRACE(window ? "a window not shown" : "no window");
    int runs = 0;
    const TOnceOnScreen once(window, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ProcessEvents();
    EXPECT_EQ(runs, 1);
  }
}

TEST(OnceOnScreen, DestroyedBeforeItRunsDropsTheAction) {
  QWidget window;
  window.show();
  int runs = 0;
  auto once = std::make_unique<TOnceOnScreen>(&window, [&] { ++runs; });
  once.reset();
  ProcessEvents();
  EXPECT_EQ(runs, 0);
}

}  // namespace
