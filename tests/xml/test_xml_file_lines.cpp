// How a file's lines become the text that is read: indents and blank lines
// of every length around the blocks the lines are taken in.
#include <gtest/gtest.h>

#include <string>

#include "XmlTestSupport.h"

namespace {

TEST(XmlFileLines, IndentsAndBlankLinesOfAnyLengthGo) {
  const TTempFolder folder;
  const WideString name = folder.WideFile("indents.config");
  for (size_t spaces = 0; spaces <= 40; ++spaces) {
    SCOPED_TRACE(spaces);
    const std::string indent(spaces, ' ');
    // A blank line of spaces only, then a value on an indented line of its
    // own, then one that ends in spaces, and the last line without an end.
    WriteBytes(name, "<Config>\r\n" + indent + "\r\n" + indent + "<Left>\r\n" + indent + "191" + indent + "\r\n" +
                         indent + "</Left>" + indent + "\r\n" + indent + "<Text>" + "Окно"_ansi + indent + "\n" + indent +
                         "x</Text>\r\n" + indent + "</Config>" + indent);
    TRecordingXmlDocument document(name);
    ASSERT_TRUE(document.LoadResult);
    int32_t left = 0;
    EXPECT_TRUE(document.Root->ReadInteger(u"Left", left));
    EXPECT_EQ(left, 191);
    WideString text;
    EXPECT_TRUE(document.Root->ReadString(u"Text", text));
    EXPECT_TRUE(text == u"Окноx") << WideToUtf8(text);
    EXPECT_EQ(document.Log.Messages.size(), 1u);  // only the loading message
  }
}

}  // namespace
