// The multicast event and the chat window.
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include <stdexcept>

#include "FormsTestApp.h"
#include "PaintCounter.h"
#include "Vorn_AI_Form_Chat.h"

namespace {

// The first handler throws, yet Fire still returns true and both later handlers run in the order
// they were added. The same lambda added twice is called twice, so Add keeps duplicates.
TEST(Event, HandlersRunInOrderAndAFailingOneDoesNotStopTheNext) {
  TEvent event(u"NewText");
  EXPECT_EQ(event.Name, u"NewText");
  EXPECT_EQ(event.HandlerCount(), 0);
  std::vector<std::string> calls;
  QObject sender;
  // The handler checks that Fire passes the sender and the parameter string through unchanged;
  // "hi" arrives as the "first hi" entry.
  EXPECT_TRUE(event.Add([&](QObject* ASender, const WideString& AParams) {
    EXPECT_EQ(ASender, &sender);
    calls.push_back("first " + WideToUtf8(AParams));
    throw std::runtime_error("first fails");
  }));
  auto second = [&](QObject*, const WideString&) { calls.push_back("second"); };
  event.Add(second);
  event.Add(second);
  EXPECT_EQ(event.HandlerCount(), 3);
  EXPECT_TRUE(event.Fire(&sender, u"hi"));
  EXPECT_EQ(calls, (std::vector<std::string>{"first hi", "second", "second"}));
}

// The handler adds 64 more handlers during the firing. That first Fire must call none of them, so
// late stays 0, although the count already reads 65 afterwards.
TEST(Event, AHandlerAddedWhileFiringWaitsForTheNextFiring) {
  TEvent event(u"NewText");
  int late = 0;
  event.Add([&](QObject*, const WideString&) {
    // Enough additions to move the array while it is being walked.
    for (int i = 0; i < 64; ++i) event.Add([&late](QObject*, const WideString&) { ++late; });
  });
  event.Fire(nullptr, u"");
  EXPECT_EQ(late, 0);
  EXPECT_EQ(event.HandlerCount(), 65);
  // The second firing runs the 64 late handlers once each, so late is exactly 64. The original
  // handler also runs again and adds 64 more, but those are not called in this pass.
  event.Fire(nullptr, u"");
  EXPECT_EQ(late, 64);
}

// Each test gets a fresh chat form, shown and with its posted events delivered. Its log callback
// and its NewText handler record what each send produces into Logged and Fired.
class ChatFormTest : public ::testing::Test {
 protected:
  ChatFormTest() {
    // Every sent line must be logged as a general information entry with this pattern; its first
    // parameter is the line exactly as typed.
    Form->OnAddToLog = [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                              const TVarRecs& AParams) {
      EXPECT_EQ(AGroup, lgGeneral);
      EXPECT_EQ(AType, ltInformation);
      EXPECT_EQ(AStrMsg, "Добавлено новое сообщение \"%s\""_ansi);
      Logged.push_back(AParams.at(0).AsWideString());
      return true;
    };
    // The form itself must be the sender of NewText.
    Form->EventNewText->Add([this](QObject* ASender, const WideString& AParams) {
      EXPECT_EQ(ASender, Form.get());
      // The dialogue already shows the line when the handlers run.
      EXPECT_GT(Form->MemoDialog->LineCount(), 0);
      Fired.push_back(AParams);
    });
    Form->Show();
    ProcessEvents();
  }

  TFormPtr<TFormChat> Form{new TFormChat};
  std::vector<WideString> Fired;
  std::vector<WideString> Logged;
};

TEST_F(ChatFormTest, EnterAndOkSendTheLineExactlyAsTyped) {
  static const struct {
    const char* Name;
    const char16_t* Line;
    bool ByEnter;
    Qt::KeyboardModifiers Modifiers;
  } cases[] = {{"enter", u"hello", true, Qt::NoModifier},
               {"ok button", u"hello", false, Qt::NoModifier},
               {"shift enter", u"again", true, Qt::ShiftModifier},
               {"spaces", u"   ", true, Qt::NoModifier},
               {"markup", u"a<b>&c", false, Qt::NoModifier},
               {"keypad enter", u"pad", true, Qt::KeypadModifier}};
  // The dialogue is not cleared between cases, so the expected text grows. After the first two
  // cases it reads "You: hello\nYou: hello".
  WideString dialogue;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fired.clear();
    Logged.clear();
    // Keypad Enter is sent as Key_Enter with the keypad modifier. The other Enter cases use
    // Key_Return, one of them with Shift, and each of them must send the line.
    Form->EditIn->SetText(c.Line);
    if (c.ByEnter)
      QTest::keyClick(Form->EditIn, c.Modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, c.Modifiers);
    else
      QTest::mouseClick(Form->ButtonOk, Qt::LeftButton);
    // Each line is added with a "You: " prefix, and every line after the first is preceded by a
    // newline. The spaces-only line counts as text and is sent too.
    dialogue += (dialogue.empty() ? u"" : u"\n") + WideString(u"You: ") + c.Line;
    EXPECT_EQ(Form->MemoDialog->Text(), dialogue);
    // Handlers get the line XML-escaped inside a Text element, so "a<b>&c" is escaped for them.
    // The memo and the log keep the raw line.
    EXPECT_EQ(Fired, std::vector<WideString>{u"<Text>" + EncodeXmlText(c.Line) + u"</Text>"});
    EXPECT_EQ(Logged, std::vector<WideString>{c.Line});
    EXPECT_TRUE(Form->EditIn->Text().empty());
  }
}

// With an empty input, both Return and Ok leave the memo empty and fire and log nothing, unlike
// the "   " case above.
TEST_F(ChatFormTest, AnEmptyLineChangesNothing) {
  QTest::keyClick(Form->EditIn, Qt::Key_Return);
  Form->ButtonOk->Click();
  EXPECT_TRUE(Form->MemoDialog->Text().empty());
  EXPECT_TRUE(Fired.empty());
  EXPECT_TRUE(Logged.empty());
}

TEST_F(ChatFormTest, AFailingHandlerDoesNotKeepTheLineFromBeingLoggedAndCleared) {
  // The throwing handler is inserted straight into Handlers ahead of the fixture's handler, so it
  // runs first. The fixture's handler must still fire, and the line must still be logged and the
  // input cleared.
  Form->EventNewText->Handlers.insert(Form->EventNewText->Handlers.begin(),
                                      [](QObject*, const WideString&) { throw std::runtime_error("agent down"); });
  Form->EditIn->SetText(u"x");
  Form->ButtonOk->Click();
  EXPECT_EQ(Fired.size(), 1u);
  EXPECT_EQ(Logged.size(), 1u);
  EXPECT_TRUE(Form->EditIn->Text().empty());
}

TEST_F(ChatFormTest, InfoDoesNothing) {
  Form->EditIn->SetText(u"kept");
  Form->ButtonInfo->Click();
  EXPECT_EQ(Form->EditIn->Text(), u"kept");
  EXPECT_TRUE(Form->MemoDialog->Text().empty());
  EXPECT_TRUE(Fired.empty());
}

// The layout is measured from the outer width: Info sits 48 pixels and Ok 88 pixels left of the
// right edge, and the input is 95 pixels narrower.
TEST_F(ChatFormTest, ResizingKeepsTheInputAndButtonsAgainstTheRightEdge) {
  const int outer = Form->Width();
  EXPECT_EQ(Form->ButtonInfo->x(), outer - 48);
  EXPECT_EQ(Form->ButtonOk->x(), outer - 88);
  EXPECT_EQ(Form->EditIn->width(), outer - 95);

  // Widening by 100 must move both buttons right by 100 and make the input 100 wider.
  Form->SetWidth(outer + 100);
  ProcessEvents();
  EXPECT_EQ(Form->Width(), outer + 100);
  EXPECT_EQ(Form->ButtonInfo->x(), outer - 48 + 100);
  EXPECT_EQ(Form->ButtonOk->x(), outer - 88 + 100);
  EXPECT_EQ(Form->EditIn->width(), outer - 95 + 100);
  EXPECT_EQ(Form->ButtonOk->y(), 0);
  // The memo fills the client width, which is geometry(), not the outer Width().
  EXPECT_EQ(Form->MemoDialog->width(), Form->geometry().width());
}

// A window manager frames a window some time after it is shown, without
// resizing it; the layout must follow the outer width from then on, as it
// does on every later resize. Played here by showing the window without a
// frame and then giving it one as it moves.
TEST(ChatForm, LayoutFollowsTheOuterWidthOnceTheFrameComes) {
  TFormPtr<TFormChat> form(new TFormChat);
  // Shown without a frame, the outer and client widths are both 408 at first, so Info starts at
  // 360.
  form->setWindowFlag(Qt::FramelessWindowHint);
  form->Show();
  ProcessEvents();
  QWindow* window = form->windowHandle();
  ASSERT_EQ(form->Width(), 408);
  EXPECT_EQ(form->ButtonInfo->x(), 408 - 48);

  // Dropping the hint and moving the window lets the platform add a frame. The client stays 408
  // wide.
  window->setFlags(window->flags() & ~Qt::FramelessWindowHint);
  window->setFramePosition(QPoint(60, 40));
  ProcessEvents();
  const int outer = form->Width();
  // Without a frame, outer and client widths cannot be told apart, so the test stops here.
  ASSERT_GT(outer, 408) << "the platform drew no frame";
  EXPECT_EQ(form->geometry().width(), 408);
  // The layout now follows the framed width; an outer width of 416, for example, puts Info at 368.
  EXPECT_EQ(form->ButtonInfo->x(), outer - 48);
  EXPECT_EQ(form->ButtonOk->x(), outer - 88);
  EXPECT_EQ(form->EditIn->width(), outer - 95);
}

TEST(ChatForm, DesignedWindow) {
  TFormPtr<TFormChat> form(new TFormChat);
  EXPECT_EQ(form->Caption(), u"Vorn.AI.Form.Chat 0.0.0.2");
  // The client size is 408 by 206 before the form is ever shown.
  EXPECT_EQ(form->geometry().size(), QSize(408, 206));
  EXPECT_EQ(form->EventNewText->Name, u"NewText");
  EXPECT_EQ(form->EventNewText->HandlerCount(), 0);
  EXPECT_EQ(form->ButtonOk->text(), QStringLiteral("Ok"));
  EXPECT_EQ(form->ButtonInfo->text(), QStringLiteral("Info"));
  form->Show();
  ProcessEvents();
  // After showing, the parts stack to the client height: 178 + 22 + 6 = 206.
  EXPECT_EQ(form->ProgressBar->height(), 6);
  EXPECT_EQ(form->Panel1->height(), 22);
  EXPECT_EQ(form->MemoDialog->height(), 178);
  EXPECT_EQ(form->EditIn->height(), 21);
}

// A dialogue line after a quiet while is drawn with its pass of the loop,
// together with the rest of the window, not a frame later on its own.
TEST(ChatForm, ALineAfterAQuietWhileIsDrawnAtOnce) {
  TFormPtr<TFormChat> form(new TFormChat);
  form->Show();
  // Waiting for exposure and then 100 ms lets the first paints finish. The counter is installed
  // only afterwards, so it sees just the new line's drawing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QTest::qWait(100);
  const TPaintCounter counter(form->MemoDialog->viewport());
  form->AddDialogLine(u"You: hello");
  // A single pass of the loop must paint the line once. The later 100 ms wait must add no second
  // paint.
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.Paints, 1);
  QTest::qWait(100);
  EXPECT_EQ(counter.Paints, 1);
}

// Dialogue lines that come faster than the screen shows them are drawn at
// most once a frame, and the last of them once its frame is over.
TEST(ChatForm, ABurstOfDialogueLinesIsDrawnAtTheScreensRate) {
  TFormPtr<TFormChat> form(new TFormChat);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QTest::qWait(100);
  const TPaintCounter counter(form->MemoDialog->viewport());
  // One refresh interval, for example about 16.7 ms at 60 Hz.
  const double frameMs = 1000 / form->screen()->refreshRate();
  QElapsedTimer burst;
  burst.start();
  for (int i = 0; i < 100; ++i) {
    form->AddDialogLine(u"Chat: burst");
    QCoreApplication::processEvents();
  }
  // At most one paint per frame the burst spanned, plus two. A 50 ms burst at 60 Hz allows 50 /
  // 16.7 + 2, about 5 paints.
  EXPECT_LE(counter.Paints, static_cast<double>(burst.elapsed()) / frameMs + 2) << burst.elapsed() << " ms";
  EXPECT_EQ(form->MemoDialog->LineCount(), 100);
  const int paintsInBurst = counter.Paints;
  // A further paint must follow the burst, showing the last lines held back in their frame.
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints > paintsInBurst; }));
  EXPECT_TRUE(form->MemoDialog->updatesEnabled());
}
}  // namespace
