// Counts the paint events a widget gets, to check how often it is drawn.
#pragma once

#include <QEvent>
#include <QWidget>

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* AWidget) { AWidget->installEventFilter(this); }
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) ++Paints;
    return false;
  }
};
