/*
 * Builds a directed graph of the frames that hold knowledge in a frame store and writes it as DOT.
 * TGraph collects nodes into FNodes, keyed by id, either from every frame (AddAll) or
 * breadth-first from one keyed frame (AddAround). Each node keeps its row, a shortened title and
 * its outgoing links, and the type frames met along the way are named into FTypeNames, which
 * starts from the BaseFreims catalogue. Write then emits one box per node and one edge per link,
 * with an ellipse for each link target that was not collected. WriteKnowledgeGraph picks the mode
 * and writes the result.
 */
#include "unKbGraph.h"

#include <map>
#include <set>
#include <vector>

#include "aiFreimContent.h"
#include "aiGlobals.h"
#include "aiValuesFreim.h"
#include "unExceptions.h"
#include "unFormat.h"
#include "unKbKnowledge.h"

namespace {

// Maximum label length in characters, counting the trailing ellipsis that Shortened adds.
constexpr size_t LabelLength = 40;
// Below it, frames without content are the base frames of the catalogue.
constexpr int64_t FirstOwnId = 1024;

struct TNode {
  TKbFrameRow Row;
  WideString Title;
  std::vector<int64_t> Links;
};

// A text on one line and not too long for a box.
WideString Shortened(std::u16string_view AText) {
  WideString text;
  // Control characters, newlines included, become spaces so a title stays on one line. A
  // 50-character title becomes its first 39 characters plus "…", 40 in all.
  for (char16_t c : AText) text.push_back(c < 0x20 ? u' ' : c);
  if (text.size() > LabelLength) text = text.substr(0, LabelLength - 1) + u"…";
  return text;
}

// DOT's quoted string.
std::string Quoted(std::u16string_view AText) {
  std::string quoted = "\"";
  // Escaping works on UTF-8 bytes. Multibyte Cyrillic bytes have the high bit set, so they never
  // match '"' or '\\'. A newline becomes DOT's \n, which is how Label's two lines reach the
  // drawing.
  for (char c : WideToUtf8(AText)) {
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// What a frame says it is: its name, its first text, or its class; "" for
// a frame without content.
WideString NameOf(const TKbFrameRow& ARow) {
  if (!ARow.Data) return u"";
  try {
    // Content that cannot be converted raises EConvertError, caught below, so one unreadable frame
    // gives an empty name instead of stopping the drawing.
    TComPtr<TAIFreim> freim = FreimFromContent(*ARow.Data);
    if (auto* values = dynamic_cast<TAIValuesFreim*>(freim.Get())) {
      if (!values->Name.empty()) return values->Name;
      // With no name, the second element of the first value pair serves as the name.
      if (!values->Values.empty()) return values->Values.front().second;
    }
    if (auto* named = dynamic_cast<TAIFreimNamed*>(freim.Get()); named && !named->Name.empty()) return named->Name;
    return AnsiToWide(freim->ClassName());
  } catch (const EConvertError&) {
    return u"";
  }
}

// What a frame is called: its key, else what it says it is.
WideString TitleOf(const TKbFrameRow& ARow) {
  // A frame with content and a non-empty key is titled by the key; otherwise NameOf decides.
  const WideString key = ARow.Data ? FreimContentKey(*ARow.Data) : WideString();
  return key.empty() ? NameOf(ARow) : key;
}

class TGraph {
 public:
  // FLinkType is the id of the link type frame, found through its key. It is used both to leave
  // link frames out and to follow links that point into a frame.
  explicit TGraph(TKbFrameRows& ARows) : FRows(ARows), FLinkType(FindKeyedId(ARows, TypeKey(LinkTypeName))) {
    for (const _Freim& entry : BaseFreims) FTypeNames[entry.Id] = AnsiToWide(entry.Descript);
  }

  void AddAll() {
    std::vector<TKbFrameRow> types;
    FRows.ForEachFrame([&](const TKbFrameRow& ARow) {
      // Type frames (Type 1) are rejected by Add, so they are kept aside and named only after the
      // whole pass.
      if (ARow.Type == 1) types.push_back(ARow);
      Add(ARow);
    });
    for (const TKbFrameRow& type : types) NameType(type);
  }

  void AddAround(std::u16string_view AKey, int ADepth) {
    const int64_t start = FindKeyedId(FRows, AKey);
    if (start == 0) throw EDatabaseError(Format("Фрейм с ключом \"%s\" не найден"_ansi, {WideString(AKey)}));
    std::set<int64_t> reached{start};
    std::vector<int64_t> wave{start};
    // This is a breadth-first walk. Depth 0 is the start frame, and frames at depth ADepth are
    // added but not expanded, so ADepth 2 reaches frames two links away. Frames are followed
    // through outgoing links and through incoming links of the link type. reached stops revisits,
    // and a frame that Add rejects ends the walk on that path.
    for (int depth = 0; depth <= ADepth && !wave.empty(); ++depth) {
      std::vector<int64_t> next;
      for (int64_t id : wave) {
        const std::optional<TKbFrameRow> row = FRows.Frame(id);
        // A missing id gives no row and is skipped. FNodes.at(id) below is safe only because Add
        // has just inserted id.
        if (!row || !Add(*row) || depth == ADepth) continue;
        for (int64_t target : FNodes.at(id).Links)
          if (reached.insert(target).second) next.push_back(target);
        for (const TKbFrameRow& source : FRows.LinkingTo(id, 0, FLinkType))
          if (reached.insert(source.Id).second) next.push_back(source.Id);
      }
      wave = std::move(next);
    }
    // Here only the types of collected nodes are looked up and named, unlike AddAll, which names
    // every type frame.
    for (auto& [id, node] : FNodes)
      if (const std::optional<TKbFrameRow> type = FRows.Frame(node.Row.Type)) NameType(*type);
  }

  void Write(std::ostream& AOut) const {
    AOut << "digraph knowledge {\n"
            "  node [shape=box, style=rounded, fontname=\"DejaVu Sans\"];\n";
    for (const auto& [id, node] : FNodes)
      AOut << "  " << NodeName(id) << " [label=" << Quoted(Label(node)) << "];\n";
    for (const auto& [id, node] : FNodes)
      for (int64_t target : node.Links) {
        // A target outside FNodes was either not reached in the area or rejected by Add. It is
        // drawn as an ellipse labelled by its id, emitted once for each edge to it.
        if (!FNodes.contains(target))
          AOut << "  " << NodeName(target) << " [label=" << Quoted(u"#" + IntToWide(target)) << ", shape=ellipse];\n";
        AOut << "  " << NodeName(id) << " -> " << NodeName(target) << ";\n";
      }
    AOut << "}\n";
  }

 private:
  // Adds a frame that holds knowledge; false for types, base frames and
  // link frames.
  bool Add(const TKbFrameRow& ARow) {
    // Base and type frames (Type 0 and 1) and link frames become no nodes.
    if (ARow.Type == 0 || ARow.Type == 1 || ARow.Type == FLinkType) return false;
    // Ids 1 to 1023 without content are the catalogue's base frames. Ids of 1024 and above, and
    // non-positive ids, are kept.
    if (ARow.Id > 0 && ARow.Id < FirstOwnId && !ARow.Data) return false;
    // Adding an id again replaces its node with the new row, title and links.
    FNodes[ARow.Id] = TNode{ARow, Shortened(TitleOf(ARow)), FRows.Links(ARow.Id, ARow.ConnectCount)};
    return true;
  }

  // A registered type is called by its name; the catalogue names the base
  // frames, which have no content.
  void NameType(const TKbFrameRow& AType) {
    // An empty name leaves the catalogue's description in place.
    const WideString name = NameOf(AType);
    if (!name.empty()) FTypeNames[AType.Id] = name;
  }

  WideString Label(const TNode& ANode) const {
    const auto type = FTypeNames.find(ANode.Row.Type);
    // An unnamed type falls back to its number. For example, type 7, title "Box" and id 1030 give
    // "Box\n7 #1030".
    const WideString typeName = type != FTypeNames.end() && !type->second.empty() ? type->second
                                                                                   : IntToWide(ANode.Row.Type);
    const WideString title = ANode.Title.empty() ? WideString() : ANode.Title + u"\n";
    return title + typeName + u" #" + IntToWide(ANode.Row.Id);
  }

  // "f1024", and "fm5" for -5.
  static std::string NodeName(int64_t AId) { return (AId < 0 ? "fm" : "f") + std::to_string(AId < 0 ? -AId : AId); }

  TKbFrameRows& FRows;
  const int64_t FLinkType;
  // std::map keeps nodes sorted by id, so the same store always gives the same DOT text.
  std::map<int64_t, TNode> FNodes;
  std::map<int64_t, WideString> FTypeNames;
};

}  // namespace

void WriteKnowledgeGraph(TKbFrameRows& ARows, const TGraphArea& AArea, std::ostream& AOut) {
  TGraph graph(ARows);
  // With a key the graph is only that neighbourhood; without one it is every frame.
  if (AArea.AroundKey)
    graph.AddAround(*AArea.AroundKey, AArea.Depth);
  else
    graph.AddAll();
  graph.Write(AOut);
}
