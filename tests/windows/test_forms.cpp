// The form layer: outer geometry, window state, closing, event errors.
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "FormsTestApp.h"
#include "unExceptions.h"

namespace {

TEST(FormGeometry, OuterBoundsSurviveShowingAndAreTheFrameNotTheClientArea) {
  TForm form;
  // Left, Top, Width and Height are outer-frame values. The 300 set before showing stays 300 after
  // showing, while the client area may be narrower by the frame.
  form.SetBounds(100, 50, 300, 200);
  EXPECT_EQ(form.Width(), 300);
  form.Show();
  ProcessEvents();
  EXPECT_EQ(form.Left(), 100);
  EXPECT_EQ(form.Top(), 50);
  EXPECT_EQ(form.Width(), 300);
  EXPECT_EQ(form.Height(), 200);
  EXPECT_LE(form.geometry().width(), 300);
  // This sum reduces to the frame width, which must equal the 300 asked for.
  EXPECT_EQ(form.geometry().width() + (form.frameGeometry().width() - form.geometry().width()), 300);

  // Changing only the width leaves the height at 200.
  form.SetWidth(350);
  ProcessEvents();
  EXPECT_EQ(form.Width(), 350);
  EXPECT_EQ(form.Height(), 200);
}

// Qt takes a window with a side of 0 off the screen for good.
TEST(FormGeometry, NoSizeAskedForTakesTheWindowOffTheScreen) {
  static const struct {
    const char* Name;
    int Width, Height;
    bool WhileShown;
  } cases[] = {{"no width before showing", 0, 150, false},
               {"negative height before showing", 200, -5, false},
               {"neither while shown", -20, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form;
    form.SetBounds(40, 30, 200, 150);
    if (c.WhileShown) {
      form.Show();
      ProcessEvents();
    }
    // Zero or negative sides are applied before or after a first show. Showing again must leave
    // the window visible, at least 1 by 1, and not flagged as outside the window-system range.
    form.SetWidth(c.Width);
    form.SetHeight(c.Height);
    form.Show();
    ProcessEvents();
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_TRUE(form.windowHandle()->isVisible());
    EXPECT_FALSE(form.testAttribute(Qt::WA_OutsideWSRange));
    EXPECT_GE(form.geometry().width(), 1);
    EXPECT_GE(form.geometry().height(), 1);
    // A positive side is reported as asked for. A side that is zero or negative makes Width and
    // Height report the real frame size instead.
    EXPECT_EQ(form.Width(), c.Width > 0 ? c.Width : form.frameGeometry().width());
    EXPECT_EQ(form.Height(), c.Height > 0 ? c.Height : form.frameGeometry().height());
    EXPECT_GE(form.Width(), 1);
    EXPECT_GE(form.Height(), 1);
  }
}

TEST(FormGeometry, WindowStateTakesOnlyItsThreeValues) {
  TForm form;
  form.Show();
  ProcessEvents();
  EXPECT_EQ(form.WindowState(), 0);
  // States 0, 1 and 2 are accepted. Setting 7 is ignored and keeps the previous 2.
  form.SetWindowState(2);
  ProcessEvents();
  EXPECT_EQ(form.WindowState(), 2);
  form.SetWindowState(7);
  EXPECT_EQ(form.WindowState(), 2);
  form.SetWindowState(1);
  EXPECT_EQ(form.WindowState(), 1);
  form.SetWindowState(0);
  ProcessEvents();
  EXPECT_EQ(form.WindowState(), 0);
}

TEST(FormGeometry, CaptionIsTheWindowTitle) {
  TForm form;
  form.SetCaption(u"Окно");
  // The Cyrillic caption round-trips unchanged and is also the Qt window title.
  EXPECT_EQ(form.Caption(), u"Окно");
  EXPECT_EQ(form.windowTitle(), QString::fromUtf16(u"Окно"));
}

TEST(FormClose, ClosingAnotherFormOnlyHidesIt) {
  TForm form;
  form.Show();
  ProcessEvents();
  QPointer<TForm> alive(&form);
  // Closing a form that is not the main form hides it. The QPointer shows it still exists, and it
  // can be shown again.
  form.Close();
  ProcessEvents();
  EXPECT_FALSE(form.Visible());
  ASSERT_TRUE(alive);
  form.Show();
  EXPECT_TRUE(form.Visible());
}

TEST(FormClose, ClosingTheMainFormEndsTheLoopWhateverElseIsOpen) {
  TApplication* app = TApplication::Instance();
  TForm mainForm;
  TForm other;
  app->SetMainForm(&mainForm);
  mainForm.Show();
  other.Show();
  // Closing the main form from a zero-delay timer inside Run must end Run, even though other stays
  // visible.
  QTimer::singleShot(0, &mainForm, [&] { mainForm.Close(); });
  // A safety net: a loop that does not end fails the test instead of hanging it.
  bool timedOut = false;
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [&] {
    timedOut = true;
    app->Terminate();
  });
  safety.start(5000);
  app->Run();
  // Cleared so the application's main form does not point at this stack object once the test
  // returns.
  app->SetMainForm(nullptr);
  EXPECT_FALSE(timedOut);
  EXPECT_FALSE(mainForm.Visible());
  EXPECT_TRUE(other.Visible());
}

TEST(FormEvents, AnErrorEscapingAHandlerIsReportedAndTheProgramGoesOn) {
  TApplication* app = TApplication::Instance();
  AnsiString reported, reportedClass;
  // The handler receives the exception's message and class name. It is cleared at the end so later
  // tests never call a lambda whose captures are gone.
  app->OnException = [&](const AnsiString& AMessage, const AnsiString& AClassName) {
    reported = AMessage;
    reportedClass = AClassName;
  };
  TForm form;
  auto* button = new TButton(&form, QStringLiteral("Go"));
  int clicks = 0;
  button->OnClick = [&](TObject*) {
    ++clicks;
    throw EConvertError("bad value");
  };
  // Each click throws, yet the second click still runs: clicks reaches 2, and one error box opens
  // per exception.
  button->Click();
  button->Click();
  app->OnException = nullptr;

  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(reported, "bad value");
  EXPECT_EQ(reportedClass, "EConvertError");
  const std::vector<QMessageBox*> boxes = app->OpenErrorBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.front()->text(), QStringLiteral("bad value"));
  for (QMessageBox* box : boxes) box->close();
  ProcessEvents();
  // Closing the boxes leaves them pending; delivering the deferred deletions must leave
  // OpenErrorBoxes empty.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(app->OpenErrorBoxes().empty());
}

TEST(FormEvents, KeysReachHandlersAsVirtualKeyCodes) {
  static const struct {
    int QtKey;
    uint16_t Expected;
  } cases[] = {{Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_A, 65},
               {Qt::Key_7, 55},      {Qt::Key_F1, 112},   {Qt::Key_Down, 40},   {Qt::Key_Launch0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.QtKey);
    EXPECT_EQ(VirtualKeyOf(c.QtKey), c.Expected);
  }
  // Combined modifier flags map to the matching combined shift state.
  EXPECT_EQ(ShiftStateOf(Qt::ControlModifier | Qt::ShiftModifier), ssCtrl | ssShift);
}

TEST(FormText, WideTextCrossesToQtUnchanged) {
  const WideString text = u"Сообщения \U0001F600 <&>";
  // The emoji is a surrogate pair in UTF-16; it and the markup characters must survive the round
  // trip through QString. The ANSI round trip must keep the Cyrillic text.
  EXPECT_EQ(FromQString(ToQString(text)), text);
  EXPECT_EQ(QStringToAnsi(AnsiToQString("Команда"_ansi)), AnsiString("Команда"_ansi));
}

}  // namespace
