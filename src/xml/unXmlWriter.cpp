// The writer: the indented form used for files and the compact form used
// for messages. Trees are walked with a stack of their own, not by
// recursion.
#include <span>
#include <vector>

#include "unXml.h"
#include "unXmlText.h"

namespace {

// Line break of the indented form; it also ends the document's declaration line.
constexpr std::u16string_view CrLf = u"\r\n";

void AppendAttributes(WideString& AOut, std::span<const TXmlAttribute> AAttributes) {
  for (const TXmlAttribute& attribute : AAttributes) {
    AOut.push_back(u' ');
    AOut.append(attribute.Name());
    AOut.append(u"=\"");
    AOut.append(attribute.Value());
    AOut.push_back(u'"');
  }
}

void AppendOpenTag(WideString& AOut, const TVornXmlNode1& ANode) {
  AOut.push_back(u'<');
  AOut.append(ANode.Name());
  AppendAttributes(AOut, ANode.Attributes());
  AOut.push_back(u'>');
}

void AppendEndTag(WideString& AOut, const TVornXmlNode1& ANode) {
  AOut.append(u"</");
  AOut.append(ANode.Name());
  AOut.push_back(u'>');
}

// How a tree is laid out: compact, or indented with a line per element.
struct TLayout {
  bool Indented = false;
  std::u16string_view Indent;
};

// Writes one tree in document order using FSteps as its own stack. Each node is pushed once to
// open it and, if it has children, once more to close it, so deep nesting never deepens the call
// stack.
class TTreeWriter {
 public:
  TTreeWriter(WideString& AOut, TLayout ALayout) : FOut(AOut), FLayout(ALayout) {}

  // FSteps is empty again on return, so one writer can take several trees in turn, as
  // GetChildrenXml does.
  void Write(const TVornXmlNode1& ANode) {
    FSteps.push_back({&ANode, 0, false});
    while (!FSteps.empty()) {
      const TStep step = FSteps.back();
      FSteps.pop_back();
      if (step.Closing)
        WriteClose(*step.Node, step.Depth);
      else
        WriteOpen(*step.Node, step.Depth);
    }
  }

 private:
  struct TStep {
    const TVornXmlNode1* Node;
    size_t Depth;
    bool Closing;
  };

  void WriteOpen(const TVornXmlNode1& ANode, size_t ADepth) {
    const TVornXmlCollection& children = ANode.Children;
    if (children.Count() > 0) {
      StartLine(ADepth);
      AppendOpenTag(FOut, ANode);
      EndLine();
      // This close step is pushed before the children, so it is popped only after every step of
      // their subtrees.
      FSteps.push_back({&ANode, ADepth, true});
      // Children are pushed last-first so that the first child is popped first: A, B, C are pushed
      // as C, B, A and written as A, B, C.
      for (auto it = children.end(); it != children.begin();) FSteps.push_back({*--it, ADepth + 1, false});
      return;
    }
    // A childless node without a name writes nothing, not even its indentation.
    if (ANode.Name().empty()) return;
    StartLine(ADepth);
    // Only the compact form closes an empty leaf as <Name ... />. The indented form always writes
    // an open tag and an end tag.
    if (!FLayout.Indented && ANode.Text().empty()) {
      FOut.push_back(u'<');
      FOut.append(ANode.Name());
      AppendAttributes(FOut, ANode.Attributes());
      FOut.append(u" />");
      return;
    }
    AppendOpenTag(FOut, ANode);
    AppendEncodedXmlText(FOut, ANode.Text());
    AppendEndTag(FOut, ANode);
    EndLine();
  }

  void WriteClose(const TVornXmlNode1& ANode, size_t ADepth) {
    StartLine(ADepth);
    AppendEndTag(FOut, ANode);
    EndLine();
  }

  // Indentation is the caller's prefix plus two spaces per level: a tab prefix at depth 2 gives
  // the tab and four spaces.
  void StartLine(size_t ADepth) {
    if (!FLayout.Indented) return;
    FOut.append(FLayout.Indent);
    FOut.append(2 * ADepth, u' ');
  }

  void EndLine() {
    if (FLayout.Indented) FOut.append(CrLf);
  }

  WideString& FOut;
  TLayout FLayout;
  std::vector<TStep> FSteps;
};

}  // namespace

WideString TVornXmlNode1::GetXml() const {
  WideString result;
  TTreeWriter(result, {}).Write(*this);
  return result;
}

WideString TVornXmlNode1::GetXmlIndented(std::u16string_view AIndent) const {
  WideString result;
  TTreeWriter(result, {true, AIndent}).Write(*this);
  return result;
}

WideString TVornXmlNode1::GetChildrenXml() const {
  WideString result;
  TTreeWriter writer(result, {});
  // The children are written back to back; the node's own tags and text are left out.
  for (const TVornXmlNode1* child : Children) writer.Write(*child);
  return result;
}

WideString TVornXmlDocument1::GetXml() const {
  WideString result;
  // The declaration line is written only when Version is set, and the encoding only inside it.
  // Without a Root, only that line or nothing comes out.
  if (!Version.empty()) {
    result.append(u"<? xml version=\"").append(Version).push_back(u'"');
    if (!Encoding.empty()) result.append(u" encoding=\"").append(Encoding).push_back(u'"');
    result.append(u" ?>").append(CrLf);
  }
  // Documents always use the indented form with an empty prefix, so the root starts at column
  // zero.
  if (Root) TTreeWriter(result, {true, u""}).Write(*Root);
  return result;
}
