// Loaded into the installed program with LD_PRELOAD, it does what a user
// would once the windows are up, on any platform (the offscreen one too):
// with VX_DRIVER_MOVE_TO="x,y" it moves the main window there, types one
// line into the chat window and presses Enter; with VX_DRIVER_REPORT=<file>
// it writes the main window's position "x,y" into the file. Then it closes
// the main window, as the user ends the program.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

QWidget* VisibleTopLevel(const QString& AObjectName) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == AObjectName) return window;
  return nullptr;
}

QLineEdit* ChatLine() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* line = window->isVisible() ? window->findChild<QLineEdit*>() : nullptr) return line;
  return nullptr;
}

void Act(QWidget& AMainWindow) {
  const QByteArray moveTo = qgetenv("VX_DRIVER_MOVE_TO");
  if (!moveTo.isEmpty()) {
    const QList<QByteArray> xy = moveTo.split(',');
    AMainWindow.move(xy.value(0).toInt(), xy.value(1).toInt());
    QTest::keyClicks(ChatLine(), QStringLiteral("hello"));
    QTest::keyClick(ChatLine(), Qt::Key_Return);
  }
  const QString report = qEnvironmentVariable("VX_DRIVER_REPORT");
  if (!report.isEmpty()) {
    QFile file(report);
    if (file.open(QIODevice::WriteOnly))
      file.write(QByteArray::number(AMainWindow.x()) + ',' + QByteArray::number(AMainWindow.y()));
  }
  AMainWindow.close();
}

// Waits for the main window and the chat line, then acts once.
void Poll() {
  QWidget* mainWindow = VisibleTopLevel(QStringLiteral("FormMain"));
  if (!mainWindow || !ChatLine()) {
    QTimer::singleShot(50, qApp, Poll);
    return;
  }
  QTimer::singleShot(0, mainWindow, [mainWindow] { Act(*mainWindow); });
}

void Start() { QTimer::singleShot(0, qApp, Poll); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
