/*
 * Tests the logging tree. TLoggerObject and the TLogDocument base answer with fixed defaults.
 * TLogDocuments acts as a root that hands messages, config loads and saves, Show and commands on
 * to TRecordingDocument outputs and combines their answers. TLogDocumentA numbers and time-stamps
 * nodes, and TLogNode wraps its messages in a NewNode tag and passes them to its document. The
 * ILogNode interface maps enums to bit values. TRootWithOutputs keeps raw pointers to outputs
 * whose ownership has moved into the root, so each case can read what every output recorded.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "RecordingDocument.h"
#include "unLogDocuments.h"

namespace {

// A root with outputs answering AAnswers; the raw outputs stay reachable.
struct TRootWithOutputs {
  // Each raw pointer is taken before std::move hands the output to Root, and it stays valid only
  // while Root lives.
  explicit TRootWithOutputs(std::initializer_list<int32_t> AAnswers) {
    for (int32_t answer : AAnswers) {
      auto output = MakeLog<TRecordingDocument>(answer);
      Outputs.push_back(output.get());
      Root->AddDocument(std::move(output));
    }
  }
  // Root's default initializer runs before the constructor body, so the root exists by the time
  // AddDocument is called.
  TLogPtr<TLogDocuments> Root = MakeLog<TLogDocuments>();
  std::vector<TRecordingDocument*> Outputs;
};

// With no handler the logger answers false. The handler's answer is passed back, with "n=%d" and 5
// formatted to "n=5". An exception from the handler is caught and turned into false.
TEST(LoggerObject, HandsMessagesToItsHandlerAndNeverRaises) {
  TLoggerObject logger;
  EXPECT_FALSE(logger.AddToLog(lgGeneral, ltInformation, "x", {}));

  TLogRecorder log;
  logger.OnAddToLog = log.AddHandler();
  EXPECT_TRUE(logger.AddToLog(lgDataBase, ltError, "n=%d", {5}));
  EXPECT_EQ(log.Messages, (std::vector<TLoggedMessage>{{lgDataBase, ltError, u"n=5"}}));

  logger.OnAddToLog = [](auto, auto, const AnsiString&, const TVarRecs&) -> bool { throw std::runtime_error("boom"); };
  EXPECT_FALSE(logger.AddToLog(lgGeneral, ltInformation, "x", {}));
}

// Unlike TLoggerObject, the base document lets an exception from its handler reach the caller.
// Without a Config, LoadConfig and SaveConfig answer false; after SetConfig they answer true.
TEST(LogDocument, BaseAnswersItsDefaultsAndPassesHandlerErrorsOn) {
  auto document = MakeLog<TLogDocument>(lFile, u"text", nullptr);
  EXPECT_EQ(document->LogType(), lFile);
  EXPECT_EQ(document->Text, u"text");
  EXPECT_EQ(document->ID, 0);
  EXPECT_EQ(document->WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
  EXPECT_FALSE(document->AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_EQ(document->Close(), -1);
  EXPECT_EQ(document->Open(), -1);
  EXPECT_EQ(document->FindNode(0), nullptr);
  EXPECT_EQ(document->AddNode(ltError, u"x", 0, 0), nullptr);
  EXPECT_FALSE(document->LoadConfig()) << "nothing assigns Config";
  EXPECT_FALSE(document->SaveConfig());

  TConfigLogDocument config;
  document->SetConfig(&config);
  EXPECT_TRUE(document->LoadConfig());
  EXPECT_TRUE(document->SaveConfig());

  document->OnAddToLog = [](auto, auto, const AnsiString&, const TVarRecs&) { return true; };
  EXPECT_TRUE(document->AddToLog(lgGeneral, ltInformation, "x", {}));
  document->OnAddToLog = [](auto, auto, const AnsiString&, const TVarRecs&) -> bool { throw std::runtime_error("boom"); };
  EXPECT_THROW(document->AddToLog(lgGeneral, ltInformation, "x", {}), std::runtime_error);
}

// The root answers with the last output answer that is not -1. For {2, -1} that is 2; for {1, -1,
// 0} it is 0; with no outputs it is -1. AddToLog is true for any answer of 0 or more, so 0 counts
// as taken at the root.
TEST(LogDocuments, AnswerOfTheLastOutputThatTookTheMessage) {
  const struct {
    std::initializer_list<int32_t> Answers;
    int32_t Expected;
  } cases[] = {
      {{}, -1}, {{1, -1, 1}, 1}, {{-1, -1}, -1}, {{2, -1}, 2}, {{1, -1, 0}, 0}, {{0}, 0},
  };
  for (const auto& c : cases) {
    // The tree is rebuilt for each case, so every output holds only this case's two messages.
    TRootWithOutputs tree(c.Answers);
    SCOPED_TRACE(testing::Message() << "outputs: " << tree.Outputs.size() << ", expected " << c.Expected);
    EXPECT_EQ(tree.Root->WriteToLog(lgSetup, ltWarning, u"n=%d", {7}), c.Expected);
    EXPECT_EQ(tree.Root->AddToLog(lgSetup, ltWarning, "n=%d", {8}), c.Expected >= 0);
    for (TRecordingDocument* output : tree.Outputs) {
      ASSERT_EQ(output->Log.Messages.size(), 2u) << "every output gets every message";
      EXPECT_EQ(output->Log.Messages[0].Text, u"n=7");
      EXPECT_EQ(output->Log.Messages[1].Text, u"n=8");
      EXPECT_EQ(output->Log.Messages[1].Group, lgSetup);
      EXPECT_EQ(output->Log.Messages[1].Type, ltWarning);
    }
  }
}

// Only the two outputs from the constructor sit in tree.Outputs; the third one added answers 2 but
// is not tracked. This is why commands ends at 2. The root itself answers false to LoadConfig and
// SaveConfig, yet each output still gets one load and one save.
TEST(LogDocuments, HandsSettingsCommandsAndShowOnButNotCloseOrOpen) {
  TRootWithOutputs tree({1, 1});
  EXPECT_EQ(tree.Root->AddDocument(MakeLog<TRecordingDocument>()), 2);

  EXPECT_FALSE(tree.Root->LoadConfig());
  EXPECT_FALSE(tree.Root->SaveConfig());
  tree.Root->Show();
  EXPECT_EQ(tree.Root->Close(), -1);
  EXPECT_EQ(tree.Root->Open(), -1);
  int commands = 0;
  // The root hands each output a command handler, and calling that handler reaches this counter.
  tree.Root->SetOnCommand([&](const WideString&) -> int16_t { return static_cast<int16_t>(++commands); });
  for (TRecordingDocument* output : tree.Outputs) {
    EXPECT_EQ(output->Loads, 1);
    EXPECT_EQ(output->Saves, 1);
    EXPECT_EQ(output->Shows, 1);
    EXPECT_EQ(output->Closes, 0);
    EXPECT_EQ(output->Opens, 0);
    ASSERT_TRUE(output->OnCommand());
    output->OnCommand()(u"cmd");
  }
  ASSERT_TRUE(tree.Root->OnCommand());
  EXPECT_EQ(commands, 2);
}

// TRecordingDocument sets disposed when it is freed. Leaving the block releases the root, which
// has to free its output and its node along with itself.
TEST(LogDocuments, ReleasesItsOutputsAndNodesWithItself) {
  bool disposed = false;
  {
    auto root = MakeLog<TLogDocuments>();
    root->AddDocument(MakeLog<TRecordingDocument>(1, &disposed));
    root->AddNode(ltNone, u"node", 0, 0);
  }
  EXPECT_TRUE(disposed);
}

// A default number is the node count plus one, not the highest number plus one. After 1 to 3, the
// fourth node is 4; the explicit 9 is kept; NextNodeID is then 6 (five nodes). The explicit 6
// brings the count to six, so the next default nodes get 7, 8 and then 9 again. AddNode also drops
// the message type.
TEST(LogDocumentA, NumbersNodesByCountAndFindsTheFirstMatch) {
  TLogDocumentA document(lDocuments, u"", nullptr);
  for (int i = 0; i < 3; ++i) document.AddNode(ltNone, u"n", 0, 0);
  TLogNode* fourth = document.AddNode(ltError, u"fourth", 2, 0);
  EXPECT_EQ(fourth->ID, 4);
  EXPECT_EQ(fourth->ParentID, 2);
  EXPECT_EQ(fourth->Parent, &document);
  EXPECT_EQ(fourth->MsgType, ltNone) << "the type is not stored";

  TLogNode* ninth = document.AddNode(ltNone, u"nine", 0, 9);
  EXPECT_EQ(ninth->ID, 9);
  EXPECT_EQ(document.NextNodeID(), 6);

  TLogNode* six = document.AddNode(ltNone, u"six", 0, 6);
  TLogNode* seventh = document.AddNode(ltNone, u"default", 0, 0);
  EXPECT_EQ(seventh->ID, 7);
  TLogNode* eighth = document.AddNode(ltNone, u"again", 0, 0);
  EXPECT_EQ(eighth->ID, 8);
  EXPECT_EQ(document.AddNode(ltNone, u"eight", 0, 0)->ID, 9) << "two nodes may share a number";
  EXPECT_EQ(document.FindNode(9), ninth) << "the earlier one is found";
  EXPECT_EQ(document.FindNode(6), six);
  EXPECT_EQ(document.FindNode(100), nullptr);
}

// The stamp is compared against both the before and after times, because the clock's second may
// tick during AddNode. The pattern is an _ansi literal so that it matches the narrow text.
TEST(LogDocumentA, NodeTextStartsWithTheLocalTime) {
  TLogDocumentA document(lDocuments, u"", nullptr);
  const TDateTime before = Now();
  TLogNode* node = document.AddNode(ltNone, u"Старт", 0, 0);
  const TDateTime after = Now();
  const AnsiString text = WideToAnsi(node->Text);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m, std::regex(R"((\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d) Старт)"_ansi))) << text;
  const AnsiString stamp = m[1].str();
  EXPECT_TRUE(stamp == FormatDateTime("dd.mm.yyyy hh:nn:ss", before) ||
              stamp == FormatDateTime("dd.mm.yyyy hh:nn:ss", after))
      << stamp;
}

// Only the root's own node carries the time stamp. Each output, including the one answering -1,
// receives the plain text together with the same number, parent and type, and an explicit number
// such as 20 is passed through unchanged.
TEST(LogDocuments, OwnNodeIsTimeStampedWhileOutputsGetThePlainTextAndItsNumber) {
  TRootWithOutputs tree({1, -1});
  tree.Root->AddNode(ltNone, u"a", 0, 0);
  tree.Root->AddNode(ltNone, u"b", 0, 0);
  TLogNode* node = tree.Root->AddNode(ltWarning, u"Start", 1, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->ID, 3);
  EXPECT_TRUE(std::regex_match(WideToUtf8(node->Text), std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d Start)")));
  for (TRecordingDocument* output : tree.Outputs) {
    ASSERT_EQ(output->Nodes.size(), 3u);
    const TRecordedNode& got = output->Nodes.back();
    EXPECT_EQ(got.Text, u"Start");
    EXPECT_EQ(got.ID, 3);
    EXPECT_EQ(got.ParentID, 1);
    EXPECT_EQ(got.Type, ltWarning);
  }
  EXPECT_EQ(tree.Root->AddNode(ltNone, u"x", 0, 20)->ID, 20);
  EXPECT_EQ(tree.Outputs[0]->Nodes.back().ID, 20);
}

// The node's fourth constructor argument, 7, appears as ParentNodeID, so outputs see the message
// as a new entry under this node. The root's answer of 1 comes back.
TEST(LogNode, LogsAsANewEntryUnderItselfInItsDocument) {
  TRootWithOutputs tree({1});
  TLogNode node(tree.Root.get(), 0, AnsiString("node"), 7);
  EXPECT_TRUE(node.AddToLog(lgGeneral, ltInformation, "Connected", {}));
  EXPECT_EQ(node.WriteToLog(lgDataBase, ltError, u"%s=%d", {"port", 80}), 1);
  const auto& messages = tree.Outputs[0]->Log.Messages;
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Text, u"###<NewNode ParentNodeID=7>Connected</NewNode>");
  EXPECT_EQ(messages[1].Text, u"###<NewNode ParentNodeID=7>port=80</NewNode>");
  EXPECT_EQ(messages[1].Group, lgDataBase);
  EXPECT_EQ(messages[1].Type, ltError);

  // Formatting happens in the node: %d with a string fails there, so the node answers -1 and the
  // outputs get nothing.
  EXPECT_EQ(node.WriteToLog(lgGeneral, ltInformation, u"%d", {"not a number"}), -1);
  EXPECT_EQ(messages.size(), 2u) << "a pattern that does not fit is not handed on";
}

// A node's AddToLog is true only for a parent answer above 0, while the root's AddToLog accepts 0.
// A node without a parent answers -1 and false.
TEST(LogNode, AnswersFalseWithoutParentOrWhenTheParentAnswersZero) {
  TLogNode orphan(nullptr, 0, AnsiString("x"), 1);
  EXPECT_EQ(orphan.WriteToLog(lgGeneral, ltInformation, u"x", {}), -1);
  EXPECT_FALSE(orphan.AddToLog(lgGeneral, ltInformation, "x", {}));

  TRootWithOutputs tree({0});
  TLogNode node(tree.Root.get(), 0, AnsiString("x"), 1);
  EXPECT_FALSE(node.AddToLog(lgGeneral, ltInformation, "x", {})) << "a node needs more than 0";
  EXPECT_TRUE(tree.Root->AddToLog(lgGeneral, ltInformation, "x", {})) << "the root takes 0";
}

// A node built from narrow text converts it to wide text and starts with ltNone, lgNone and
// lDocuments.
TEST(LogNode, NarrowTextIsStoredAsWide) {
  TLogNode node(nullptr, 3, AnsiString("Узел"_ansi), 5);
  EXPECT_EQ(node.Text, u"Узел");
  EXPECT_EQ(node.ParentID, 3);
  EXPECT_EQ(node.MsgType, ltNone);
  EXPECT_EQ(node.Group, lgNone);
  EXPECT_EQ(node.NodeLogType, lDocuments);
}

// ---- ILogNode

TComPtr<ILogNode> NodeInterface(TLogNode& ANode) {
  // The node is reached through IUnknown and QueryInterface rather than a direct cast, so the test
  // also covers the query path.
  return TComPtr<IUnknown>(static_cast<ILogNode*>(&ANode)).Query<ILogNode>(IID_ILogNode);
}

// The bit values are those of the log format, written out so that a changed
// table in the code shows here.
TEST(LogNodeInterface, GroupTypeAndOutputKindCrossAsBitValues) {
  TLogNode node(nullptr, 0, AnsiString(""), 0);
  TComPtr<ILogNode> intf = NodeInterface(node);
  ASSERT_TRUE(intf);
  // The value starts at -5, so a Get that writes nothing fails even for the zero entries.
  int32_t value = -5;
  const struct {
    TLogGroupMessage Group;
    int32_t Bit;
  } groups[] = {{lgNone, 0}, {lgNetwork, 1},    {lgSetup, 2},      {lgGeneral, 4},   {lgDataBase, 8},
                {lgKey, 16}, {lgEquipment, 32}, {lgAlgorithm, 64}, {lgSystem, 128}, {lgUser, 256}};
  for (const auto& g : groups) {
    SCOPED_TRACE(testing::Message() << "group " << int(g.Group));
    EXPECT_EQ(intf->SetGroup(g.Bit), S_OK);
    EXPECT_EQ(node.Group, g.Group);
    EXPECT_EQ(intf->GetGroup(&value), S_OK);
    EXPECT_EQ(value, g.Bit);
  }
  const struct {
    TLogTypeMessage Type;
    int32_t Bit;
  } types[] = {{ltNone, 0}, {ltError, 1}, {ltWarning, 2}, {ltInformation, 4}};
  for (const auto& t : types) {
    SCOPED_TRACE(testing::Message() << "type " << int(t.Type));
    EXPECT_EQ(intf->SetType(t.Bit), S_OK);
    EXPECT_EQ(node.MsgType, t.Type);
    EXPECT_EQ(intf->GetType(&value), S_OK);
    EXPECT_EQ(value, t.Bit);
  }
  const struct {
    TLogType Kind;
    int32_t Bit;
  } kinds[] = {{lDocuments, 0}, {lFile, 16}, {lWindow, 32}, {lLogSystem, 1}, {lProgram, 2}, {lUnknown, 4}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind));
    EXPECT_EQ(intf->SetLogType(k.Bit), S_OK);
    EXPECT_EQ(node.NodeLogType, k.Kind);
    EXPECT_EQ(intf->GetLogType(&value), S_OK);
    EXPECT_EQ(value, k.Bit);
  }
}

// A number missing from a table, such as SetType(3), SetGroup(512) or SetLogType(8), still returns
// S_OK and leaves the last valid value in place.
TEST(LogNodeInterface, NumbersOutsideTheTablesLeaveTheFieldAndSucceed) {
  TLogNode node(nullptr, 0, AnsiString(""), 0);
  TComPtr<ILogNode> intf = NodeInterface(node);
  ASSERT_EQ(intf->SetType(4), S_OK);
  EXPECT_EQ(node.MsgType, ltInformation);
  EXPECT_EQ(intf->SetType(3), S_OK);
  EXPECT_EQ(node.MsgType, ltInformation);
  ASSERT_EQ(intf->SetGroup(8), S_OK);
  EXPECT_EQ(intf->SetGroup(3), S_OK);
  EXPECT_EQ(intf->SetGroup(512), S_OK);
  EXPECT_EQ(node.Group, lgDataBase);
  ASSERT_EQ(intf->SetLogType(32), S_OK);
  EXPECT_EQ(intf->SetLogType(8), S_OK);
  EXPECT_EQ(node.NodeLogType, lWindow);
}

TEST(LogNodeInterface, PlainValuesAndTheDocument) {
  TLogDocumentA document(lDocuments, u"", nullptr);
  TLogNode* node = document.AddNode(ltNone, u"x", 0, 0);
  TComPtr<ILogNode> intf = NodeInterface(*node);
  int32_t value = 0;
  EXPECT_EQ(intf->SetID(42), S_OK);
  EXPECT_EQ(intf->GetID(&value), S_OK);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(intf->SetParentID(-3), S_OK);
  EXPECT_EQ(intf->GetParentID(&value), S_OK);
  EXPECT_EQ(value, -3);
  WideString text;
  EXPECT_EQ(intf->SetText(u"новый"), S_OK);
  EXPECT_EQ(intf->GetText(&text), S_OK);
  EXPECT_EQ(text, u"новый");
  // A null out pointer gives E_POINTER rather than a write through null.
  EXPECT_EQ(intf->GetID(nullptr), E_POINTER);

  TComPtr<ILogDocument> owner;
  // GetDocument yields the owning document as ILogDocument. For a node without a parent it still
  // succeeds but leaves the pointer empty.
  EXPECT_EQ(intf->GetDocument(owner.Receive()), S_OK);
  EXPECT_EQ(owner.Get(), static_cast<ILogDocument*>(&document));
  EXPECT_TRUE(owner.Query<ILogDocument>(IID_ILogDocument));

  TLogNode orphan(nullptr, 0, AnsiString(""), 0);
  EXPECT_EQ(NodeInterface(orphan)->GetDocument(owner.Receive()), S_OK);
  EXPECT_FALSE(owner);
}

// Releasing the last interface reference leaves the count at 0 without freeing the node, because
// its document owns it.
TEST(LogNodeInterface, ReferencesDoNotGovernLifetime) {
  TLogDocumentA document(lDocuments, u"", nullptr);
  TLogNode* node = document.AddNode(ltNone, u"x", 0, 0);
  NodeInterface(*node).Reset();
  EXPECT_EQ(node->RefCount(), 0);
  EXPECT_EQ(document.FindNode(1), node) << "the node outlives its last reference";
  // The stamp "dd.mm.yyyy hh:nn:ss" is 19 characters, and with its trailing space the text proper
  // starts at offset 20.
  EXPECT_EQ(node->Text.substr(20), u"x");
  void* unknown = nullptr;
  // A node answers only for its own interfaces, so asking it for ILogDocument gives E_NOINTERFACE.
  EXPECT_EQ(node->QueryInterface(IID_ILogDocument, &unknown), E_NOINTERFACE);
}

}  // namespace
