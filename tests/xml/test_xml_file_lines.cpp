// How a file's lines become the text that is read: indents and blank lines
// of every length around the blocks the lines are taken in.
#include <gtest/gtest.h>

#include <string>

#include "XmlReference.h"
#include "XmlTestSupport.h"

namespace {

TEST(XmlFileLines, IndentsAndBlankLinesOfAnyLengthGo) {
  const TTempFolder folder;
  const WideString name = folder.WideFile("indents.config");
  const std::string expected =
      "[Config] text=\"\"\n  [Left] text=\"191\"\n  [Text] text=\"" + WideToUtf8(u"Окноx") + "\"\n";
  for (size_t spaces = 0; spaces <= 40; ++spaces) {
    SCOPED_TRACE(spaces);
    const std::string indent(spaces, ' ');
    // A blank line of spaces only, values on indented lines of their own and
    // lines that end in spaces (one of them in Windows-1251), and the last
    // line without an end.
    WriteBytes(name, "<Config>\r\n" + indent + "\r\n" + indent + "<Left>\r\n" + indent + "191" + indent + "\r\n" +
                         indent + "</Left>" + indent + "\r\n" + indent + "<Text>\xCE\xEA\xED\xEE" + indent + "\n" +
                         indent + "x</Text>\r\n" + indent + "</Config>" + indent);
    TRecordingXmlDocument document(name);
    ASSERT_TRUE(document.LoadResult);
    EXPECT_EQ(XmlReference::Dump(*document.Root), expected);
    EXPECT_EQ(document.Log.Messages.size(), 1u);  // only the loading message
  }
}

}  // namespace
