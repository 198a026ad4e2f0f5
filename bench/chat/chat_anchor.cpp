// The anchor of the typed chat line: a bare Qt chat window, linked with Qt
// alone, with the chat window's controls, sizes and design font. A line sent
// with Enter goes into the dialogue as "You: <line>" and out on the session
// bus as the module's NewText signal, as the program sends it; nothing
// answers, logs or remembers it.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void SendNewText(const QString& AText) {
  QDBusMessage signal =
      QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("Vorn.VX.IVXAgentChat"), QStringLiteral("NewText"));
  signal << AText;
  QDBusConnection::sessionBus().send(signal);
}

void BuildChatWindow(QWidget& AWindow) {
  QFont font = AWindow.font();
  font.setPixelSize(11);
  AWindow.setFont(font);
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
  layout->addWidget(dialogue, 1);
  layout->addWidget(progress);
  layout->addWidget(panel);
  QObject::connect(line, &QLineEdit::returnPressed, [line, dialogue] {
    const QString text = line->text();
    if (text.isEmpty()) return;
    dialogue->appendPlainText(QStringLiteral("You: ") + text);
    SendNewText(text);
    line->clear();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget chat;
  BuildChatWindow(chat);
  chat.show();
  return application.exec();
}
