// The writer: the file form of a document, the compact form of a node, and
// reading written text back.
#include <gtest/gtest.h>

#include "XmlReference.h"
#include "XmlTestSupport.h"

namespace {

std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

TEST(XmlWriter, NewDocument) {
  TVornXmlDocument1 document(WideString(), nullptr);
  EXPECT_EQ(Utf8(document.GetXml()),
            "<? xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
            "<Config></Config>\r\n");
}

TEST(XmlWriter, DeclarationVariants) {
  TVornXmlDocument1 document(WideString(), nullptr);
  document.Encoding.clear();
  EXPECT_EQ(Utf8(document.GetXml()), "<? xml version=\"1.0\" ?>\r\n<Config></Config>\r\n");
  document.Version.clear();
  document.Encoding = u"UTF-8";
  EXPECT_EQ(Utf8(document.GetXml()), "<Config></Config>\r\n");
}

TEST(XmlWriter, IndentedDocument) {
  TVornXmlDocument1 document(WideString(), nullptr);
  document.Root->GetChild(u"FormMain")->WriteInteger(u"Left", 191);
  EXPECT_EQ(Utf8(document.GetXml()),
            "<? xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n"
            "<Config>\r\n"
            "  <FormMain>\r\n"
            "    <Left>191</Left>\r\n"
            "  </FormMain>\r\n"
            "</Config>\r\n");
}

// One tree that holds every case of the writer: attributes, a parent whose
// own text is dropped, an empty element, a nameless leaf, a nameless parent,
// encoded text.
std::unique_ptr<TVornXmlNode1> SampleTree() {
  auto root = std::make_unique<TVornXmlNode1>(nullptr);
  root->SetName(u"R");
  root->AssignText(u"dropped");
  root->SetAttribute(u"a", u"1");
  root->SetAttribute(u"b", u"x y");
  root->AddChild(u"Empty");
  root->AddChild(u"")->AssignText(u"nameless leaf");
  root->AddChild(u"T")->AssignText(u"a<b>c");
  TVornXmlNode1* nameless = root->AddChild(u"");
  nameless->AddChild(u"In")->AssignText(u"1");
  return root;
}

TEST(XmlWriter, IndentedForms) {
  EXPECT_EQ(Utf8(SampleTree()->GetXmlIndented(u"\t")),
            "\t<R a=\"1\" b=\"x y\">\r\n"
            "\t  <Empty></Empty>\r\n"
            "\t  <T>a&lt;b&gt;c</T>\r\n"
            "\t  <>\r\n"
            "\t    <In>1</In>\r\n"
            "\t  </>\r\n"
            "\t</R>\r\n");
}

TEST(XmlWriter, CompactForms) {
  const auto root = SampleTree();
  EXPECT_EQ(Utf8(root->GetXml()), "<R a=\"1\" b=\"x y\"><Empty /><T>a&lt;b&gt;c</T><><In>1</In></></R>");
  EXPECT_EQ(Utf8(root->GetChildrenXml()), "<Empty /><T>a&lt;b&gt;c</T><><In>1</In></>");
  TVornXmlNode1 leaf(nullptr);
  leaf.AssignText(u"lost");
  EXPECT_EQ(Utf8(leaf.GetXml()), "");
}

TEST(XmlWriter, AttributeValuesAreWrittenUnchanged) {
  TVornXmlNode1 node(nullptr);
  node.SetName(u"A");
  node.SetAttribute(u"v", u"<&>");
  EXPECT_EQ(Utf8(node.GetXml()), "<A v=\"<&>\" />");
}

TEST(XmlWriter, RoundTripThroughText) {
  TVornXmlDocument1 written(WideString(), nullptr);
  TVornXmlNode1* form = written.Root->GetChild(u"FormMain");
  form->WriteInteger(u"Left", -5);
  form->WriteString(u"Caption", u"Главное окно <1>");
  form->WriteString(u"Literal", u"&lt;");
  form->WriteBool(u"Visible", true);
  form->SetAttribute(u"kind", u"main");
  written.Root->GetChild(u"Logs")->GetChild(u"LogForm")->WriteInt64(u"Big", 1LL << 40);

  // Straight from the text the line breaks and indentation stay in the
  // parents' texts; the leaves come back as written.
  TVornXmlDocument1 read(WideString(), nullptr);
  EXPECT_TRUE(read.LoadXml(written.GetXml()));
  TVornXmlNode1* readForm = read.Root->FindChild(u"FormMain");
  ASSERT_NE(readForm, nullptr);
  EXPECT_EQ(Utf8(readForm->FindAttribute(u"kind", true)), "main");
  int32_t left = 0;
  EXPECT_TRUE(readForm->ReadInteger(u"Left", left));
  EXPECT_EQ(left, -5);
  WideString caption, literal;
  EXPECT_TRUE(readForm->ReadString(u"Caption", caption));
  EXPECT_EQ(caption, u"Главное окно <1>");
  EXPECT_TRUE(readForm->ReadString(u"Literal", literal));
  EXPECT_EQ(Utf8(literal), "<");  // the reference itself comes back decoded
  int64_t big = 0;
  EXPECT_TRUE(read.Root->GetChild(u"Logs")->GetChild(u"LogForm")->ReadInt64(u"Big", big));
  EXPECT_EQ(big, 1LL << 40);
  EXPECT_EQ(read.Root->ChildCount(), 2);
  EXPECT_EQ(Utf8(read.Encoding), "Windows-1251");
  EXPECT_EQ(Utf8(read.Version), "1.0");
}

}  // namespace
