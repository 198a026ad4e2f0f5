// The log window, its output document, and the log root that assembles the
// outputs.
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTest>

#include <optional>

#include "FormsTestApp.h"
#include "PaintCounter.h"
#include "TempFolder.h"
#include "unLogDocumentForm.h"
#include "unLogDocumentsAll.h"
#include "unLogFile.h"
#include "unLogProgram.h"
#include "unPaths.h"
#include "unProgram.h"

namespace {

// The text of a line without its "nn:ss:zzz " time stamp.
QString TextOf(const QModelIndex& ALine) { return ALine.data().toString().mid(10); }

// What the tree of a log window shows at its top level.
int TopLevelCount(const TFormLog& AForm) { return AForm.Tree->model()->rowCount(); }
// Row 0 of the root is the newest top-level line.
QModelIndex TopLevelLine(const TFormLog& AForm, int ARow) { return AForm.Tree->model()->index(ARow, 0); }

// Each test gets its own log window, which stays hidden until the test shows it.
class FormLogTest : public ::testing::Test {
 protected:
  std::unique_ptr<TFormLog> Form = std::make_unique<TFormLog>();
};

TEST_F(FormLogTest, BuiltAsAStripAlongTheBottomOfTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  Form->Show();
  ProcessEvents();
  EXPECT_EQ(Form->Left(), 0);
  // The window is a full-width strip 170 tall whose top is 200 above the screen's bottom edge, so
  // Top is 880 on a screen 1080 pixels high.
  EXPECT_EQ(Form->Top(), screen.height() - 200);
  EXPECT_EQ(Form->Width(), screen.width());
  EXPECT_EQ(Form->Height(), 170);
  EXPECT_EQ(Form->Caption(), AnsiToWide("Сообщения программы"_ansi));
  // With no command handler, the left panel and the command line stay hidden and the tree takes
  // the whole client height.
  EXPECT_FALSE(Form->LeftPanel->isVisible());
  EXPECT_FALSE(Form->CommandEdit->isVisible());
  EXPECT_EQ(Form->Tree->geometry().height(), Form->geometry().height());
  EXPECT_EQ(Form->RunImages.Count(), 5);
}

TEST_F(FormLogTest, NewestLineOnTopWithTimeStampTypeLetterAndGroup) {
  // WriteToLog fills the pattern with its parameters before the line is shown.
  Form->WriteToLog(lgGeneral, ltInformation, u"first %d", {1});
  Form->WriteToLog(lgDataBase, ltError, AnsiToWide("Нет таблицы %s"_ansi), {"T"});
  ASSERT_EQ(TopLevelCount(*Form), 2);
  const QModelIndex top = TopLevelLine(*Form, 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\d ")).match(top.data().toString()).hasMatch())
      << top.data().toString().toStdString();
  // After the stamp comes the type letter in brackets, then the group and the text. The later
  // error line is on top, with E for error and DB for the database group.
  EXPECT_EQ(TextOf(top), AnsiToQString("[E] DB: Нет таблицы T"_ansi));
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 1)), QStringLiteral("[I] Gen: first 1"));
  EXPECT_EQ(Form->Lines.size(), 2u);
  EXPECT_EQ(Form->Lines[0].first, 0);
}

TEST_F(FormLogTest, APatternThatDoesNotFitIsShownUnformatted) {
  // A %d given a string and a %s given nothing: the pattern is shown unformatted, and WriteToLog
  // still returns 1.
  EXPECT_EQ(Form->WriteToLog(lgNone, ltWarning, u"value %d of %s", {"text"}), 1);
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 0)), QStringLiteral("[W] Non: value %d of %s"));
}

// The style option a view draws a line with.
class TLineOption : public QStyledItemDelegate {
 public:
  // Builds the option the way a view does before drawing: the view's state and icon size, then the
  // item's own data. That last step uses the protected initStyleOption, which is why For lives in
  // a delegate subclass.
  QStyleOptionViewItem For(const TTreeView& AView, const QModelIndex& ALine) const {
    QStyleOptionViewItem option;
    option.initFrom(&AView);
    option.decorationSize = AView.iconSize();
    initStyleOption(&option, ALine);
    return option;
  }
};

TEST_F(FormLogTest, PictureByMessageTypeAndEveryLineKeepsThePicturesPlace) {
  static const struct {
    TLogTypeMessage Type;
    int Picture;
  } cases[] = {{ltNone, 2}, {ltError, 4}, {ltWarning, 3}, {ltInformation, -1}};
  Form->Show();
  ProcessEvents();
  const TLineOption lineOption;
  std::optional<int> textStart;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    const QModelIndex line = Form->Model->IndexOf(Form->AddLine(c.Type, 0, 0, u"x"));
    EXPECT_EQ(TFormLog::ImageIndexOf(c.Type), c.Picture);
    const QIcon icon = line.data(Qt::DecorationRole).value<QIcon>();
    // Information lines have no icon to compare.
    if (c.Picture >= 0) {
      EXPECT_EQ(icon.cacheKey(), Form->RunImages.Icon(c.Picture).cacheKey());
    }
    // Text starts where the picture ends, so a line without one would start further left.
    const QStyleOptionViewItem option = lineOption.For(*Form->Tree, line);
    // The first line's text start becomes the reference. Every later line, including the
    // pictureless information line, must start at the same x.
    const int start = Form->Tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, Form->Tree).left();
    if (!textStart) textStart = start;
    EXPECT_EQ(start, *textStart);
  }
}

TEST_F(FormLogTest, LinesFindTheirParentByNumber) {
  Form->AddLine(ltInformation, 0, 0, u"from WriteToLog");
  TLogLine* five = Form->AddLine(ltInformation, 5, 0, u"five");
  Form->AddLine(ltInformation, 6, 5, u"six under five");
  Form->AddLine(ltInformation, 7, 5, u"seven under five");
  // Parent 42 was never added, so this line goes to the top level, as a parent of 0 does.
  Form->AddLine(ltInformation, 8, 42, u"unknown parent");
  Form->AddLine(ltInformation, 9, 0, u"parent zero is the top");
  const QModelIndex parent = Form->Model->IndexOf(five);
  ASSERT_EQ(Form->Tree->model()->rowCount(parent), 2);
  EXPECT_EQ(TextOf(Form->Tree->model()->index(0, 0, parent)), QStringLiteral("seven under five"));
  EXPECT_EQ(TextOf(Form->Tree->model()->index(1, 0, parent)), QStringLiteral("six under five"));
  // Four top-level lines remain, newest first: nine, the orphan, five and the number-0 line.
  ASSERT_EQ(TopLevelCount(*Form), 4);
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 0)), QStringLiteral("parent zero is the top"));
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 1)), QStringLiteral("unknown parent"));
}

TEST_F(FormLogTest, MoreThanTenThousandLinesEmptyTheTreeFirst) {
  // All 10001 lines are kept; the limit takes effect only when the next line arrives.
  for (int i = 1; i <= 10001; ++i) Form->AddLine(ltInformation, i, 0, u"line");
  EXPECT_EQ(Form->Lines.size(), 10001u);
  EXPECT_EQ(TopLevelCount(*Form), 10001);

  // The parent of the next line is gone with the rest: it goes to the top.
  Form->AddLine(ltInformation, 10002, 3, u"after the limit");
  // Before the 10002nd line is added, Lines and the tree are emptied, so its parent 3 is gone and
  // it lands at the top as the only line.
  ASSERT_EQ(Form->Lines.size(), 1u);
  ASSERT_EQ(TopLevelCount(*Form), 1);
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 0)), QStringLiteral("after the limit"));
}

// The texts of the lines as the shown tree lays them out, top to bottom.
std::vector<QString> DrawnLines(const TTreeView& ATree) {
  std::vector<QString> lines;
  // indexBelow follows only what is expanded, in drawn order, so children of collapsed lines are
  // skipped.
  for (QModelIndex line = ATree.model()->index(0, 0); line.isValid(); line = ATree.indexBelow(line))
    lines.push_back(TextOf(line));
  return lines;
}

TEST_F(FormLogTest, TheShownTreeDrawsTheNewestLineOnTopAtEveryLevel) {
  Form->Show();
  ProcessEvents();
  TLogLine* parent = Form->AddLine(ltInformation, 1, 0, u"parent");
  // Older child is added while its parent is collapsed. After expanding, newer child must be drawn
  // above it, and newest above the parent.
  Form->AddLine(ltInformation, 2, 1, u"older child");
  ProcessEvents();
  Form->AddLine(ltInformation, 3, 0, u"newest");
  Form->Tree->expand(Form->Model->IndexOf(parent));
  Form->AddLine(ltInformation, 4, 1, u"newer child");
  ProcessEvents();
  EXPECT_EQ(DrawnLines(*Form->Tree),
            (std::vector<QString>{QStringLiteral("newest"), QStringLiteral("parent"), QStringLiteral("newer child"),
                                  QStringLiteral("older child")}));
  // The newest line sits at the very top of the viewport.
  EXPECT_EQ(Form->Tree->visualRect(TopLevelLine(*Form, 0)).top(), 0);

  // Past the limit the tree shows only what came after it, once the frame
  // it came in is over.
  for (int i = 5; i <= 10005; ++i) Form->AddLine(ltInformation, i, 0, u"line");
  EXPECT_TRUE(QTest::qWaitFor([this] { return DrawnLines(*Form->Tree).size() == 4; }));
  EXPECT_EQ(DrawnLines(*Form->Tree), std::vector<QString>(4, QStringLiteral("line")));
}

// Lines that come faster than the screen shows them are drawn at most once
// a frame, and the last of them once its frame is over; meanwhile the lines
// agree with what views expect of a model.
TEST_F(FormLogTest, ABurstOfLinesIsDrawnAtTheScreensRate) {
  Form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QTest::qWait(100);
  // The tester checks the model's answers against its signals on every insertion of the burst.
  const QAbstractItemModelTester tester(Form->Model);
  const TPaintCounter counter(Form->Tree->viewport());
  const double frameMs = 1000 / Form->Tree->screen()->refreshRate();
  QElapsedTimer burst;
  burst.start();
  for (int i = 0; i < 100; ++i) {
    Form->AddLine(ltInformation, 0, 0, u"burst");
    QCoreApplication::processEvents();
  }
  const double frames = static_cast<double>(burst.elapsed()) / frameMs;
  // The same bound as for the chat memo: the frames the burst spanned, plus two.
  EXPECT_LE(counter.Paints, frames + 2) << burst.elapsed() << " ms";
  const int paintsInBurst = counter.Paints;
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints > paintsInBurst; }));
  // All 100 lines carry number 0 and parent 0, so each is a top-level line.
  EXPECT_EQ(TopLevelCount(*Form), 100);
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 0)), QStringLiteral("burst"));
}

// The lines of one user action (one pass of the loop) come in one drawing,
// not one now and the rest a frame later.
TEST_F(FormLogTest, TheLinesOfOnePassAreDrawnTogether) {
  Form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QTest::qWait(100);
  const TPaintCounter counter(Form->Tree->viewport());
  // Two lines added in one pass. After 200 ms both are present, and the tree was painted only
  // once.
  Form->AddLine(ltInformation, 1, 0, u"event");
  Form->AddLine(ltInformation, 2, 0, u"message");
  QTest::qWait(200);
  EXPECT_EQ(TopLevelCount(*Form), 2);
  EXPECT_EQ(counter.Paints, 1);
}

// A line held back for its pass or frame is shown at once when asked for,
// and a line under it comes after it; a hidden window shows every line at
// once.
TEST_F(FormLogTest, HeldBackLinesAreShownWhenAskedForOrBeforeTheirChildren) {
  Form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->AddLine(ltInformation, 1, 0, u"first");
  TLogLine* second = Form->AddLine(ltInformation, 2, 0, u"second");
  Form->AddLine(ltInformation, 3, 0, u"third");
  // While the window is shown, new lines are held back, so the tree has no top-level rows yet.
  ASSERT_EQ(TopLevelCount(*Form), 0);
  // Asking for a held-back line's index shows every held line at once. Second is then at row 1,
  // with third above it.
  EXPECT_EQ(Form->Model->IndexOf(second).row(), 1);
  EXPECT_EQ(TopLevelCount(*Form), 3);
  Form->AddLine(ltInformation, 4, 0, u"fourth");
  // A child of third arrives while fourth is held back. Fourth is shown before the child is
  // placed, giving four top rows with fourth on top and third holding one child.
  Form->AddLine(ltInformation, 5, 3, u"under third");
  ASSERT_EQ(TopLevelCount(*Form), 4);
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 0)), QStringLiteral("fourth"));
  EXPECT_EQ(Form->Tree->model()->rowCount(TopLevelLine(*Form, 1)), 1);

  Form->Hide();
  // A hidden window holds nothing back: the count is 5 at once.
  Form->AddLine(ltInformation, 6, 0, u"hidden");
  EXPECT_EQ(TopLevelCount(*Form), 5);
}

// The tree as its viewport shows it now.
QImage Drawn(const TFormLog& AForm) {
  // repaint draws at once, so grab captures the tree as it is now.
  AForm.Tree->viewport()->repaint();
  return AForm.Tree->viewport()->grab().toImage();
}

// The lines are drawn from layouts kept between repaints: they look as the
// standard drawing of a view's items makes them, also once the window has
// emptied and new lines have taken the old lines' places.
TEST_F(FormLogTest, LinesLookAsTheStandardDrawingMakesThem) {
  Form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  const auto addLines = [this](const char* AText) {
    for (int i = 0; i < 12; ++i)
      Form->Model->InsertFirst(nullptr, QString::fromUtf8(AText) + QString::number(i), i % 2 ? 2 : -1);
  };
  addLines("first ");
  Drawn(*Form);
  Form->Model->Clear();
  QTest::qWait(50);  // the old lines' memory given back, for the new ones to take
  addLines("second ");
  // Wider than the window: it ends in an ellipsis.
  Form->Model->InsertFirst(nullptr, QString(400, u'w'), -1);
  const QImage kept = Drawn(*Form);
  // The same lines drawn by a plain QStyledItemDelegate must match the form's own drawing pixel
  // for pixel, ellipsis included.
  Form->Tree->setItemDelegate(new QStyledItemDelegate(Form->Tree));
  EXPECT_EQ(kept, Drawn(*Form));
}

// Views rely on a model's answers agreeing with each other and with its
// signals; the model tester checks them on every change.
TEST_F(FormLogTest, TheLinesAgreeWithWhatViewsExpectOfAModel) {
  static std::string failures;
  failures.clear();
  // Only tester messages containing FAIL are collected. failures is static because the handler
  // must be a lambda without captures to convert to a function pointer.
  const QtMessageHandler former = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& AText) {
    if (AText.contains(QStringLiteral("FAIL"))) failures += AText.toStdString() + "\n";
  });
  {
    // Warning mode reports each failure as a message instead of aborting, so every failure is
    // collected.
    QAbstractItemModelTester tester(Form->Model, QAbstractItemModelTester::FailureReportingMode::Warning);
    Form->AddLine(ltInformation, 1, 0, u"one");
    Form->AddLine(ltWarning, 2, 1, u"two under one");
    Form->AddLine(ltError, 3, 2, u"three under two");
    Form->AddLine(ltNone, 4, 1, u"four under one");
    Form->AddLine(ltInformation, 0, 0, u"numberless");
    // Clearing removes lines that have nested children. The next line names a parent that is gone.
    Form->NClearClick(nullptr);
    Form->AddLine(ltInformation, 5, 1, u"five, its parent gone");
  }
  // The previous handler is restored before the check, so later output goes where it went before.
  qInstallMessageHandler(former);
  EXPECT_EQ(failures, "");
}

TEST_F(FormLogTest, CommandLineShowsWithAHandlerAndSendsOnPlainEnter) {
  std::vector<WideString> commands;
  // The handler records the command and then throws; the form must keep working despite the
  // exception.
  Form->SetCommandHandler([&](const WideString& ACommand) -> int16_t {
    commands.push_back(ACommand);
    throw std::runtime_error("handler fails");
  });
  Form->Show();
  ProcessEvents();
  // Setting a handler makes the command line visible.
  EXPECT_TRUE(Form->CommandEdit->isVisible());
  EXPECT_TRUE(Form->GetCommandHandler());

  // An empty line and Ctrl+Return both send nothing; only plain Return sends.
  QTest::keyClick(Form->CommandEdit, Qt::Key_Return);  // empty: nothing
  Form->CommandEdit->SetText(u"status");
  QTest::keyClick(Form->CommandEdit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(commands.empty());
  Form->CommandEdit->SetText(u"status");
  QTest::keyClick(Form->CommandEdit, Qt::Key_Return);
  EXPECT_EQ(commands, std::vector<WideString>{u"status"});
  ProcessEvents();
  // After the send, an information line naming the command appears on top in group Non, although
  // the handler threw.
  EXPECT_EQ(TextOf(TopLevelLine(*Form, 0)), AnsiToQString("[I] Non: Команда \"status\""_ansi));

  // An empty handler hides the command line again.
  Form->SetCommandHandler({});
  EXPECT_FALSE(Form->CommandEdit->isVisible());
}

TEST_F(FormLogTest, ClearEmptiesTreeAndLines) {
  Form->AddLine(ltError, 1, 0, u"x");
  Form->NClearClick(nullptr);
  EXPECT_TRUE(Form->Lines.empty());
  EXPECT_EQ(TopLevelCount(*Form), 0);
}

TEST(LogFormOutput, NumbersNodesItselfAndShowsThemUnderTheirParents) {
  auto output = MakeLog<TLogForm>(nullptr);
  EXPECT_EQ(output->LogType(), lWindow);
  EXPECT_EQ(output->Placement, nullptr);
  // The output numbers nodes itself from 1, ignoring the 77. The second node names 1 as its parent
  // and is shown under Start.
  TLogNode* first = output->AddNode(ltInformation, u"Start", 0, 77);
  TLogNode* second = output->AddNode(ltWarning, u"Step", 1, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ID, 1);
  EXPECT_EQ(first->Text, u"Start");
  EXPECT_EQ(second->ID, 2);
  EXPECT_EQ(second->ParentID, 1);
  EXPECT_EQ(output->FindNode(2), second);
  const QModelIndex top = TopLevelLine(*output->Window, 0);
  ASSERT_EQ(output->Window->Tree->model()->rowCount(top), 1);
  EXPECT_EQ(TextOf(top), QStringLiteral("Start"));
  EXPECT_EQ(TextOf(output->Window->Tree->model()->index(0, 0, top)), QStringLiteral("Step"));
  // WriteToLog on this output returns 1.
  EXPECT_EQ(output->WriteToLog(lgGeneral, ltInformation, u"m", {}), 1);
}

TEST(LogFormOutput, ShowAfterCloseBringsBackEveryLine) {
  auto output = MakeLog<TLogForm>(nullptr);
  EXPECT_FALSE(output->Window->Visible());
  output->WriteToLog(lgGeneral, ltInformation, u"kept", {});
  output->Show();
  EXPECT_TRUE(output->Window->Visible());
  // Close hides the window and returns -1. Showing again brings back the line written before the
  // first show.
  EXPECT_EQ(output->Close(), -1);
  EXPECT_FALSE(output->Window->Visible());
  output->Show();
  EXPECT_TRUE(output->Window->Visible());
  EXPECT_EQ(TopLevelCount(*output->Window), 1);
}

TEST(LogFormOutput, PlacementGoesToTheNodeItWasGiven) {
  TVornXmlDocument1 document{WideString(), TAddToLog()};
  TVornXmlNode1* node = document.Root->GetChild(u"LogForm");
  // Height and Caption written to the LogForm node are applied when the output is made from that
  // node. SaveConfig writes the changed caption back to the same node.
  node->WriteInteger(u"Height", 300);
  node->WriteString(u"Caption", u"Log");
  auto output = MakeLog<TLogForm>(node);
  EXPECT_FALSE(output->LoadConfig());  // nothing assigns Config
  EXPECT_EQ(output->Window->Height(), 300);
  EXPECT_EQ(output->Window->Caption(), u"Log");
  output->Window->SetCaption(u"Changed");
  output->SaveConfig();
  WideString caption;
  EXPECT_TRUE(node->ReadString(u"Caption", caption));
  EXPECT_EQ(caption, u"Changed");
}

TEST(LogRoot, BuildsWindowThenFileInThatOrder) {
  TTempFolder folder;
  const WideString logFolder = FromSysPath((folder.Path() / "Logs/").string());
  TVornXmlDocument1 document{WideString(), TAddToLog()};
  // Asked for a window and a file, the root builds the window first and the file second. The
  // window adds a LogForm child under the root node.
  auto root = MakeLog<TLogDocumentsAll>(document.Root.get(), TLogTypeSet{lWindow, lFile}, logFolder, 3, "VX_Chat");
  ASSERT_EQ(root->Documents.size(), 2u);
  EXPECT_EQ(root->Documents[0]->LogType(), lWindow);
  EXPECT_EQ(root->Documents[1]->LogType(), lFile);
  EXPECT_TRUE(document.Root->HasChild(u"LogForm"));
  auto* file = static_cast<TLogFileText*>(root->Documents[1].get());
  // The file is named after the executable and the folder, not after "VX_Chat".
  EXPECT_EQ(file->FileName, LogFileNameFor(ExecutablePath(), logFolder));

  // One AddToLog reaches both outputs. The window shows "[I] Gen:", and the file gets " INFO
  // Gen:" ending in CRLF.
  EXPECT_TRUE(root->AddToLog(lgGeneral, ltInformation, "hello %s", {"there"}));
  auto* window = static_cast<TLogForm*>(root->Documents[0].get());
  EXPECT_EQ(TextOf(TopLevelLine(*window->Window, 0)), QStringLiteral("[I] Gen: hello there"));
  EXPECT_NE(ReadBytes(ToSysPath(file->FileName)).find(" INFO    Gen: hello there\r\n"), std::string::npos);

  root->Show();
  EXPECT_TRUE(window->Window->Visible());
  // Closing the root leaves the window visible.
  root->Close();  // the root's Close is its own
  EXPECT_TRUE(window->Window->Visible());
}

TEST(LogRoot, TheProgramsSetGivesWindowFileAndServiceInThatOrder) {
  TTempFolder folder;
  const auto set = TLogTypeSet::FromByte(14);
  // FromByte(14) must give exactly these three types. Whatever order the set lists them in, the
  // outputs come as window, file, then service.
  ASSERT_EQ(set, (TLogTypeSet{lFile, lWindow, lLogSystem}));
  auto root = MakeLog<TLogDocumentsAll>(nullptr, set, FromSysPath(folder.Path().string() + "/"), 3, "VX_Chat");
  ASSERT_EQ(root->Documents.size(), 3u);
  EXPECT_EQ(root->Documents[0]->LogType(), lWindow);
  EXPECT_EQ(root->Documents[1]->LogType(), lFile);
  EXPECT_EQ(root->Documents[2]->LogType(), lLogSystem);
}

TEST(LogRoot, EmptySetGivesARootWithoutOutputs) {
  auto root = MakeLog<TLogDocumentsAll>(nullptr, TLogTypeSet(), WideString(), 3, "VX_Chat");
  EXPECT_TRUE(root->Documents.empty());
  // With no outputs, AddToLog returns false and WriteToLog returns -1.
  EXPECT_FALSE(root->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_EQ(root->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
}

TEST(LogRoot, WindowWithoutConfigurationKeepsItsBuiltInPlacement) {
  auto root = MakeLog<TLogDocumentsAll>(nullptr, TLogTypeSet{lWindow}, WideString(), 3, "VX_Chat");
  ASSERT_EQ(root->Documents.size(), 1u);
  auto* window = static_cast<TLogForm*>(root->Documents[0].get());
  // With no configuration node there is no placement, and the window keeps its built-in height of
  // 170.
  EXPECT_EQ(window->Placement, nullptr);
  EXPECT_EQ(window->Window->Height(), 170);
}

TEST(LogRoot, LogFileNameFollowsTheExecutableNotTheLogName) {
  static const struct {
    const char16_t* Executable;
    const char16_t* Folder;
    const char16_t* Expected;
  } cases[] = {{u"/app/chat.exe", u"/app/Logs/", u"/app/Logs/chat.log"},
               {u"/app/chat.exe", u"", u"/app/chat.log"},
               {u"/app/chat", u"/Logs", u"/Logschat.log"},
               {u"/app/my.chat.exe", u"/l/", u"/l/my.chat.log"},
               {u"/app/my.chat", u"/l/", u"/l/my.chat.log"},
               {u"/app/v1.2/chat.Exe", u"", u"/app/v1.2/chat.log"},
               {u"/app/.exe", u"", u"/app/.exe.log"},
               {u"/app/VXAgentChat", u"/app/Logs/", u"/app/Logs/VXAgentChat.log"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Executable));
    EXPECT_EQ(LogFileNameFor(c.Executable, c.Folder), c.Expected);
  }
}

TEST(LogProgramOutput, TakesNothingWithoutAProgramObject) {
  ASSERT_EQ(GetProgram(), nullptr);
  // With no program object, the program output is still built but takes nothing: false and -1.
  // Show must simply return.
  auto root = MakeLog<TLogDocumentsAll>(nullptr, TLogTypeSet{lProgram}, WideString(), 3, "VX_Chat");
  ASSERT_EQ(root->Documents.size(), 1u);
  EXPECT_EQ(root->Documents[0]->LogType(), lProgram);
  EXPECT_FALSE(root->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_EQ(root->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
  root->Show();
}

TEST(LogProgramOutput, HandsMessagesAndShowToTheProgramObjectsLog) {
  auto program = std::make_unique<TProgram>(std::vector<AnsiString>{"/app/chat"});
  auto log = MakeLog<TLogForm>(nullptr);
  TLogForm* programLog = log.get();
  // The program owns the log form. Both writes through TLogProgram land in its window, and Show
  // shows that window.
  program->Log = std::move(log);
  TLogProgram output;
  EXPECT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"via %s", {"program"}), 1);
  EXPECT_TRUE(output.AddToLog(lgGeneral, ltInformation, "again", {}));
  EXPECT_EQ(TopLevelCount(*programLog->Window), 2);
  output.Show();
  EXPECT_TRUE(programLog->Window->Visible());
  // Once the program's log is closed and the program destroyed, writes return -1.
  program->CloseLog();
  program.reset();
  EXPECT_EQ(output.WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
}

}  // namespace
