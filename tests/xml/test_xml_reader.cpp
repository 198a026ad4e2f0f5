// The reader: its edge cases, its messages, and its agreement with the
// plain rule-by-rule reader on handmade and generated texts.
#include <gtest/gtest.h>

#include <random>

#include "XmlReference.h"
#include "XmlTestSupport.h"

namespace {

using XmlReference::Dump;

// Converts wide text to UTF-8 so that gtest prints any mismatch as readable narrow text.
std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

// Reads ATextUtf8 with both readers into fresh documents (whose roots already
// hold a child, as a document that reads more text does) and compares
// everything that can be seen.
void ExpectSameLoad(const std::string& ATextUtf8) {
  // Every failure below carries the input text, so a failing generated text can be copied out and
  // run again by hand.
  SCOPED_TRACE("LoadXml of: " + ATextUtf8);
  const WideString text = Utf8ToWide(ATextUtf8);
  // Both roots get an "Old" child before reading, so a reader that cleared the root, or put new
  // children before old ones, would show up in the dumps.
  TRecordingXmlDocument real, reference;
  real.Root->AddChild(u"Old");
  reference.Root->AddChild(u"Old");
  const bool realResult = real.LoadXml(text);
  const bool referenceResult = XmlReference::LoadXml(reference, text);
  // The results are compared first, then everything a caller can see: the tree dump, the encoding
  // and version labels, every logged message in order, and the processing instructions handed to
  // the hook.
  EXPECT_EQ(realResult, referenceResult);
  EXPECT_EQ(Dump(*real.Root), Dump(*reference.Root));
  EXPECT_EQ(Utf8(real.Encoding), Utf8(reference.Encoding));
  EXPECT_EQ(Utf8(real.Version), Utf8(reference.Version));
  EXPECT_EQ(real.Log.Messages, reference.Log.Messages);
  EXPECT_EQ(real.Instructions, reference.Instructions);
}

// Runs ParseContent on both readers with the same parent name and compares the result, the tree,
// the messages and the text each reader leaves behind.
void ExpectSameContent(const std::string& ATextUtf8, const WideString& AParentName) {
  SCOPED_TRACE("ParseContent of: " + ATextUtf8 + " up to /" + Utf8(AParentName));
  TRecordingXmlDocument real, reference;
  WideString realText = Utf8ToWide(ATextUtf8), referenceText = realText;
  const bool realResult = real.Root->ParseContent(realText, AParentName);
  const bool referenceResult = XmlReference::ParseContent(*reference.Root, referenceText, AParentName);
  EXPECT_EQ(realResult, referenceResult);
  EXPECT_EQ(Dump(*real.Root), Dump(*reference.Root));
  EXPECT_EQ(Utf8(realText), Utf8(referenceText));
  EXPECT_EQ(real.Log.Messages, reference.Log.Messages);
}

// Runs ParseElement on both readers with the same text, which is const, so both see identical
// input; only the result, the tree and the messages are compared.
void ExpectSameElement(const std::string& ATextUtf8) {
  SCOPED_TRACE("ParseElement of: " + ATextUtf8);
  TRecordingXmlDocument real, reference;
  const WideString text = Utf8ToWide(ATextUtf8);
  EXPECT_EQ(real.Root->ParseElement(text), XmlReference::ParseElement(*reference.Root, text));
  EXPECT_EQ(Dump(*real.Root), Dump(*reference.Root));
  EXPECT_EQ(real.Log.Messages, reference.Log.Messages);
}

// Sends one text through all four entry points: a full load, a single element, content read with
// an empty parent name, and content read up to "</a>".
void ExpectSameEverywhere(const std::string& ATextUtf8) {
  ExpectSameLoad(ATextUtf8);
  ExpectSameElement(ATextUtf8);
  // An empty parent name reads content to the end of the text, as ChatMessageWithEmptyParentName
  // shows.
  ExpectSameContent(ATextUtf8, u"");
  ExpectSameContent(ATextUtf8, u"a");
}

// Texts that walk through each rule of the reader at least once.
const char* const HandmadeTexts[] = {
    "",
    "plain text &lt;x&gt; & more",
    "<Config><FormMain><Left>191</Left></FormMain></Config>",
    "<? xml version=\"1.0\" encoding=\"Windows-1251\" ?><Config><A>1</A></Config>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config/>",
    "<?XmL Version=\"2\"?><Config></Config>",
    "<?xml version=\"1.0\"?>\r\n<?style a=\"b\"?>\r\n<Config>x</Config>",
    "<?a?>\r\n<?b?><?c <R/>",
    "<?xml version=\"1.0\"",
    "<?xml version=\"1.0\"?>no element",
    "<?>",
    "?><?x?><R/>",
    "ab<?pi x=1?>cd<R>t</R>",
    "<R><?inner?></R><?late?>",
    "<Config><A/><B>2</B><C /><D>4</D></Config>",
    "<Config><A b=\"1\" c=5>x</A></Config>",
    "<Config><A>a&lt;b&gt;c</A><B>&amp;lt;</B></Config>",
    "<Config><A>1</A><B",
    "<Config><A><B",
    "<Config><A>1</A>tail",
    "<Config><a><a><a>deep tail",
    "<Config></Other></Config>",
    "<Config><A></B></A></Config>",
    "<>",
    "<></>",
    "</>",
    "<a>x</a>",
    "<a>x</a>after<b>y</b>",
    "<a/>",
    "/>",
    "<a b=\"x>y\">z</a>",
    "<a b=\"/>",
    "<  a  >  text  </a>",
    "   <a>   \r\n  text  \r\n  </a>   \r\n",
    "<a>\r\n</a>",
    "<a>\r\n",
    "<a>",
    "<",
    ">",
    "<<>>",
    "<a><b>1</b><b>2</b>between<c/>last</a>",
    "<A><B><C>c</C></B>bt</A>rest",
    // elements whose content is just a text and the end tag, and near misses
    "<R><a/ b>x</a/></R>",
    "<R>< b>x</></R>",
    "<R><a>x</a ></R>",
    "<R><a>x</a",
    "<R><a>x</ab></R>",
    "<R><a>&lt;x&gt; &amp;</a><a>x>y</a><a></a><a>\r\n</a></R>",
    "<R><a b=\"1\">x</a><a>",
};

TEST(XmlReader, HandmadeTextsReadAsTheRulesSay) {
  // Every handmade text goes through all four entry points.
  for (const char* text : HandmadeTexts) ExpectSameEverywhere(text);
}

// Builds 4000 texts from tokens picked to hit tags, self-closing tags, declarations, character
// references, the three line-break forms and a two-byte UTF-8 letter.
TEST(XmlReader, GeneratedTextsReadAsTheRulesSay) {
  static const char* const tokens[] = {
      "<", ">", "/", "/>", "</", "<?", "?>", "xml", "XmL", "a", "b", "A", " ", "  ", "=", "\"", "&lt;", "&gt;",
      "&", "\r\n", "\r", "\n", "<a>", "</a>", "<b/>", "<a x=\"1\">", "version=\"2\"", " encoding=\"E\"", "txt", "\xd1\x8f"};
  // A fixed seed gives the same 4000 texts on every run, so any failure repeats.
  std::mt19937 random(20051206);
  // uniform_int_distribution includes both bounds, so size - 1 is the last token.
  std::uniform_int_distribution<size_t> pick(0, std::size(tokens) - 1);
  // Lengths run from 0 to 30 inclusive, so the empty text is among the generated ones.
  std::uniform_int_distribution<int> length(0, 30);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    // Counts down from the drawn length; a length of 0 leaves the text empty.
    for (int i = length(random); i > 0; --i) text += tokens[pick(random)];
    ExpectSameEverywhere(text);
    // Stops at the first failing text, so one difference does not repeat thousands of times in the
    // output.
    if (HasFailure()) return;
  }
}

// A tag's attributes as " n0=\"0\" n1=\"1\" ...", with ARepeat's name
// again at the end when it is not negative.
std::string AttributesText(int ACount, int ARepeat) {
  // For example, AttributesText(3, 1) gives ` n0="0" n1="1" n2="2" n1="again"`: names and values
  // follow the index, and the repeated name takes the value "again".
  std::string text;
  for (int i = 0; i < ACount; ++i) text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  if (ARepeat >= 0) text += " n" + std::to_string(ARepeat) + "=\"again\"";
  return text;
}

// A new node takes distinct attributes in one go and anything else one by
// one; a tag's attributes are taken eight at a time. Both ways give what the
// rules give, on a new node and on one that already holds attributes.
TEST(XmlReader, AttributesOfATagReadAsTheRulesSay) {
  // The counts sit around multiples of eight (7, 8, 9, 16, 17, 20), with a repeated name inside
  // one group of eight, at the last place of a group, and in a later group than its first use.
  const std::string tags[] = {
      "<a x=\"1\" y=\"2\" z=3>t</a>",
      "<a x=\"1\" x=\"2\">t</a>",
      "<a x=\"1\" X=\"2\" x=\"3\"/>",
      "<a =\"1\" x=\"2\"/>",
      "<a x=\"1\" =2 x=3/>",
      "<a k=\"new\" x=\"2\"/>",
      "<a" + AttributesText(7, 0) + "/>",
      "<a" + AttributesText(8, -1) + "/>",
      "<a" + AttributesText(8, 7) + "/>",
      "<a" + AttributesText(9, -1) + "/>",
      "<a" + AttributesText(8, 0) + "/>",
      "<a" + AttributesText(16, 3) + "/>",
      "<a" + AttributesText(17, -1) + "/>",
      "<a" + AttributesText(20, 19) + "/>",
  };
  // Each tag is checked twice: through all four entry points, and then parsed into a root that
  // already holds attributes.
  for (const std::string& tag : tags) {
    ExpectSameEverywhere(tag);
    SCOPED_TRACE("ParseElement into a node with attributes of: " + tag);
    TRecordingXmlDocument real, reference;
    // Both roots get the same k and x first; the tag's x must replace "old" and k must keep
    // "kept", exactly as the reference reader does.
    for (TVornXmlNode1* root : {real.Root.get(), reference.Root.get()}) {
      root->PutAttribute(u"k", u"kept");
      root->PutAttribute(u"x", u"old");
    }
    const WideString text = Utf8ToWide(tag);
    EXPECT_EQ(real.Root->ParseElement(text), XmlReference::ParseElement(*reference.Root, text));
    EXPECT_EQ(Dump(*real.Root), Dump(*reference.Root));
  }
}

// A node without a document reads the whole message as content when the parent name is empty,
// finds the child Text and leaves the message empty.
TEST(XmlReader, ChatMessageWithEmptyParentName) {
  TVornXmlNode1 node(nullptr);
  WideString message = u"<Text>hello</Text>";
  EXPECT_TRUE(node.ParseContent(message, u""));
  WideString text;
  EXPECT_TRUE(node.ReadString(u"Text", text));
  EXPECT_EQ(Utf8(text), "hello");
  EXPECT_TRUE(message.empty());
}

// Reading stops after "</a>" and leaves "rest<c>" untouched; of the node's texts only "y", the one
// after the last child, is kept.
TEST(XmlReader, ParseContentLeavesWhatFollowsTheEndTag) {
  TVornXmlNode1 node(nullptr);
  WideString text = u"x<b/>y</a>rest<c>";
  EXPECT_TRUE(node.ParseContent(text, u"a"));
  EXPECT_EQ(Utf8(text), "rest<c>");
  EXPECT_EQ(Utf8(node.Text()), "y");
  ASSERT_EQ(node.ChildCount(), 1);
  EXPECT_EQ(Utf8(node.Children.GetItem(0)->Name()), "b");
}

// "<A/>" and "<A />" must both give an empty child A with no children and no text, and the reader
// must go on to B.
TEST(XmlReader, SelfClosingChildWithAndWithoutSpace) {
  for (const char16_t* text : {u"<Config><A/><B>2</B></Config>", u"<Config><A /><B>2</B></Config>"}) {
    SCOPED_TRACE(Utf8(text));
    TRecordingXmlDocument document;
    EXPECT_TRUE(document.LoadXml(text));
    ASSERT_EQ(document.Root->ChildCount(), 2);
    const TVornXmlNode1* a = document.Root->Children.GetItem(0);
    EXPECT_EQ(Utf8(a->Name()), "A");
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_TRUE(a->Text().empty());
    EXPECT_EQ(Utf8(document.Root->Children.GetItem(1)->Text()), "2");
  }
}

// An unquoted value at the end of the tag runs up to the ">", so b reads as "5".
TEST(XmlReader, UnquotedLastAttribute) {
  TVornXmlNode1 node(nullptr);
  EXPECT_TRUE(node.ParseElement(u"<A a=\"1\" b=5>x</A>"));
  EXPECT_EQ(Utf8(node.FindAttribute(u"b", true)), "5");
}

// With a space after "<?" the instruction is not taken as the declaration: Encoding keeps
// "before", Version is "1.0" rather than the "2.0" in the text, and the instruction goes to the
// hook.
TEST(XmlReader, DeclarationWrittenByTheModuleIsNotTheDeclaration) {
  TRecordingXmlDocument document;
  document.Encoding = u"before";
  EXPECT_TRUE(document.LoadXml(u"<? xml version=\"2.0\" encoding=\"UTF-8\" ?><Config/>"));
  EXPECT_EQ(Utf8(document.Encoding), "before");
  EXPECT_EQ(Utf8(document.Version), "1.0");
  ASSERT_EQ(document.Instructions.size(), 1u);  // handed to the hook instead
}

// The declaration sets both labels and is not passed to the hook; "<?XML?>" is taken as a
// declaration too, whatever its letter case.
TEST(XmlReader, StandardDeclarationSetsLabels) {
  TRecordingXmlDocument document;
  EXPECT_TRUE(document.LoadXml(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config><A>я</A></Config>"));
  EXPECT_EQ(Utf8(document.Encoding), "UTF-8");
  EXPECT_EQ(Utf8(document.Version), "1.0");
  EXPECT_TRUE(document.Instructions.empty());
  // A declaration without the labels empties them.
  EXPECT_TRUE(document.LoadXml(u"<?XML?><Config/>"));
  // The labels come only from the latest declaration.
  EXPECT_TRUE(document.Encoding.empty());
  EXPECT_TRUE(document.Version.empty());
}

// Loading writes into the existing root: its name is replaced, "keep" stays, "a" keeps its place
// but takes the new value "2", and the old child stays ahead of the new one.
TEST(XmlReader, RootIsNotClearedBeforeReading) {
  TRecordingXmlDocument document;
  document.Root->SetAttribute(u"keep", u"1");
  document.Root->SetAttribute(u"a", u"old");
  document.Root->AddChild(u"Old");
  EXPECT_TRUE(document.LoadXml(u"<New a=\"2\"><X>1</X></New>"));
  EXPECT_EQ(Dump(*document.Root),
            "[New] {keep=1} {a=2} text=\"\"\n"
            "  [Old] text=\"\"\n"
            "  [X] text=\"1\"\n");
}

// Each case gives the text, the result LoadXml must return, and the one error message it must log.
TEST(XmlReader, Messages) {
  static const struct {
    const char16_t* Text;
    bool Result;
    const char16_t* Message;
  } cases[] = {
      {u"<?xml version=\"1.0\" <Config/>", false, u"Не найден закрывающий тег \"?>\" Line=1"},
      {u"<?a?>\r\n<?b?><?c <R/>", false, u"Не найден закрывающий тег \"?>\" Line=5"},
      {u"<?xml version=\"1.0\"?>no element", true, u"Не задан элемент Line=1"},
      {u"<Config", false, u"Не найден закрывающий символ \">\""},
      {u"<Config><A>1</A><B", false, u"Не найдена закрывающая символ \">\""},
      // deeper down the outer elements go on reading
      {u"<Config><A><B", true, u"Не найдена закрывающая символ \">\""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Utf8(test.Text));
    TRecordingXmlDocument document;
    EXPECT_EQ(document.LoadXml(test.Text), test.Result);
    // Exactly one message per case, in the general group at error level.
    EXPECT_EQ(document.Log.Messages, (std::vector<TLoggedMessage>{{lgGeneral, ltError, test.Message}}));
  }
}

// Counts a node and all its descendants recursively; a node without children counts 1.
size_t NodesIn(const TVornXmlNode1& ANode) {
  size_t count = 1;
  for (const TVornXmlNode1* child : ANode.Children) count += NodesIn(*child);
  return count;
}

TEST(XmlReader, EveryMessageSeesEveryNodeRead) {
  // Nested elements with children, each of which meets a "<" without a ">";
  // texts still change after a message, nodes are all there.
  std::string text = "<Config>";
  // Each round opens an a with its index, then closes the children b and c inside it but leaves
  // the a open, so the forty a elements nest and the tree holds 3 * 40 nodes below the root.
  for (int i = 0; i < 40; ++i) text += "<a n=\"" + std::to_string(i) + "\"><b>" + std::to_string(i) + "</b><c/>";
  // Forty "<" without ">" inside the innermost a; the test expects forty messages as the nested
  // elements are read.
  for (int i = 0; i < 40; ++i) text += "x< ";
  ExpectSameLoad(text);
  TRecordingXmlDocument document;
  std::vector<size_t> seen;
  // The hook records how many nodes the tree holds each time a message is logged.
  document.OnAddToLog = [&](TLogGroupMessage, TLogTypeMessage, const AnsiString&, const TVarRecs&) {
    seen.push_back(NodesIn(*document.Root));
    return true;
  };
  document.LoadXml(Utf8ToWide(text));
  // Every one of the forty messages sees 1 + 3 * 40 = 121 nodes, so every node read is already in
  // the tree when any message is logged.
  EXPECT_EQ(seen, std::vector<size_t>(40, 1 + 3 * 40));
}

// LoadXml returns false for the unclosed B, yet A, read before it, stays readable.
TEST(XmlReader, ElementsReadBeforeAnErrorStay) {
  TRecordingXmlDocument document;
  EXPECT_FALSE(document.LoadXml(u"<Config><A>1</A><B"));
  int32_t value = 0;
  EXPECT_TRUE(document.Root->ReadInteger(u"A", value));
  EXPECT_EQ(value, 1);
}

// A node without a document has nowhere to log: the parse still fails and AddToLog returns false.
TEST(XmlReader, FreeStandingNodeLogsNothing) {
  TVornXmlNode1 node(nullptr);
  EXPECT_FALSE(node.ParseElement(u"<Config"));
  EXPECT_FALSE(node.AddToLog(lgGeneral, ltError, "x", {}));
}

}  // namespace
