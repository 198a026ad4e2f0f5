// The chat window of the bare Qt anchors: the chat window's controls, sizes
// and design font, linked with Qt alone and with nothing behind them.
#pragma once

class QLineEdit;
class QPlainTextEdit;
class QWidget;

struct TBareChatWindow {
  QPlainTextEdit* Dialogue;
  QLineEdit* Line;
};

// The forms' design font.
void UseDesignFont(QWidget& AWindow);

// Fills AWindow, which owns what it makes.
TBareChatWindow BuildBareChatWindow(QWidget& AWindow);
