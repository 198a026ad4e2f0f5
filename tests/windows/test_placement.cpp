// Window placement in a configuration node, and the logging of TVornForm.
#include <QResizeEvent>
#include <QWindow>

#include <functional>

#include "FormsTestApp.h"
#include "RecordingDocument.h"
#include "unConfigForm.h"
#include "unExceptions.h"
#include "unLogFormTree.h"
#include "unVornForm.h"

namespace {

class PlacementTest : public ::testing::Test {
 protected:
  TVornXmlDocument1 Document{WideString(), TAddToLog()};
  TVornXmlNode1* Node = Document.Root->GetChild(u"FormMain");

  WideString Child(std::u16string_view AName) {
    WideString value;
    return Node->ReadString(AName, value) ? value : u"<missing>";
  }
  // A designed window: 40,30 and 200 x 150 outside, caption "Designed".
  static std::unique_ptr<TForm> DesignedForm() {
    auto form = std::make_unique<TForm>();
    form->SetBounds(40, 30, 200, 150);
    form->SetCaption(u"Designed");
    return form;
  }
};

TEST_F(PlacementTest, NormalWindowRoundTripsThroughTheNodeWithoutGrowing) {
  auto form = DesignedForm();
  form->Show();
  ProcessEvents();
  form->SetBounds(120, 80, 320, 240);
  ProcessEvents();
  ASSERT_TRUE(SaveFormPlacement(Node, form.get()));
  EXPECT_EQ(Child(u"Left"), u"120");
  EXPECT_EQ(Child(u"Top"), u"80");
  EXPECT_EQ(Child(u"Width"), u"320");
  EXPECT_EQ(Child(u"Height"), u"240");
  EXPECT_EQ(Child(u"WindowState"), u"0");
  EXPECT_EQ(Child(u"Caption"), u"Designed");

  // Applied before the window is shown, as at every start.
  auto next = DesignedForm();
  ASSERT_TRUE(LoadFormPlacement(Node, next.get()));
  next->Show();
  ProcessEvents();
  EXPECT_EQ(next->Left(), 120);
  EXPECT_EQ(next->Top(), 80);
  EXPECT_EQ(next->Width(), 320);
  EXPECT_EQ(next->Height(), 240);
}

TEST_F(PlacementTest, MaximisedWindowKeepsTheBoundsItHadWhenNormal) {
  auto form = DesignedForm();
  form->Show();
  ProcessEvents();
  ASSERT_TRUE(SaveFormPlacement(Node, form.get()));
  form->SetWindowState(2);
  form->SetCaption(u"Big");
  ProcessEvents();
  ASSERT_TRUE(SaveFormPlacement(Node, form.get()));
  EXPECT_EQ(Child(u"WindowState"), u"2");
  EXPECT_EQ(Child(u"Caption"), u"Big");
  EXPECT_EQ(Child(u"Width"), u"200");
  EXPECT_EQ(Child(u"Left"), u"40");

  auto next = std::make_unique<TForm>();
  next->SetBounds(0, 0, 100, 100);
  ASSERT_TRUE(LoadFormPlacement(Node, next.get()));
  next->Show();
  ProcessEvents();
  EXPECT_EQ(next->WindowState(), 2);
  next->SetWindowState(0);
  ProcessEvents();
  ProcessEvents();
  EXPECT_EQ(next->Left(), 40);
  EXPECT_EQ(next->Top(), 30);
  EXPECT_EQ(next->Width(), 200);
  EXPECT_EQ(next->Height(), 150);
}

// Notes every resize the window makes of itself (not one the window system
// reports) while it still has the size it had maximised.
class ResizeFromMaximisedWatch : public QObject {
 public:
  ResizeFromMaximisedWatch(QWidget& AWindow, QSize AMaximised) : FMaximised(AMaximised) {
    AWindow.installEventFilter(this);
  }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Resize && !AEvent->spontaneous() &&
        static_cast<QResizeEvent*>(AEvent)->oldSize() == FMaximised)
      ++Count;
    return false;
  }

 private:
  QSize FMaximised;
};

// A window that starts maximised, as the main window with a stored state of 2
// does, and is then restored by the user. A window manager reports the normal
// state and the normal frame in either order; the window must wait for its
// normal frame before it takes its stored size, or it sizes itself from the
// maximised frame at the maximised place and that place is then stored.
TEST_F(PlacementTest, WindowMaximisedAtStartIsRestoredToTheStoredBounds) {
  static const struct {
    const char* Name;
    bool StateBeforeFrame;
  } cases[] = {{"state reported before the frame", true}, {"frame reported before the state", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Node->WriteInteger(u"Left", 191);
    Node->WriteInteger(u"Top", 99);
    Node->WriteInteger(u"Width", 120);
    Node->WriteInteger(u"Height", 280);
    Node->WriteInteger(u"WindowState", 2);
    TForm form;
    form.move(191, 99);
    form.SetClientSize(118, 255);
    ASSERT_TRUE(LoadFormPlacement(Node, &form));
    form.Show();
    ProcessEvents();
    ASSERT_EQ(form.WindowState(), 2);

    ResizeFromMaximisedWatch watch(form, form.size());
    if (c.StateBeforeFrame)
      form.SetWindowState(0);
    else
      form.windowHandle()->setWindowStates(Qt::WindowNoState);
    ProcessEvents();
    ProcessEvents();
    EXPECT_EQ(watch.Count, 0) << "sized itself from the maximised frame";
    EXPECT_EQ(form.WindowState(), 0);
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()), QRect(191, 99, 120, 280));

    ASSERT_TRUE(SaveFormPlacement(Node, &form));
    EXPECT_EQ(Child(u"Left"), u"191");
    EXPECT_EQ(Child(u"Top"), u"99");
    EXPECT_EQ(Child(u"Width"), u"120");
    EXPECT_EQ(Child(u"Height"), u"280");
    EXPECT_EQ(Child(u"WindowState"), u"0");
  }
}

TEST_F(PlacementTest, MissingAndInvalidValuesLeaveTheDesign) {
  auto untouched = DesignedForm();
  ASSERT_TRUE(LoadFormPlacement(Node, untouched.get()));
  EXPECT_EQ(untouched->Left(), 40);
  EXPECT_EQ(untouched->Width(), 200);
  EXPECT_EQ(untouched->Caption(), u"Designed");
  EXPECT_EQ(Node->ChildCount(), 0);

  Node->WriteString(u"Left", u"12a");
  Node->WriteString(u"Top", u"$10");
  Node->WriteString(u"Width", u"");
  Node->WriteInteger(u"Height", 90);
  Node->WriteInteger(u"WindowState", 7);
  auto form = DesignedForm();
  ASSERT_TRUE(LoadFormPlacement(Node, form.get()));
  EXPECT_EQ(form->Left(), 40);
  EXPECT_EQ(form->Top(), 16);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->Height(), 90);
  EXPECT_EQ(form->WindowState(), 0);
}

// A stored side too small to reach every control (0, below zero, or smaller
// than the controls or the layout need) gives way to the designed side, and
// what is stored at the end is what was on the screen.
TEST_F(PlacementTest, ASideTooSmallForTheControlsGivesWayToTheDesign) {
  // The main window's design: four buttons of 75 x 16 placed by hand.
  const auto buttonsForm = [] {
    auto form = std::make_unique<TForm>();
    form->SetClientSize(118, 255);
    for (int i = 0; i < 4; ++i) (new TButton(form.get(), QStringLiteral("B")))->setGeometry(0, 16 * i, 75, 16);
    return form;
  };
  // The log window's design: a layout, along the bottom of the screen.
  const auto layoutForm = [] { return std::unique_ptr<TForm>(std::make_unique<TFormLog>()); };
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TForm>()> Make;
    int Width, Height;
  } cases[] = {
      {"buttons, nothing", buttonsForm, 0, 0},         {"buttons, below zero", buttonsForm, -5, -5},
      {"buttons, a pixel", buttonsForm, 1, 1},         {"buttons, too narrow and low", buttonsForm, 60, 50},
      {"layout, nothing", layoutForm, 0, 0},           {"layout, a pixel", layoutForm, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto designed = c.Make();
    designed->Show();
    ProcessEvents();
    Node->WriteInteger(u"Width", c.Width);
    Node->WriteInteger(u"Height", c.Height);
    auto form = c.Make();
    ASSERT_TRUE(LoadFormPlacement(Node, form.get()));
    form->Show();
    ProcessEvents();
    EXPECT_EQ(form->frameGeometry().size(), designed->frameGeometry().size());
    ASSERT_TRUE(SaveFormPlacement(Node, form.get()));
    EXPECT_EQ(Child(u"Width"), IntToWide(form->frameGeometry().width()));
    EXPECT_EQ(Child(u"Height"), IntToWide(form->frameGeometry().height()));
  }
}

TEST_F(PlacementTest, StoredCaptionReplacesTheDesignedOneEvenWhenEmpty) {
  static const struct {
    std::u16string_view Stored;
  } cases[] = {{u"Мой чат"}, {u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Stored));
    Node->WriteString(u"Caption", c.Stored);
    auto form = DesignedForm();
    ASSERT_TRUE(LoadFormPlacement(Node, form.get()));
    form->Show();
    ProcessEvents();
    EXPECT_EQ(form->Caption(), c.Stored);
    // An empty title would make the window system show the program's name.
    const QString title = form->windowHandle()->title();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(title.trimmed(), ToQString(c.Stored));

    ASSERT_TRUE(SaveFormPlacement(Node, form.get()));
    EXPECT_EQ(Child(u"Caption"), c.Stored);
  }
}

// A title of megabytes makes the X server drop the program's connection.
TEST_F(PlacementTest, CaptionTooLongForATitleIsCutInTheTitleOnlyAndStoredWhole) {
  WideString pairs;
  for (int i = 0; i < 100000; ++i) pairs += u"\U0001F600";
  const struct {
    const char* Name;
    WideString Stored;
  } cases[] = {{"letters", WideString(3 * 1024 * 1024, u'я')},
               // Pairs of UTF-16 units, cut at either unit: the cut must not split a pair.
               {"pairs", pairs},
               {"pairs after one unit", u"x" + pairs}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Node->WriteString(u"Caption", c.Stored);
    auto form = DesignedForm();
    ASSERT_TRUE(LoadFormPlacement(Node, form.get()));
    form->Show();
    ProcessEvents();
    const QString title = form->windowHandle()->title();
    EXPECT_LE(title.size(), TForm::MaxTitleLength);
    EXPECT_GE(title.size(), TForm::MaxTitleLength - 1);
    EXPECT_TRUE(ToQString(c.Stored).startsWith(title));
    EXPECT_FALSE(title.back().isHighSurrogate());
    EXPECT_TRUE(form->Caption() == c.Stored);

    Node->WriteString(u"Caption", u"");
    ASSERT_TRUE(SaveFormPlacement(Node, form.get()));
    EXPECT_TRUE(Child(u"Caption") == c.Stored);
  }
  // A caption set by other means afterwards is the caption again.
  auto form = DesignedForm();
  form->SetCaption(WideString(TForm::MaxTitleLength + 1, u'a'));
  form->setWindowTitle(QStringLiteral("Set directly"));
  EXPECT_EQ(form->Caption(), u"Set directly");
}

TEST_F(PlacementTest, ConfigFormNeedsBothNodeAndLivingWindow) {
  auto form = DesignedForm();
  EXPECT_FALSE(SaveFormPlacement(nullptr, form.get()));
  EXPECT_FALSE(LoadFormPlacement(Node, nullptr));

  TConfigForm placement(Node, form.get());
  EXPECT_TRUE(placement.SavePlacement());
  EXPECT_TRUE(placement.LoadPlacement());
  form.reset();
  EXPECT_FALSE(placement.SavePlacement());
  EXPECT_FALSE(placement.LoadPlacement());
}

TEST_F(PlacementTest, VornFormUsesItsConfigNode) {
  TFormPtr<TVornForm> form(new TVornForm);
  EXPECT_FALSE(form->LoadPlacement());
  EXPECT_FALSE(form->SavePlacement());
  EXPECT_EQ(Node->ChildCount(), 0);

  form->ConfigNode = Node;
  form->SetCaption(u"Vorn");
  EXPECT_TRUE(form->SavePlacement());
  EXPECT_EQ(Child(u"Caption"), u"Vorn");
  Node->WriteString(u"Caption", u"Again");
  EXPECT_TRUE(form->LoadPlacement());
  EXPECT_EQ(form->Caption(), u"Again");
  EXPECT_TRUE(form->Initialize());
  EXPECT_TRUE(form->Finalize());
}

class ThrowingDocument : public TRecordingDocument {
 public:
  bool AddToLog(TLogGroupMessage, TLogTypeMessage, const AnsiString&, const TVarRecs&) override {
    throw EInOutError("disk full");
  }
  int32_t WriteToLog(TLogGroupMessage, TLogTypeMessage, const WideString&, const TVarRecs&) override {
    throw EInOutError("disk full");
  }
};

TEST(VornFormLog, WithoutReceiversAddToLogIsFalseAndWriteToLogOne) {
  TFormPtr<TVornForm> form(new TVornForm);
  EXPECT_FALSE(form->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_EQ(form->WriteToLog(lgGeneral, ltInformation, u"x", {}), 1);
}

TEST(VornFormLog, MessagesReachTheRootAndTheHandler) {
  TFormPtr<TVornForm> form(new TVornForm);
  auto root = MakeLog<TRecordingDocument>(0);
  form->LogRoot = root.get();
  TLogRecorder handled;
  form->OnAddToLog = handled.AddHandler();
  // The root's own AddToLog (a plain document) answers false; the handler's answer wins.
  EXPECT_TRUE(form->AddToLog(lgGeneral, ltInformation, "a %d", {1}));
  ASSERT_EQ(handled.Messages.size(), 1u);

  // The wide path goes to the root only, with the root's answer.
  EXPECT_EQ(form->WriteToLog(lgDataBase, ltError, u"b %d", {2}), 0);
  ASSERT_EQ(root->Log.Messages.size(), 1u);
  EXPECT_EQ(root->Log.Messages[0].Text, u"b 2");
  EXPECT_EQ(handled.Messages.size(), 1u);
}

TEST(VornFormLog, ErrorsOfTheRootAreSwallowed) {
  TFormPtr<TVornForm> form(new TVornForm);
  auto root = MakeLog<ThrowingDocument>();
  form->LogRoot = root.get();
  EXPECT_FALSE(form->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_EQ(form->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
  form->OnAddToLog = [](TLogGroupMessage, TLogTypeMessage, const AnsiString&, const TVarRecs&) -> bool {
    throw EInOutError("also full");
  };
  EXPECT_FALSE(form->AddToLog(lgGeneral, ltInformation, "x", {}));
}

}  // namespace
