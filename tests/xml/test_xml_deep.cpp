// Deep nesting is input (a chat line can hold it): reading, writing and
// destroying such trees must not run out of stack.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"

namespace {

constexpr int Depth = 100000;

WideString Nested(int ADepth, std::u16string_view AInner) {
  WideString text;
  for (int i = 0; i < ADepth; ++i) text += u"<a>";
  text += AInner;
  for (int i = 0; i < ADepth; ++i) text += u"</a>";
  return text;
}

int DepthOf(const TVornXmlNode1& ANode) {
  int depth = 0;
  for (const TVornXmlNode1* node = &ANode; node->ChildCount() > 0; node = node->Children.GetItem(0)) ++depth;
  return depth;
}

TEST(XmlDeep, ReadWriteAndDestroyDeepDocument) {
  const WideString text = Nested(Depth, u"x");
  auto document = std::make_unique<TVornXmlDocument1>(WideString(), nullptr);
  EXPECT_TRUE(document->LoadXml(text));
  EXPECT_EQ(DepthOf(*document->Root), Depth - 1);
  EXPECT_EQ(document->Root->GetXml(), text);
  document->DestroyTree();
  EXPECT_EQ(document->Root->ChildCount(), 0);
  EXPECT_TRUE(document->LoadXml(text));
  document.reset();  // destroying a deep tree
}

TEST(XmlDeep, DeepChatLine) {
  TVornXmlNode1 node(nullptr);
  WideString message = u"<Text>" + Nested(Depth, u"deep") + u"</Text>";
  EXPECT_TRUE(node.ParseContent(message, u""));
  const TVornXmlNode1* text = node.FindChild(u"Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(DepthOf(*text), Depth);
}

TEST(XmlDeep, DeepUnterminatedText) {
  // Every open element takes the rest as its text; nothing overflows.
  TVornXmlNode1 node(nullptr);
  WideString opened;
  for (int i = 0; i < Depth; ++i) opened += u"<a>";
  EXPECT_TRUE(node.ParseElement(opened + u"tail"));
  EXPECT_EQ(DepthOf(node), Depth - 1);
  EXPECT_EQ(node.Text(), u"tail");
  // The innermost element fails; the ones around it go on reading.
  EXPECT_TRUE(node.ParseElement(opened + u"<b"));
}

TEST(XmlDeep, UnclosedElementsAroundLongTextAreRefused) {
  // Each unclosed level would take its own copy of the megabyte that follows:
  // refused with an error answer instead of exhausting memory.
  TVornXmlNode1 node(nullptr);
  WideString opened;
  for (int i = 0; i < Depth; ++i) opened += u"<a>";
  EXPECT_FALSE(node.ParseElement(opened + WideString(1 << 20, u'x')));
  // A shallow unclosed element still takes the rest, as before.
  EXPECT_TRUE(node.ParseElement(u"<a><b>" + WideString(1 << 20, u'x')));
  EXPECT_EQ(node.Text().size(), size_t{1} << 20);
}

TEST(XmlDeep, IndentedFormOfADeepTree) {
  TVornXmlDocument1 document(WideString(), nullptr);
  TVornXmlNode1* node = document.Root.get();
  constexpr int depth = 3000;
  for (int i = 0; i < depth; ++i) node = node->AddChild(u"n");
  node->AssignText(u"v");
  const WideString xml = document.GetXml();
  // Each level opens and closes on its own line, indented by two per level.
  const size_t innermost = xml.find(u"<n>v</n>\r\n");
  ASSERT_NE(innermost, WideString::npos);
  const size_t lineStart = xml.rfind(u'\n', innermost) + 1;
  EXPECT_EQ(xml.substr(lineStart, innermost - lineStart), WideString(2 * depth, u' '));
  TVornXmlDocument1 read(WideString(), nullptr);
  EXPECT_TRUE(read.LoadXml(xml));
  EXPECT_EQ(DepthOf(*read.Root), depth);
}

TEST(XmlDeep, DestroyVeryDeepBuiltTree) {
  auto root = std::make_unique<TVornXmlNode1>(nullptr);
  TVornXmlNode1* node = root.get();
  for (int i = 0; i < 1000000; ++i) node = node->AddChild(u"n");
  root.reset();
  SUCCEED();
}

}  // namespace
