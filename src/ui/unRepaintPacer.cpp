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
  // Enabling updates again repaints the whole widget once.
  QObject::connect(&FFrame, &QTimer::timeout, this, [this] { FWidget->setUpdatesEnabled(true); });
}

void TRepaintPacer::Changed() {
  if (FFrame.isActive()) return;
  FWidget->setUpdatesEnabled(false);
  FFrame.start(ScreenFrameOf(*FWidget));
}
