/*
 * Lays out the chat window's widgets on a caller's window, each parented to it. A dialogue text
 * box sits above a thin progress bar and a fixed-height panel holding an input line and two
 * buttons. Only the dialogue and line pointers are returned; the buttons get no connections here.
 */
#include "BareChatWindow.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

void UseDesignFont(QWidget& AWindow) {
  QFont font = AWindow.font();
  font.setPixelSize(11);
  AWindow.setFont(font);
}

TBareChatWindow BuildBareChatWindow(QWidget& AWindow) {
  UseDesignFont(AWindow);
  AWindow.setWindowTitle(QStringLiteral("Vorn.AI.Form.Chat 0.0.0.2"));
  AWindow.resize(408, 206);
  auto* dialogue = new QPlainTextEdit(&AWindow);
  auto* progress = new QProgressBar(&AWindow);
  progress->setRange(0, 100);
  progress->setValue(0);
  progress->setTextVisible(false);
  progress->setFixedHeight(6);
  auto* panel = new QFrame(&AWindow);
  panel->setFrameStyle(QFrame::NoFrame);
  panel->setFixedHeight(22);
  auto* line = new QLineEdit(panel);
  line->setGeometry(0, 0, 321, 21);
  (new QPushButton(QStringLiteral("Ok"), panel))->setGeometry(328, 0, 33, 21);
  (new QPushButton(QStringLiteral("Info"), panel))->setGeometry(368, 0, 33, 21);
  auto* layout = new QVBoxLayout(&AWindow);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Stretch 1 gives the dialogue all spare height: with zero margins and spacing, 206 − 6 − 22
  // leaves 178 pixels.
  layout->addWidget(dialogue, 1);
  layout->addWidget(progress);
  layout->addWidget(panel);
  return {dialogue, line};
}
