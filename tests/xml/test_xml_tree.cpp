// The node tree, the typed accessors with their text forms, and the
// interface forms.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "XmlReference.h"
#include "XmlTestSupport.h"
#include "unExceptions.h"

namespace {

// Converts wide text to UTF-8 so that gtest prints any mismatch as readable narrow text.
std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

// Restores the process-wide number and date notation after a test.
class TFormatSettingsGuard {
 public:
  // Saves the current settings and resets them to a default TFormatSettings, so each test sees the
  // same notation whatever earlier tests changed.
  TFormatSettingsGuard() : FSaved(FormatSettings()) { FormatSettings() = TFormatSettings(); }
  ~TFormatSettingsGuard() { FormatSettings() = FSaved; }

 private:
  // Copy of the settings from before the test, put back by the destructor.
  TFormatSettings FSaved;
};

// %.17g prints enough significant digits to tell any two doubles apart, and prints 1.5 as "1.5"
// and -1 as "-1".
std::string Show(double AValue) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", AValue);
  return buffer;
}

// Each child read as a function: reads child "X" into a variable that starts
// as a sentinel and shows the variable afterwards.
using TRead = std::function<bool(TVornXmlNode1&, std::string&)>;

// Wraps a member read of child "X" so that it can be called by name from the tables; the sentinel
// shows afterwards whether the read wrote the variable.
template <class T, class TShow>
TRead Reader(bool (TVornXmlNode1::*ARead)(std::u16string_view, T&), T ASentinel, TShow AShow) {
  return [=](TVornXmlNode1& ANode, std::string& AShown) {
    T value = ASentinel;
    const bool result = (ANode.*ARead)(u"X", value);
    AShown = AShow(value);
    return result;
  };
}

// A static map built on first use; at() throws for an accessor name the tables misspell.
const std::map<std::string, TRead>& Readers() {
  static const auto showInt = [](auto AValue) { return std::to_string(AValue); };
  static const auto showText = [](const WideString& AValue) { return Utf8(AValue); };
  // The sentinels differ from every value a successful read gives in the tables: true for bool, 7
  // for byte (a read of "-1" gives 255), -1 for the numbers and "untouched" for text.
  static const std::map<std::string, TRead> readers = {
      {"ReadBool", Reader<bool>(&TVornXmlNode1::ReadBool, true, [](bool v) { return v ? "true" : "false"; })},
      {"ReadDateTime", Reader<TDateTime>(&TVornXmlNode1::ReadDateTime, -1.0, Show)},
      {"ReadFloat", Reader<double>(&TVornXmlNode1::ReadFloat, -1.0, Show)},
      {"ReadInteger", Reader<int32_t>(&TVornXmlNode1::ReadInteger, -1, showInt)},
      {"ReadInt64", Reader<int64_t>(&TVornXmlNode1::ReadInt64, -1, showInt)},
      {"ReadLongInt", Reader<int32_t>(&TVornXmlNode1::ReadLongInt, -1, showInt)},
      {"ReadString", Reader<WideString>(&TVornXmlNode1::ReadString, u"untouched", showText)},
      {"ReadByte", Reader<uint8_t>(&TVornXmlNode1::ReadByte, 7, showInt)},
      {"ReadLargeInt", Reader<int64_t>(&TVornXmlNode1::ReadLargeInt, -1, showInt)},
      {"ReadWideString", Reader<WideString>(&TVornXmlNode1::ReadWideString, u"untouched", showText)},
  };
  return readers;
}

// Each case puts the text into child X of a fresh node and reads it with the named accessor,
// comparing the result and the variable afterwards.
TEST(XmlAccessors, ReadsOfChildText) {
  TFormatSettingsGuard settings;
  static const struct {
    const char* Accessor;
    const char16_t* Text;
    bool Result;
    const char* Value;  // the variable afterwards
  } cases[] = {
      {"ReadBool", u"True", true, "true"},
      {"ReadBool", u"true", true, "false"},  // only exactly "True" is true
      {"ReadBool", u"", true, "false"},
      {"ReadBool", u" True", true, "false"},
      {"ReadInteger", u"-5", true, "-5"},
      {"ReadInteger", u"12a", false, "-1"},
      {"ReadInteger", u"", false, "-1"},
      {"ReadInteger", u"$1F", true, "31"},
      {"ReadInteger", u"0x1F", true, "31"},
      {"ReadInteger", u"X1f", true, "31"},
      {"ReadInteger", u"  +7", true, "7"},
      {"ReadInteger", u"7 ", false, "-1"},
      {"ReadInteger", u"2147483648", false, "-1"},
      {"ReadInteger", u"-2147483648", true, "-2147483648"},
      {"ReadLongInt", u"$1F", true, "31"},
      {"ReadLongInt", u"12a", false, "-1"},
      {"ReadInt64", u"1099511627776", true, "1099511627776"},
      {"ReadInt64", u"9223372036854775808", false, "-1"},
      {"ReadLargeInt", u"-9223372036854775808", true, "-9223372036854775808"},
      {"ReadByte", u"300", true, "44"},
      {"ReadByte", u"255", true, "255"},
      {"ReadByte", u"-1", true, "255"},
      {"ReadByte", u"4294967296", false, "7"},
      {"ReadString", u"any <text>", true, "any <text>"},
      {"ReadString", u"", true, ""},
      {"ReadWideString", u"Текст", true, "Текст"_ansi},
      {"ReadFloat", u"1.5", true, "1.5"},
      {"ReadFloat", u"-2e3", true, "-2000"},
      {"ReadFloat", u"1,5", false, "-1"},
      {"ReadFloat", u" 1.5", false, "-1"},
      {"ReadDateTime", u"31.12.1899", true, "1"},
      {"ReadDateTime", u"31.12.1899 12:00:00", true, "1.5"},
      {"ReadDateTime", u"1.5", false, "-1"},
      {"ReadDateTime", u"", false, "-1"},
  };
  // Reading the table: "$1F", "0x1F" and "X1f" are all hex 31; leading blanks pass but a trailing
  // one fails; ReadByte keeps only the low byte (300 - 256 = 44) and fails on 4294967296; ReadBool
  // returns true for any text; "31.12.1899" is day 1 and noon adds 0.5.
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.Accessor) + " of \"" + Utf8(test.Text) + "\"");
    TVornXmlNode1 node(nullptr);
    // The child holds the text the accessor reads.
    node.AddChild(u"X")->AssignText(test.Text);
    std::string shown;
    EXPECT_EQ(Readers().at(test.Accessor)(node, shown), test.Result);
    // Cyrillic expectations are compared as wide text.
    EXPECT_EQ(Utf8ToWide(shown), AnsiToWide(test.Value));
  }
}

// Child "x" does not match "X", so every reader must return false and leave its variable exactly
// as on a node that has no children at all.
TEST(XmlAccessors, MissingChildLeavesTheVariable) {
  for (const auto& [name, read] : Readers()) {
    SCOPED_TRACE(name);
    TVornXmlNode1 node(nullptr);
    // The variable on the empty node is the sentinel, so equal shown texts mean the read left it
    // alone.
    node.AddChild(u"x")->AssignText(u"1");  // names compare with letter case
    std::string shown, untouched;
    EXPECT_FALSE(read(node, shown));
    TVornXmlNode1 empty(nullptr);
    read(empty, untouched);
    EXPECT_EQ(shown, untouched);
  }
}

// Each write must create one child X holding the text form shown; floats keep 15 significant
// digits, so 1/3 gives fifteen threes, the tie .125 gives .13 and -0.0 gives "0".
TEST(XmlAccessors, WritesAndTheirTextForms) {
  TFormatSettingsGuard settings;
  static const struct {
    const char* What;
    std::function<bool(TVornXmlNode1&)> Write;
    const char16_t* Text;
  } cases[] = {
      {"WriteBool true", [](TVornXmlNode1& n) { return n.WriteBool(u"X", true); }, u"True"},
      {"WriteBool false", [](TVornXmlNode1& n) { return n.WriteBool(u"X", false); }, u"False"},
      {"WriteInteger", [](TVornXmlNode1& n) { return n.WriteInteger(u"X", -5); }, u"-5"},
      {"WriteLongInt", [](TVornXmlNode1& n) { return n.WriteLongInt(u"X", INT32_MIN); }, u"-2147483648"},
      {"WriteInt64", [](TVornXmlNode1& n) { return n.WriteInt64(u"X", 1LL << 40); }, u"1099511627776"},
      {"WriteLargeInt", [](TVornXmlNode1& n) { return n.WriteLargeInt(u"X", INT64_MIN); }, u"-9223372036854775808"},
      {"WriteByte", [](TVornXmlNode1& n) { return n.WriteByte(u"X", 200); }, u"200"},
      {"WriteFloat", [](TVornXmlNode1& n) { return n.WriteFloat(u"X", 1.5); }, u"1.5"},
      {"WriteFloat third", [](TVornXmlNode1& n) { return n.WriteFloat(u"X", 1.0 / 3); }, u"0.333333333333333"},
      {"WriteFloat large", [](TVornXmlNode1& n) { return n.WriteFloat(u"X", 1e20); }, u"1E20"},
      {"WriteFloat exact tie", [](TVornXmlNode1& n) { return n.WriteFloat(u"X", 1234567890123.125); },
       u"1234567890123.13"},
      {"WriteFloat negative zero", [](TVornXmlNode1& n) { return n.WriteFloat(u"X", -0.0); }, u"0"},
      {"WriteDateTime", [](TVornXmlNode1& n) { return n.WriteDateTime(u"X", 1.5); }, u"1.5"},
      {"WriteString", [](TVornXmlNode1& n) { return n.WriteString(u"X", u"a<b"); }, u"a<b"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.What);
    TVornXmlNode1 node(nullptr);
    // The write adds the child itself, so the node starts empty.
    EXPECT_TRUE(test.Write(node));
    ASSERT_EQ(node.ChildCount(), 1);
    EXPECT_EQ(Utf8(node.Children.GetItem(0)->Text()), Utf8(test.Text));
    // A second write replaces the text of the same child.
    EXPECT_TRUE(node.WriteString(u"X", u"again"));
    EXPECT_EQ(node.ChildCount(), 1);
  }
}

// Integers round-trip through their text, including an int64 beyond the int32 range.
TEST(XmlAccessors, WriteThenReadBack) {
  TFormatSettingsGuard settings;
  TVornXmlNode1 node(nullptr);
  EXPECT_TRUE(node.WriteInteger(u"Left", -5));
  int32_t left = 0;
  EXPECT_TRUE(node.ReadInteger(u"Left", left));
  EXPECT_EQ(left, -5);

  EXPECT_TRUE(node.WriteInt64(u"Id", 5000000000LL));
  int64_t id = 0;
  EXPECT_TRUE(node.ReadInt64(u"Id", id));
  EXPECT_EQ(id, 5000000000LL);

  // The number written for a date-time is not read as a date.
  EXPECT_TRUE(node.WriteDateTime(u"When", 46372.25));
  // WriteDateTime writes the number 46372.25 as a plain number, which ReadDateTime does not parse
  // as a date, so it fails and keeps -1.
  TDateTime when = -1;
  EXPECT_FALSE(node.ReadDateTime(u"When", when));
  EXPECT_EQ(when, -1);
}

// With ',' as the separator WriteFloat writes "1,5", and ReadFloat fails on that text.
TEST(XmlAccessors, FloatFollowsTheDecimalSeparator) {
  TFormatSettingsGuard settings;
  FormatSettings().DecimalSeparator = ',';
  TVornXmlNode1 node(nullptr);
  EXPECT_TRUE(node.WriteFloat(u"F", 1.5));
  EXPECT_EQ(Utf8(node.FindChild(u"F")->Text()), "1,5");
  double value = -1;
  EXPECT_FALSE(node.ReadFloat(u"F", value));
}

// An empty name: WriteString returns false, WriteInteger and WriteBool throw EInvalidOperation,
// ReadInteger returns false and keeps 3; none of them adds a child.
TEST(XmlAccessors, EmptyNames) {
  TVornXmlNode1 node(nullptr);
  EXPECT_FALSE(node.WriteString(u"", u"x"));
  EXPECT_THROW(node.WriteInteger(u"", 1), EInvalidOperation);
  EXPECT_THROW(node.WriteBool(u"", true), EInvalidOperation);
  int32_t value = 3;
  EXPECT_FALSE(node.ReadInteger(u"", value));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(node.ChildCount(), 0);
}

// With two children named A, both reading and writing use the first; the second keeps "2".
TEST(XmlAccessors, DuplicateNamesUseTheFirst) {
  TVornXmlNode1 node(nullptr);
  node.AddChild(u"A")->AssignText(u"1");
  node.AddChild(u"A")->AssignText(u"2");
  int32_t value = 0;
  EXPECT_TRUE(node.ReadInteger(u"A", value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(node.WriteInteger(u"A", 9));
  EXPECT_EQ(Utf8(node.Children.GetItem(0)->Text()), "9");
  EXPECT_EQ(Utf8(node.Children.GetItem(1)->Text()), "2");
  EXPECT_EQ(node.FindChild(u"A"), node.Children.GetItem(0));
}

// GetChild creates a missing child and returns the same one on the next call; neither GetChild nor
// FindChild accepts an empty name; HasChild compares with letter case.
TEST(XmlTree, ChildOperations) {
  TVornXmlDocument1 document(WideString(), nullptr);
  TVornXmlNode1& root = *document.Root;
  EXPECT_EQ(root.GetChild(u""), nullptr);
  EXPECT_EQ(root.FindChild(u""), nullptr);
  TVornXmlNode1* a = root.GetChild(u"A");
  EXPECT_EQ(root.GetChild(u"A"), a);
  EXPECT_TRUE(root.HasChild(u"A"));
  EXPECT_FALSE(root.HasChild(u"a"));
  // AddChild does accept an empty name, so the root now holds two children.
  TVornXmlNode1* nameless = root.AddChild(u"");
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(a->Document, &document);
  EXPECT_EQ(nameless->Document, &document);
  // Children created under a child take the document too, whatever their depth.
  EXPECT_EQ(a->GetChild(u"Deeper")->Document, &document);
  // Indices past the end or below zero give nullptr.
  EXPECT_EQ(root.Children.GetItem(2), nullptr);
  EXPECT_EQ(root.Children.GetItem(-1), nullptr);
}

// Children.Add sets the document of the node it takes; a node without a document gives its
// children none.
TEST(XmlTree, AddedNodeTakesTheOwnersDocument) {
  TVornXmlDocument1 document(WideString(), nullptr);
  auto node = std::make_unique<TVornXmlNode1>(nullptr);
  TVornXmlNode1* added = node.get();
  document.Root->Children.Add(std::move(node));
  EXPECT_EQ(added->Document, &document);

  TVornXmlNode1 loose(nullptr);
  EXPECT_EQ(loose.AddChild(u"C")->Document, nullptr);
}

// Clear drops attributes and children, but the name and text stay.
TEST(XmlTree, ClearKeepsNameAndText) {
  TVornXmlNode1 node(nullptr);
  node.SetName(u"N");
  node.AssignText(u"T");
  node.SetAttribute(u"a", u"1");
  node.AddChild(u"C")->AddChild(u"D");
  node.Clear();
  EXPECT_EQ(Utf8(node.Name()), "N");
  EXPECT_EQ(Utf8(node.Text()), "T");
  EXPECT_TRUE(node.Attributes().empty());
  EXPECT_EQ(node.ChildCount(), 0);
}

// Remove hands ownership back as a unique_ptr and keeps the order of the rest; removing the same
// pointer again gives nullptr.
TEST(XmlTree, RemoveMiddleChild) {
  TVornXmlNode1 node(nullptr);
  node.AddChild(u"A");
  TVornXmlNode1* b = node.AddChild(u"B");
  node.AddChild(u"C");
  std::unique_ptr<TVornXmlNode1> removed = node.Children.Remove(b);
  ASSERT_EQ(removed.get(), b);
  EXPECT_EQ(Utf8(removed->Name()), "B");
  ASSERT_EQ(node.ChildCount(), 2);
  EXPECT_EQ(Utf8(node.Children.GetItem(0)->Name()), "A");
  EXPECT_EQ(Utf8(node.Children.GetItem(1)->Name()), "C");
  EXPECT_EQ(node.Children.Remove(b), nullptr);
}

// SetAttribute keeps "A" and "a" apart and ignores an empty name, so three attributes remain.
TEST(XmlTree, Attributes) {
  TVornXmlNode1 node(nullptr);
  node.SetAttribute(u"A", u"upper");
  node.SetAttribute(u"a", u"lower");
  node.SetAttribute(u"", u"ignored");
  node.SetAttribute(u"Имя", u"first");
  ASSERT_EQ(node.Attributes().size(), 3u);
  WideString value;
  // GetAttribute ignores letter case and finds "A" first, giving "upper".
  EXPECT_EQ(node.GetAttribute(u"a", &value), S_OK);
  EXPECT_EQ(Utf8(value), "upper");
  // With true, FindAttribute compares exactly; with false it ignores case, Cyrillic letters
  // included; a miss gives empty text.
  EXPECT_EQ(Utf8(node.FindAttribute(u"a", true)), "lower");
  EXPECT_EQ(Utf8(node.FindAttribute(u"ИМЯ", false)), "first");
  EXPECT_EQ(Utf8(node.FindAttribute(u"ИМЯ", true)), "");
  EXPECT_EQ(Utf8(node.FindAttribute(u"missing", false)), "");
}

// Obtains the node's interface through QueryInterface on its IUnknown rather than by a direct
// cast.
TEST(XmlInterface, NodeOperations) {
  TVornXmlNode1 node(nullptr);
  TComPtr<IVornXmlNode> intf = TComPtr<IUnknown>(static_cast<IVornXmlNode*>(&node)).Query<IVornXmlNode>(IID_IVornXmlNode);
  ASSERT_TRUE(intf);
  EXPECT_EQ(intf->SetNodeName(u"N"), S_OK);
  EXPECT_EQ(intf->SetText(u"t"), S_OK);
  EXPECT_EQ(intf->SetAttribute(u"a", u"1"), S_OK);
  int32_t count = -1;
  EXPECT_EQ(intf->GetAttributeCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  WideString text;
  EXPECT_EQ(intf->GetAttributeName(0, &text), S_OK);
  EXPECT_EQ(Utf8(text), "a");
  // Index 1 is past the only attribute: S_OK with empty text.
  EXPECT_EQ(intf->GetAttributeValue(1, &text), S_OK);
  EXPECT_EQ(Utf8(text), "");
  EXPECT_EQ(intf->GetXml(&text), S_OK);
  EXPECT_EQ(Utf8(text), "<N a=\"1\">t</N>");
  // A null out-pointer gives E_POINTER.
  EXPECT_EQ(intf->GetAttributeCount(nullptr), E_POINTER);

  WordBool found = WordFalse;
  // The interface reads and writes report through the found flag; 300 read back as a byte gives
  // 300 - 256 = 44.
  EXPECT_EQ(intf->WriteInteger(u"Left", 300, &found), S_OK);
  EXPECT_EQ(found, WordTrue);
  uint8_t byte = 0;
  EXPECT_EQ(intf->ReadByte(u"Left", &byte, &found), S_OK);
  EXPECT_EQ(byte, 44);
  int32_t untouched = 5;
  // A missing child gives S_OK with found false and leaves the variable as it was.
  EXPECT_EQ(intf->ReadInteger(u"Missing", &untouched, &found), S_OK);
  EXPECT_EQ(found, WordFalse);
  EXPECT_EQ(untouched, 5);
  // An empty name gives E_INVALIDARG from WriteInteger, but S_OK with found false from
  // WriteString.
  EXPECT_EQ(intf->WriteInteger(u"", 1, &found), E_INVALIDARG);
  EXPECT_EQ(intf->WriteString(u"", u"x", &found), S_OK);
  EXPECT_EQ(found, WordFalse);
  EXPECT_EQ(intf->SetChildXml(u"Sub", u"<Sub><In>1</In></Sub>", &found), S_OK);
  EXPECT_EQ(found, WordTrue);
  // Text without its ">" gives found false yet still leaves an empty child Sub2, written as "<Sub2
  // />".
  EXPECT_EQ(intf->SetChildXml(u"Sub2", u"<Sub2", &found), S_OK);
  EXPECT_EQ(found, WordFalse);
  EXPECT_EQ(Utf8(node.GetChildrenXml()), "<Left>300</Left><Sub><In>1</In></Sub><Sub2 />");
}

// The SetAs and GetAs methods use the node's own text with the same text forms as the child
// accessors.
TEST(XmlInterface, OwnTextForms) {
  TFormatSettingsGuard settings;
  TVornXmlNode1 node(nullptr);
  WordBool found = WordFalse;
  EXPECT_EQ(node.SetAsBool(WordTrue, &found), S_OK);
  EXPECT_EQ(found, WordTrue);
  EXPECT_EQ(Utf8(node.Text()), "True");
  WordBool flag = WordFalse;
  EXPECT_EQ(node.GetAsBool(&flag, &found), S_OK);
  EXPECT_EQ(flag, WordTrue);

  node.SetAsByte(255, &found);
  int64_t large = 0;
  EXPECT_EQ(node.GetAsLargeInt(&large, &found), S_OK);
  EXPECT_EQ(large, 255);
  node.SetAsFloat(2.5, &found);
  EXPECT_EQ(Utf8(node.Text()), "2.5");
  // "2.5" is no integer: S_OK with found false, and the variable keeps 9.
  int32_t integer = 9;
  EXPECT_EQ(node.GetAsInteger(&integer, &found), S_OK);
  EXPECT_EQ(found, WordFalse);
  EXPECT_EQ(integer, 9);
  // "$1F" read as a byte is 31, as for the child accessors.
  node.SetAsString(u"$1F", &found);
  uint8_t byte = 0;
  node.GetAsByte(&byte, &found);
  EXPECT_EQ(byte, 31);
  node.SetAsLargeInt(-7, &found);
  node.SetAsInteger(12, &found);
  EXPECT_EQ(Utf8(node.Text()), "12");
  // A date in the text reads as day 1.
  node.SetAsString(u"31.12.1899", &found);
  TDateTime date = 0;
  EXPECT_EQ(node.GetAsDateTime(&date, &found), S_OK);
  EXPECT_EQ(found, WordTrue);
  EXPECT_EQ(date, 1.0);
}

// Item past the end gives S_OK and a null node rather than an error.
TEST(XmlInterface, ChildList) {
  TVornXmlNode1 node(nullptr);
  node.AddChild(u"A");
  node.AddChild(u"B")->AssignText(u"kept");
  node.AddChild(u"C");
  TComPtr<IVornXmlNodes> list;
  ASSERT_EQ(node.GetChildNodes(list.Receive()), S_OK);
  int32_t count = 0;
  EXPECT_EQ(list->Count(&count), S_OK);
  EXPECT_EQ(count, 3);
  TComPtr<IVornXmlNode> outside;
  EXPECT_EQ(list->Item(3, outside.Receive()), S_OK);
  EXPECT_FALSE(outside);

  TComPtr<IVornXmlNode> b;
  ASSERT_EQ(list->Item(1, b.Receive()), S_OK);
  WordBool removed = WordFalse;
  // Removing through the list takes the node out of the tree; the count drops to 2.
  EXPECT_EQ(list->Remove(b.Get(), &removed), S_OK);
  EXPECT_EQ(removed, WordTrue);
  EXPECT_EQ(node.ChildCount(), 2);
  // The removed node lives on while referenced (and is freed with the last
  // reference: the sanitizer build checks that).
  WideString text;
  EXPECT_EQ(b->GetText(&text), S_OK);
  EXPECT_EQ(Utf8(text), "kept");
  // The node is no longer in the list, so a second Remove reports false.
  EXPECT_EQ(list->Remove(b.Get(), &removed), S_OK);
  EXPECT_EQ(removed, WordFalse);
}

// Takes A out through the interface while holding references to A and its child B, then checks
// that neither still logs to the document.
TEST(XmlInterface, RemovedNodeLeavesItsDocument) {
  auto document = std::make_unique<TRecordingXmlDocument>();
  document->Root->AddChild(u"A")->AddChild(u"B");
  TComPtr<IVornXmlNodes> list;
  ASSERT_EQ(document->Root->GetChildNodes(list.Receive()), S_OK);
  TComPtr<IVornXmlNode> removed;
  ASSERT_EQ(list->Item(0, removed.Receive()), S_OK);
  TComPtr<IVornXmlNodes> below;
  ASSERT_EQ(removed->GetChildNodes(below.Receive()), S_OK);
  TComPtr<IVornXmlNode> grandchild;
  ASSERT_EQ(below->Item(0, grandchild.Receive()), S_OK);
  WordBool taken = WordFalse;
  ASSERT_EQ(list->Remove(removed.Get(), &taken), S_OK);
  ASSERT_EQ(taken, WordTrue);
  list.Reset();
  // A tag without its ">" is reported to the node's document, if any.
  EXPECT_EQ(removed->SetXml(u"<A"), S_OK);
  EXPECT_EQ(grandchild->SetXml(u"<B"), S_OK);
  EXPECT_TRUE(document->Log.Messages.empty());
  // With the document gone, the sanitizer build sees any look at it.
  document.reset();
  // After the document is destroyed the removed subtree still parses.
  EXPECT_EQ(removed->SetXml(u"<A"), S_OK);
  EXPECT_EQ(grandchild->SetXml(u"<B"), S_OK);
}

// Texts read from a text are views into the document's copy of it: a
// subtree taken out must keep its own (the sanitizer build sees any view
// left behind), and a subtree brought in from elsewhere brings its texts.
TEST(XmlTree, SubtreesMovedBetweenTreesKeepTheirTexts) {
  // A carries an attribute, a child with text, a self-closing child with two attributes and a text
  // decoded from "&lt;"; it is taken out directly, and D through the interface.
  constexpr std::u16string_view Text = u"<Config><A k=\"v\"><B>b</B><C x=\"1\" y=\"2\"/>a&lt;</A><D>d</D></Config>";
  // The dump A must still give after the document is gone, with "a&lt;" decoded to "a<".
  const std::string kept = "[A] {k=v} text=\"a<\"\n  [B] text=\"b\"\n  [C] {x=1} {y=2} text=\"\"\n";
  auto document = std::make_unique<TVornXmlDocument1>(WideString(), nullptr);
  ASSERT_TRUE(document->LoadXml(Text));
  std::unique_ptr<TVornXmlNode1> taken = document->Root->Children.Remove(document->Root->FindChild(u"A"));
  ASSERT_TRUE(taken);
  TComPtr<IVornXmlNodes> list;
  ASSERT_EQ(document->Root->GetChildNodes(list.Receive()), S_OK);
  TComPtr<IVornXmlNode> d;
  ASSERT_EQ(list->Item(0, d.Receive()), S_OK);
  WordBool removed = WordFalse;
  ASSERT_EQ(list->Remove(d.Get(), &removed), S_OK);
  list.Reset();
  // Destroys the document while the taken subtree and D are still alive.
  document.reset();
  EXPECT_EQ(XmlReference::Dump(*taken), kept);
  WideString text;
  EXPECT_EQ(d->GetText(&text), S_OK);
  EXPECT_EQ(Utf8(text), "d");

  // Brought into another tree: the node's own memory goes, its texts stay.
  TVornXmlDocument1 other(WideString(), nullptr);
  // A moves into the other tree, and then a freshly parsed E is added beside it.
  other.Root->Children.Add(std::move(taken));
  taken = std::make_unique<TVornXmlNode1>(nullptr);
  ASSERT_TRUE(taken->ParseElement(u"<E e=\"5\"><F>f</F></E>"));
  other.Root->Children.Add(std::move(taken));
  // B inside the moved subtree can still be rewritten.
  other.Root->GetChild(u"A")->WriteString(u"B", u"changed");
  // GetXml writes self-closing tags with a space before "/>".
  EXPECT_EQ(Utf8(other.Root->GetXml()),
            "<Config><A k=\"v\"><B>changed</B><C x=\"1\" y=\"2\" /></A><E e=\"5\"><F>f</F></E></Config>");
  EXPECT_EQ(other.Root->GetChild(u"E")->Document, &other);
}

// Texts that came from the loaded text are rewritten with shorter, longer, empty and Cyrillic
// values; each must read back exactly.
TEST(XmlTree, TextsReadFromAFileCanBeRewritten) {
  TVornXmlDocument1 document(WideString(), nullptr);
  ASSERT_TRUE(document.LoadXml(u"<Config><Left>12</Left><Caption>Окно</Caption></Config>"));
  TVornXmlNode1& root = *document.Root;
  // Shorter, longer, empty and from the node's own text.
  const struct {
    const char16_t* Name;
    const char16_t* Value;
  } writes[] = {{u"Left", u"1"}, {u"Left", u"123456789012345678901234567890"}, {u"Caption", u""},
                {u"Caption", u"Окно настройки"}, {u"Left", u"-5"}};
  for (const auto& write : writes) {
    SCOPED_TRACE(Utf8(write.Name));
    root.WriteString(write.Name, write.Value);
    EXPECT_EQ(root.FindChild(write.Name)->Text(), write.Value);
  }
  TVornXmlNode1& caption = *root.FindChild(u"Caption");
  // "Окно настройки" without its first five characters (four letters and a space) gives
  // "настройки"; the new text is made from the node's own text.
  caption.AssignText(caption.Text().substr(5));
  EXPECT_EQ(caption.Text(), u"настройки");
  // The new name is made from the node's current name: the first three characters of "Config" give
  // "Con".
  root.SetName(root.Name().substr(0, 3));
  EXPECT_EQ(root.GetXml(), u"<Con><Left>-5</Left><Caption>настройки</Caption></Con>");
}

// QueryInterface returns the document's own IVornXmlDocument pointer.
TEST(XmlInterface, DocumentIdentity) {
  TVornXmlDocument1 document(WideString(), nullptr);
  void* answer = nullptr;
  EXPECT_EQ(document.QueryInterface(IID_IVornXmlDocument, &answer), S_OK);
  EXPECT_EQ(answer, static_cast<IVornXmlDocument*>(&document));
  // A successful QueryInterface adds a reference, which Release gives back.
  document.Release();
  // The document does not answer for the node interface.
  EXPECT_EQ(document.QueryInterface(IID_IVornXmlNode, &answer), E_NOINTERFACE);
}

// A document without a log hook returns false from AddToLog, and so does its root.
TEST(XmlDocument, AddToLog) {
  TVornXmlDocument1 silent(WideString(), nullptr);
  EXPECT_FALSE(silent.AddToLog(lgGeneral, ltInformation, "x", {}));
  EXPECT_FALSE(silent.Root->AddToLog(lgGeneral, ltInformation, "x", {}));
  TRecordingXmlDocument heard;
  // A child passes the message to its document's hook, which formats "v=%d" with 5 into "v=5";
  // AddToLog returns true.
  EXPECT_TRUE(heard.Root->GetChild(u"A")->AddToLog(lgSetup, ltWarning, "v=%d", {5}));
  EXPECT_EQ(heard.Log.Messages, (std::vector<TLoggedMessage>{{lgSetup, ltWarning, u"v=5"}}));
}

}  // namespace
