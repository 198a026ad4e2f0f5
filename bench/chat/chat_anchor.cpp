// The anchor of the typed chat line: a bare Qt chat window, linked with Qt
// alone, with the chat window's controls, sizes and design font. A line sent
// with Enter goes into the dialogue as "You: <line>" and out on the session
// bus as the module's NewText signal, as the program sends it; nothing
// answers, logs or remembers it.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "BareChatWindow.h"

namespace {

void SendNewText(const QString& AText) {
  QDBusMessage signal =
      QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("Vorn.VX.IVXAgentChat"), QStringLiteral("NewText"));
  signal << AText;
  QDBusConnection::sessionBus().send(signal);
}

void BuildChatWindow(QWidget& AWindow) {
  const TBareChatWindow window = BuildBareChatWindow(AWindow);
  QLineEdit* line = window.Line;
  QPlainTextEdit* dialogue = window.Dialogue;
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
