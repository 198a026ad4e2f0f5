// Draws a widget that changes faster than the screen shows at the screen's
// rate: after a change its repaints wait for the end of the frame, and then
// everything that changed meanwhile is drawn at once. User-interface thread
// only; lives as a child of the widget it paces.
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// One frame of the screen AWidget is on, in milliseconds.
int ScreenFrameOf(const QWidget& AWidget);

class TRepaintPacer : public QObject {
 public:
  explicit TRepaintPacer(QWidget* AWidget);

  // A change to the widget is coming: it is drawn at the end of the frame.
  void Changed();

 private:
  QWidget* FWidget;  // the parent
  QTimer FFrame;
};
