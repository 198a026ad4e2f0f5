// The anchor of the start-up benchmark: a bare Qt Widgets program, linked
// with Qt alone, that shows the three windows the program shows at start,
// of the same sizes and places, with the same controls and nothing behind
// them, in the same order.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void ShowInFront(QWidget& AWindow) {
  AWindow.show();
  AWindow.raise();
  AWindow.activateWindow();
}

// The forms' design font.
void UseDesignFont(QWidget& AWindow) {
  QFont font = AWindow.font();
  font.setPixelSize(11);
  AWindow.setFont(font);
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

void BuildChatWindow(QWidget& AWindow) {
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
  (new QLineEdit(panel))->setGeometry(0, 0, 321, 21);
  (new QPushButton(QStringLiteral("Ok"), panel))->setGeometry(328, 0, 33, 21);
  (new QPushButton(QStringLiteral("Info"), panel))->setGeometry(368, 0, 33, 21);
  auto* layout = new QVBoxLayout(&AWindow);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(dialogue, 1);
  layout->addWidget(progress);
  layout->addWidget(panel);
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
  BuildChatWindow(chat);
  ShowInFront(chat);
  ShowInFront(main);
  return application.exec();
}
