// The anchor of the start-up benchmark: a bare Qt Widgets program, linked
// with Qt alone, that shows the three windows the program shows at start,
// of the same sizes and places, with the same controls and nothing behind
// them, in the same order.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "BareChatWindow.h"

namespace {

void ShowInFront(QWidget& AWindow) {
  AWindow.show();
  AWindow.raise();
  AWindow.activateWindow();
}

void BuildLogWindow(QWidget& AWindow) {
  UseDesignFont(AWindow);
  AWindow.setWindowTitle(QString::fromUtf16(u"Сообщения программы"));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  AWindow.move(0, screen.height() - 200);
  AWindow.resize(screen.width(), 170);
  auto* left = new QFrame(&AWindow);
  left->setFixedWidth(20);
  left->hide();
  auto* command = new QPlainTextEdit(&AWindow);
  command->setFixedHeight(17);
  command->hide();
  auto* tree = new QTreeWidget(&AWindow);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setUniformRowHeights(true);
  auto* rows = new QHBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(left);
  rows->addWidget(tree, 1);
  auto* column = new QVBoxLayout(&AWindow);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(rows, 1);
  column->addWidget(command);
}

void BuildMainWindow(QWidget& AWindow) {
  UseDesignFont(AWindow);
  AWindow.setWindowTitle(QStringLiteral("Vorn.VX.AgentChat 0.0.0.1 - 06.12.2005"));
  AWindow.move(191, 99);
  AWindow.resize(118, 255);
  const char* captions[] = {"Regist", "UnRegist", "Show", "Log"};
  for (int i = 0; i < 4; ++i)
    (new QPushButton(QString::fromLatin1(captions[i]), &AWindow))->setGeometry(0, 16 * i, 75, 16);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget main, log, chat;
  BuildMainWindow(main);
  BuildLogWindow(log);
  ShowInFront(log);
  BuildBareChatWindow(chat);
  ShowInFront(chat);
  ShowInFront(main);
  return application.exec();
}
