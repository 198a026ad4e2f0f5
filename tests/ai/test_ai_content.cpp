// The content a store keeps of a frame: any text comes back as it was, and
// the frame comes back as an object of its class.
#include <gtest/gtest.h>

#include <string>

#include "aiContentData.h"
#include "aiFreimContent.h"
#include "aiValuesFreim.h"
#include "unExceptions.h"

namespace {

// Texts the XML dialect alone would not carry, or only just.
struct TText {
  // Label shown in SCOPED_TRACE when a case fails.
  const char* Name;
  WideString Text;
};

// Each case stresses the escaping: markup, entity look-alikes, line breaks, spaces at both ends,
// characters outside one byte, lone surrogates, and all 32 control characters from 0 to 0x1F.
std::vector<TText> HardTexts() {
  WideString everyControl;
  for (char16_t c = 0; c < 0x20; ++c) everyControl.push_back(c);
  return {
      {"empty", u""},
      {"Russian and English", u"Кошка сидит на окне, the cat sits"},
      {"emoji and a letter outside Windows-1251", u"😺 ℃ Ω ǅ 𝄞 ẞ"},
      {"markup typed literally", u"<b>&lt;x&gt;</b> &amp; &#x41; &#65; &"},
      {"quotes", u"\"double\" 'single' «ёлочки» „лапки“"},
      {"line breaks and tabs", u"a\r\nb\nc\rd\te"},
      {"spaces and breaks at both ends", u"  \r\n x \r\n  "},
      {"only spaces", u"   "},
      {"SQL-looking", u"'); DROP TABLE \"Freims\"; --"},
      {"every control character", everyControl},
      {"lone surrogates", WideString(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00)},
      {"an escape's look-alikes", u"&#x;&#xZZ;&#x110000;&amp"},
      {"a closing tag", u"</Key></Values></TAIValuesFreim>"},
  };
}

TEST(FreimText, EscapingComesBackExactlyAndLeavesTheDialectNothingToChange) {
  for (const TText& c : HardTexts()) {
    SCOPED_TRACE(c.Name);
    const WideString escaped = EscapeFreimText(c.Text);
    EXPECT_EQ(UnescapeFreimText(escaped), c.Text);
    // Every control character, including tab, CR and LF, must be replaced, so that the escaped
    // text holds nothing below a space.
    for (char16_t ch : escaped) EXPECT_GE(ch, u' ');
    // Escaping must not produce &lt;, so the XML layer's own escaping is what handles a literal
    // '<'.
    EXPECT_EQ(escaped.find(u"&lt;"), WideString::npos);
    if (!escaped.empty()) {
      // A leading space must be escaped too; otherwise the XML layer could trim it away.
      EXPECT_NE(escaped.front(), u' ');
    }
  }
}

// Stores each hard text in every text field of a values frame and in the key, then checks that
// loading restores the class, the plain fields and exactly the two values.
TEST(FreimContent, EveryTextOfAValuesFrameRoundTrips) {
  WideString large;
  while (large.size() < 1024 * 1024) large += u"Мегабайт <текста> & 😺\r\n";
  // The large case repeats its line until the text is at least 1024 * 1024 UTF-16 units long.
  std::vector<TText> texts = HardTexts();
  texts.push_back({"1 MB", large});
  for (const TText& c : texts) {
    SCOPED_TRACE(c.Name);
    auto freim = TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{-7});
    freim->Type = 83;
    freim->DateTimeCreate = 46000.25;
    freim->Name = c.Text;
    freim->Title = c.Text + u"t";
    freim->SetValue(u"Text", c.Text);
    freim->SetValue(u"Other", u"o");
    const WideString key = u"c:ru:" + c.Text;
    const WideString content = FreimContent(*freim, key);

    EXPECT_EQ(FreimContentKey(content), key);
    TComPtr<TAIFreim> loaded = FreimFromContent(content);
    // The loaded object must be of the stored class; a plain TAIFreim would make this null and
    // stop the case.
    auto* values = dynamic_cast<TAIValuesFreim*>(loaded.Get());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->Id, -7);
    EXPECT_EQ(values->Type, 83);
    EXPECT_EQ(values->DateTimeCreate, 46000.25);
    EXPECT_TRUE(values->Name == c.Text);
    EXPECT_TRUE(values->Title == c.Text + u"t");
    ASSERT_EQ(values->Values.size(), 2u);
    EXPECT_TRUE(values->Value(u"Text") == c.Text);
    EXPECT_EQ(values->Value(u"Other"), u"o");
  }
}

// The content's outer element is the class name, and Id is its first child. Links must neither be
// written nor come back, and content made without a key yields an empty key.
TEST(FreimContent, TheElementNamesTheClassAndLinksStayOut) {
  const struct {
    const char* Name;
    TComPtr<TAIFreim> Freim;
    const char16_t* Start;
  } cases[] = {
      {"frame", TAIFreim::CreateShared<TAIFreim>(nullptr, int64_t{5}), u"<TAIFreim><Id>5</Id>"},
      {"named", TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{5}).Get(), u"<TAIFreimNamed><Id>5</Id>"},
      {"values", TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{5}).Get(), u"<TAIValuesFreim><Id>5</Id>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Freim->Connects = std::make_unique<TAI_Connects>();
    c.Freim->Connects->Add(77);
    const WideString content = FreimContent(*c.Freim);
    EXPECT_EQ(content.rfind(c.Start, 0), 0u) << WideToUtf8(content);
    // The link target 77 is chosen so that it appears nowhere else in the content, so finding it
    // would mean the links were written.
    EXPECT_EQ(content.find(u"77"), WideString::npos) << WideToUtf8(content);
    EXPECT_EQ(FreimContentKey(content), u"");
    TComPtr<TAIFreim> loaded = FreimFromContent(content);
    EXPECT_STREQ(loaded->ClassName(), c.Freim->ClassName());
    EXPECT_EQ(loaded->GetConnects(), nullptr);
  }
}

TEST(FreimContent, AnUnknownClassLoadsAsAFrameAndNoContentIsRefused) {
  // An element name that matches no known class falls back to TAIFreim, and the Id is still read
  // from it.
  TComPtr<TAIFreim> loaded = FreimFromContent(u"<TAIType><Id>9</Id><Type>1</Type><Name>x</Name></TAIType>");
  EXPECT_STREQ(loaded->ClassName(), "TAIFreim");
  EXPECT_EQ(loaded->Id, 9);
  // Both empty text and text that is not XML must throw EConvertError rather than return an empty
  // frame.
  EXPECT_THROW(FreimFromContent(u""), EConvertError);
  EXPECT_THROW(FreimFromContent(u"no xml"), EConvertError);
}

TEST(FreimContent, LengthCountsCharactersAsTheDatabasesDo) {
  EXPECT_EQ(FreimContentLength(u""), 0);
  // Code points are counted, not UTF-16 units: three Cyrillic letters and an emoji stored as a
  // surrogate pair give 4, not 5.
  EXPECT_EQ(FreimContentLength(u"кот😺"), 4);
}

// The data object works on the UTF-8 bytes of the content: 3 bytes for <A>, 6 for the three
// Cyrillic letters and 4 for </A>, 13 in all.
TEST(ContentData, HandsOutTheContentAsUtf8Bytes) {
  TComPtr<IAIData> data(new TAIContentData(u"<A>кот</A>"));
  TAIDataType type = dtNone;
  int64_t size = 0;
  ASSERT_EQ(data->GetDataType(&type), S_OK);
  EXPECT_EQ(type, dtXml);
  ASSERT_EQ(data->GetSize(&size), S_OK);
  EXPECT_EQ(size, 13);
  char buffer[32] = {};
  int32_t done = 0;
  // Reading from byte 3 with room for 32 bytes gives only the remaining 10 bytes, starting at the
  // first Cyrillic letter.
  ASSERT_EQ(data->ReadData(3, 32, buffer, &done), S_OK);
  EXPECT_EQ(std::string(buffer, done), WideToUtf8(u"кот</A>"));
  ASSERT_EQ(data->ReadData(20, 4, buffer, &done), S_OK);
  EXPECT_EQ(done, 0) << "nothing past the end";
  // A negative offset must fail, not read.
  EXPECT_NE(data->ReadData(-1, 4, buffer, &done), S_OK);
  // Writing 2 bytes at offset 16, past the 13-byte end, grows the size to 16 + 2 = 18.
  ASSERT_EQ(data->WriteData(16, 2, "!!", &done), S_OK);
  ASSERT_EQ(data->GetSize(&size), S_OK);
  EXPECT_EQ(size, 18);
  ASSERT_EQ(data->Clear(), S_OK);
  ASSERT_EQ(data->GetSize(&size), S_OK);
  EXPECT_EQ(size, 0);
}

}  // namespace
