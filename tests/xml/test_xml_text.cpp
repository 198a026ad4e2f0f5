// The text utilities: trimming, character references, tag splitting.
#include <gtest/gtest.h>

#include "XmlReference.h"
#include "unXml.h"

namespace {

std::string Utf8(std::u16string_view AText) { return WideToUtf8(AText); }

TEST(XmlText, TrimXmlText) {
  static const struct {
    const char16_t* Text;
    uint8_t Flags;
    const char16_t* Expected;
  } cases[] = {
      {u"", xtBoth, u""},
      {u"   ", xtBoth, u""},
      {u"  a b  ", xtBoth, u"a b"},
      {u"  a  ", xtLeft, u"a  "},
      {u"  a  ", xtRight, u"  a"},
      {u"\ta\t", xtBoth, u"\ta\t"},  // tabs are never touched
      {u"\r\na\r\n", 0, u"a"},         // CR LF goes whatever the flags
      {u" \r\n \r\n a \r\n ", xtBoth, u"a"},
      {u"\r\n\r\n", xtBoth, u""},
      {u"\n\ra\n\r", xtBoth, u"\n\ra\n\r"},
      {u"\r", xtBoth, u"\r"},
      {u"\r\n", xtLeft, u""},
      {u"a\r\n b", xtBoth, u"a\r\n b"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Utf8(test.Text));
    EXPECT_EQ(Utf8(TrimXmlText(test.Text, test.Flags)), Utf8(test.Expected));
    EXPECT_EQ(Utf8(XmlReference::Trim(test.Text, test.Flags)), Utf8(test.Expected));
  }
}

TEST(XmlText, DecodeAndEncode) {
  static const struct {
    const char16_t* Encoded;
    const char16_t* Decoded;
  } cases[] = {
      {u"a&lt;b&gt;c", u"a<b>c"},
      {u"&amp;&quot; & &l t;", u"&amp;&quot; & &l t;"},  // no other reference is known
      {u"&&lt;", u"&<"},
      {u"&lt;lt;", u"<lt;"},  // decoding is not repeated
      {u"&gt", u"&gt"},
      {u"", u""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Utf8(test.Encoded));
    EXPECT_EQ(Utf8(DecodeXmlText(test.Encoded)), Utf8(test.Decoded));
  }
  EXPECT_EQ(Utf8(EncodeXmlText(u"a<b>c & \"d\"")), "a&lt;b&gt;c & \"d\"");
  // "&" is not escaped, so a literal reference does not survive a round trip.
  EXPECT_EQ(Utf8(DecodeXmlText(EncodeXmlText(u"<&lt;>"))), "<<>");
}

TEST(XmlText, ParseTagText) {
  static const struct {
    const char16_t* Tag;
    const char* Name;
    const char* Attributes;  // name=value;...
  } cases[] = {
      {u"Config", "Config", ""},
      {u"A b=\"1\" c=\"x y\"", "A", "b=1;c=x y;"},
      {u"A a=1 b=5", "A", "a=1;b=5;"},                  // unquoted values end at a space
      {u"A b=5", "A", "b=5;"},                          // unquoted last value
      {u"A a=\"1\" a=\"2\" A=\"3\"", "A", "a=2;A=3;"},  // exact names replace
      {u"A  b=\"1\"", "A", " b=1;"},                    // a second space stays in the first name
      {u"A b =\"1\"", "A", "b =1;"},                    // the name keeps its spaces
      {u"A b=\"open", "A", "b=;"},                      // an unclosed quote gives an empty value
      {u"A b=\"x c=2", "A", "b=;x c=2;"},              // and reading goes on after its quote
      {u"A b=\"open c=\"2\"", "A", "b=open c=;"},
      {u"A b=", "A", "b=;"},
      {u"A =1 b=2", "A", "b=2;"},  // an empty name is ignored
      {u"A noequals", "A", ""},
      {u" A b=1", "", "A b=1;"},  // a leading space gives an empty name
      {u"A b=\"\"", "A", "b=;"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Utf8(test.Tag));
    for (int reader = 0; reader < 2; ++reader) {
      TAttributes attributes;
      const WideString name =
          reader == 0 ? ParseTagText(test.Tag, attributes) : XmlReference::ParseTagText(test.Tag, attributes);
      std::string text;
      for (const auto& attribute : attributes) text += Utf8(attribute.Name) + "=" + Utf8(attribute.Value) + ";";
      EXPECT_EQ(Utf8(name), test.Name) << "reader " << reader;
      EXPECT_EQ(text, test.Attributes) << "reader " << reader;
    }
  }
}

TEST(XmlText, ParseTagTextKeepsOtherAttributesAndOrder) {
  TAttributes attributes{{u"x", u"0"}, {u"b", u"old"}};
  EXPECT_EQ(Utf8(ParseTagText(u"N a=1 b=2", attributes)), "N");
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(Utf8(attributes[0].Name + u"=" + attributes[0].Value), "x=0");
  EXPECT_EQ(Utf8(attributes[1].Name + u"=" + attributes[1].Value), "b=2");
  EXPECT_EQ(Utf8(attributes[2].Name + u"=" + attributes[2].Value), "a=1");
}

TEST(XmlText, ManyAttributesInOneTagKeepFirstOrderAndLastValue) {
  WideString tag = u"N";
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 200; ++i) tag += u" a" + IntToWide(i) + u"=" + IntToWide(round * 1000 + i);
  TAttributes attributes{{u"a5", u"before"}};
  ParseTagText(tag, attributes);
  ASSERT_EQ(attributes.size(), 200u);
  EXPECT_EQ(Utf8(attributes[0].Name), "a5");
  EXPECT_EQ(Utf8(attributes[0].Value), "1005");
  EXPECT_EQ(Utf8(attributes[1].Name), "a0");
  EXPECT_EQ(Utf8(attributes[199].Value), "1199");
}

}  // namespace
