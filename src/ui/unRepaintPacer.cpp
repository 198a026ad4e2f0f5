#include "unRepaintPacer.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

int ScreenFrameOf(const QWidget& AWidget) {
  const QScreen* screen = AWidget.screen();
  const double rate = screen ? screen->refreshRate() : 0;
  return rate >= 1 ? static_cast<int>(std::lround(1000 / rate)) : 16;
}

TRepaintPacer::TRepaintPacer(QWidget* AWidget) : QObject(AWidget), FWidget(AWidget) {
  FFrame.setSingleShot(true);
  FFrame.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FFrame, &QTimer::timeout, this, [this] { FrameOver(); });
}

// The first change after a quiet frame is drawn with the rest of its pass
// of the loop; the changes that follow within the frame wait for its end.
void TRepaintPacer::Changed() {
  if (FFrame.isActive())
    FWidget->setUpdatesEnabled(false);
  else
    FFrame.start(ScreenFrameOf(*FWidget));
}

// Enabling updates again repaints the whole widget once; changes may go on
// coming, so another frame follows.
void TRepaintPacer::FrameOver() {
  if (FWidget->updatesEnabled()) return;
  FWidget->setUpdatesEnabled(true);
  FFrame.start();
}
