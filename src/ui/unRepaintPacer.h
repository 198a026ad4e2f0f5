// Draws a widget that changes faster than the screen shows at the screen's
// rate: a change after a quiet frame is drawn at once, and the changes that
// follow within a frame wait for its end, when everything that changed
// meanwhile is drawn at once. User-interface thread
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

  // A change to the widget is coming: drawn at once or at the end of the frame.
  void Changed();

 private:
  void FrameOver();

  QWidget* FWidget;  // the parent
  QTimer FFrame;
};
