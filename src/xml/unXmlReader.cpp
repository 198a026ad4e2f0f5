// The reader. The rules are those of a scanner that cuts the consumed front
// off its text again and again; here a cursor moves over the text instead,
// and no stretch of text is searched twice for the same thing, so a whole
// read is linear in the length of the text. Element content is read with a
// stack of its own rather than by recursion, so nesting depth is bounded by
// memory only.
#include <algorithm>
#include <iterator>
#include <vector>

#include "unXml.h"
#include "unXmlReader.h"
#include "unXmlStore.h"
#include "unXmlText.h"

namespace {

constexpr size_t npos = std::u16string_view::npos;

// The first occurrence of a pattern at or after a position, remembered: a
// cursor only moves forward, so an answer found earlier stays right until
// the cursor passes it.
class TRememberedFind {
 public:
  explicit TRememberedFind(std::u16string_view APattern) : FPattern(APattern) {}

  size_t From(std::u16string_view AText, size_t APos) {
    const bool known = FSearchedFrom != npos && APos >= FSearchedFrom && (FFound == npos || APos <= FFound);
    if (!known) {
      FSearchedFrom = APos;
      FFound = FPattern.size() == 1 ? FindXmlChar(AText, APos, FPattern[0]) : FindPair(AText, APos);
    }
    return FFound;
  }

 private:
  // A two-character pattern ("<?", "?>", CR LF) is found by the character
  // of it that is not a tag bracket, the rare one in these texts.
  size_t FindPair(std::u16string_view AText, size_t APos) const {
    const size_t key = FPattern[0] == u'<' || FPattern[0] == u'>' ? 1 : 0;
    for (size_t at = FindXmlChar(AText, APos + key, FPattern[key]); at != npos;
         at = FindXmlChar(AText, at + 1, FPattern[key])) {
      const size_t start = at - key;
      if (start + 1 < AText.size() && AText[start] == FPattern[0] && AText[start + 1] == FPattern[1]) return start;
    }
    return npos;
  }

  std::u16string_view FPattern;
  size_t FSearchedFrom = npos;
  size_t FFound = npos;
};

// The text being read and the position up to which it is consumed.
class TXmlCursor {
 public:
  explicit TXmlCursor(std::u16string_view AText) : FText(AText) {}

  size_t Pos() const noexcept { return FPos; }
  bool AtEnd() const noexcept { return FPos >= FText.size(); }
  size_t Size() const noexcept { return FText.size(); }
  std::u16string_view Text() const noexcept { return FText; }
  std::u16string_view Rest() const noexcept { return FText.substr(FPos); }
  // The text from the cursor up to (not including) AEnd.
  std::u16string_view Until(size_t AEnd) const noexcept { return FText.substr(FPos, AEnd - FPos); }
  char16_t At(size_t APos) const noexcept { return FText[APos]; }
  void MoveTo(size_t APos) noexcept { FPos = APos; }
  size_t Find(TRememberedFind& AFind) { return AFind.From(FText, FPos); }

 private:
  std::u16string_view FText;
  size_t FPos = 0;
};

// The line counter of the instruction loop. A step past an instruction adds
// a line unless the first CR LF after it comes at or after the next "<".
// That may take a search to the end of the text, and the counter is only
// shown in messages, so the searches wait until a message needs it.
class TLineCounter {
 public:
  explicit TLineCounter(const TXmlCursor& ACursor) : FCursor(ACursor) {}

  void Add() noexcept { ++FLine; }
  void AddUnlessCrLfFrom(size_t ALt) { FDeferred.push_back({FCursor.Pos(), ALt}); }

  int32_t Value() {
    for (const TDeferred& deferred : FDeferred) {
      const size_t crLf = FFindCrLf.From(FCursor.Text(), deferred.From);
      if (crLf == npos || crLf < deferred.Lt) ++FLine;
    }
    FDeferred.clear();
    return FLine;
  }

 private:
  struct TDeferred {
    size_t From;
    size_t Lt;
  };

  const TXmlCursor& FCursor;
  TRememberedFind FFindCrLf{u"\r\n"};
  std::vector<TDeferred> FDeferred;
  int32_t FLine = 0;
};

// One tag as found after a "<": its text and whether it closed with "/>".
struct TTag {
  std::u16string_view Text;
  bool SelfClosing = false;
};

// Reads up to the next ">" after a "<" already consumed; false when there is
// none (the cursor then stays after the "<").
bool ReadTag(TXmlCursor& ACursor, TRememberedFind& AFindGt, TTag& ATag) {
  const size_t gt = ACursor.Find(AFindGt);
  if (gt == npos) return false;
  ATag.SelfClosing = gt > ACursor.Pos() && ACursor.At(gt - 1) == u'/';
  ATag.Text = ACursor.Until(ATag.SelfClosing ? gt - 1 : gt);
  ACursor.MoveTo(gt + 1);
  return true;
}

// The text between two tags; AHasAmpersand when it may hold a reference.
void PlaceText(TXmlTextPlacer& APlacer, TXmlText& ATarget, std::u16string_view AText, bool AHasAmpersand) {
  if (AHasAmpersand)
    APlacer.PlaceDecoded(ATarget, AText);
  else if (!AText.empty() || !ATarget.View().empty())
    APlacer.Place(ATarget, AText);
}

void PlaceText(TXmlTextPlacer& APlacer, TXmlText& ATarget, std::u16string_view AText) {
  PlaceText(APlacer, ATarget, AText, FindXmlChar(AText, 0, u'&') != npos);
}

// Sets the name (replaced) and attributes (set or appended) from a tag text.
void PlaceTag(TXmlTextPlacer& APlacer, TVornXmlNode1& ANode, std::u16string_view ATagText, size_t ASpace) {
  if (ASpace == npos) return APlacer.Place(TXmlStore::Name(ANode), ATagText);
  TNodeAttributes attributes(ANode, APlacer);
  APlacer.Place(TXmlStore::Name(ANode), SplitTagText(ATagText, ASpace, attributes));
}

bool IsEndTagOf(std::u16string_view ATagText, std::u16string_view AName) {
  return ATagText.size() == AName.size() + 1 && ATagText.front() == u'/' && EqualXmlText(ATagText.substr(1), AName);
}

// The content of ANode and, through a stack of open elements, of all its
// descendants. Each open element ends at its end tag, at the end of the
// text (taking what is left as text, which stays unconsumed for the
// elements around it), or at a "<" without a ">".
//
// Each search starts after the place where the one before it ended, so the
// text is passed over once; where elements around would search again, the
// answer is remembered (FindLt, FindGt).
class TContentReader {
 public:
  TContentReader(TXmlCursor& ACursor, TXmlTextPlacer APlacer) : FCursor(ACursor), FPlacer(APlacer) {}
  TContentReader(const TContentReader&) = delete;
  TContentReader& operator=(const TContentReader&) = delete;
  // Children still waiting when reading failed half-way go with the reader.
  ~TContentReader() {
    for (TVornXmlNode1* node : FPending) delete node;
  }

  bool Read(TVornXmlNode1& ANode, std::u16string_view AEndName) {
    Open(ANode, AEndName);
    bool result = false;
    try {
      while (!FOpen.empty() && !FRefused) {
        const TOpenElement& element = FOpen.back();
        if (Step(*element.Node, element.EndName, result)) Close();
      }
    } catch (...) {
      CloseAll();
      throw;
    }
    CloseAll();
    return result && !FRefused;
  }

 private:
  // New children wait in FPending until their parent is done, so that each
  // list is allocated once at its final size. FirstPending is where the
  // element's own children start there.
  struct TOpenElement {
    TVornXmlNode1* Node;
    std::u16string_view EndName;
    size_t FirstPending;
  };

  void Open(TVornXmlNode1& ANode, std::u16string_view AEndName) {
    // An element whose content is empty from the start has none.
    if (FCursor.AtEnd()) FEmptyOpened = true;
    // Field by field: a whole element built aside and copied in stalls on
    // reading back what was just written.
    TOpenElement& element = FOpen.emplace_back();
    element.Node = &ANode;
    element.EndName = AEndName;
    element.FirstPending = FPending.size();
  }

  // Hands the innermost open element its waiting children and drops it.
  void Close() {
    Adopt(FOpen.back());
    FOpen.pop_back();
    FCompleteBelow = std::min(FCompleteBelow, FOpen.size());
  }

  void CloseAll() {
    while (!FOpen.empty()) Close();
  }

  void Adopt(TOpenElement& AElement) {
    if (AElement.FirstPending == FPending.size()) return;
    TXmlStore::AdoptChildren(FPlacer.Arena(), AElement.Node->Children, FPending.data() + AElement.FirstPending,
                             FPending.size() - AElement.FirstPending);
    FPending.resize(AElement.FirstPending);
  }

  // Whoever hears a message may look at the tree: it must be complete. The
  // elements left complete by the last message are skipped, or a message
  // from each of many nested elements would pass all the others each time.
  void LogError(TVornXmlNode1& ANode, const AnsiString& AMessage, const TVarRecs& AParams) {
    const size_t from = FCompleteBelow > 0 ? FCompleteBelow - 1 : 0;
    for (size_t i = FOpen.size(); i > from; --i) Adopt(FOpen[i - 1]);
    for (size_t i = from; i < FOpen.size(); ++i) FOpen[i].FirstPending = 0;
    FCompleteBelow = FOpen.size();
    ANode.AddToLog(lgGeneral, ltError, AMessage, AParams);
  }

  // The next ">" from APos, noting a space before it. After a "<" without
  // one, the elements around search again from further on: that there is
  // none is remembered.
  TXmlCharFound FindGt(size_t APos) {
    if (APos >= FNoGtFrom) return {npos, npos};
    const TXmlCharFound found = FindXmlCharNoting(FCursor.Text(), APos, u'>', u' ');
    if (found.At == npos) FNoGtFrom = APos;
    return found;
  }

  // The next "<" from APos, noting an "&" before it. The elements around an
  // unclosed one, and a leaf that turns out not to be one, read on from the
  // same place: the answer is kept for them.
  TXmlCharFound FindLt(size_t APos) {
    if (APos != FLtFrom) {
      FLtFrom = APos;
      FLt = FindXmlCharNoting(FCursor.Text(), APos, u'<', u'&');
    }
    return FLt;
  }

  // One round of the element's reading loop; true when the element is done,
  // with AResult its answer.
  bool Step(TVornXmlNode1& ANode, std::u16string_view AEndName, bool& AResult) {
    if (FEmptyOpened) {
      FEmptyOpened = false;
      AResult = false;
      return true;
    }
    const TXmlCharFound lt = FindLt(FCursor.Pos());
    if (lt.At == npos) {
      AResult = AppendRest(TXmlStore::Text(ANode));
      if (!AResult) {
        LogError(ANode, "Слишком много незакрытых элементов вокруг текста Length=%d"_ansi,
                 {static_cast<int64_t>(FCursor.Rest().size())});
        FRefused = true;
      }
      return true;
    }
    PlaceText(FPlacer, TXmlStore::Text(ANode), FCursor.Until(lt.At), lt.Noted != npos);
    FCursor.MoveTo(lt.At + 1);
    const TXmlCharFound gt = FindGt(lt.At + 1);
    if (gt.At == npos) {
      LogError(ANode, "Не найдена закрывающая символ \">\""_ansi, {});
      AResult = false;
      return true;
    }
    const bool selfClosing = gt.At > lt.At + 1 && FCursor.At(gt.At - 1) == u'/';
    const std::u16string_view tag = FCursor.Until(selfClosing ? gt.At - 1 : gt.At);
    FCursor.MoveTo(gt.At + 1);
    if (!selfClosing && IsEndTagOf(tag, AEndName)) {
      AResult = true;
      return true;
    }
    std::unique_ptr<TVornXmlNode1> node = TXmlStore::NewNode(FPlacer.Arena(), ANode.Document);
    FPending.push_back(node.get());
    TVornXmlNode1& child = *node.release();
    PlaceTag(FPlacer, child, tag, gt.Noted == npos ? npos : gt.Noted - (lt.At + 1));
    if (!selfClosing && !ReadLeaf(child)) Open(child, child.Name());
    return false;
  }

  // The common "<name>text</name>" read at once, with the same result as
  // opening the element and reading on: its text, then its end tag. False,
  // with nothing consumed, for anything else.
  bool ReadLeaf(TVornXmlNode1& AChild) {
    const size_t pos = FCursor.Pos();
    if (pos >= FCursor.Size()) return false;
    const TXmlCharFound lt = FindLt(pos);
    if (lt.At == npos) return false;
    // The end tag's ">" is the first after the "<" (a name holds none),
    // and a "/" before it would make the tag self-closing instead.
    const std::u16string_view name = AChild.Name();
    const size_t gt = lt.At + 2 + name.size();
    const std::u16string_view text = FCursor.Text();
    if (gt >= text.size() || text[gt] != u'>' || text[gt - 1] == u'/' || text[lt.At + 1] != u'/' ||
        !EqualXmlText(text.substr(lt.At + 2, name.size()), name))
      return false;
    PlaceText(FPlacer, TXmlStore::Text(AChild), FCursor.Until(lt.At), lt.Noted != npos);
    FCursor.MoveTo(gt + 1);
    return true;
  }

  // The unconsumed rest is the text of every element still open around it;
  // it is decoded once. Deeply nested unclosed elements would copy it once
  // per level (depth times length), so the copies are bounded: false when
  // they would exceed the bound.
  bool AppendRest(TXmlText& ATarget) {
    if (FRestPos != FCursor.Pos()) {
      FRestPos = FCursor.Pos();
      const std::u16string_view rest = FCursor.Rest();
      char16_t* held = FPlacer.Arena().Hold(rest.size());
      FRestDecoded = {held, DecodeXmlInto(rest, held)};
    }
    FRestCopied += FRestDecoded.size();
    if (FRestCopied > RestCopyBound()) return false;
    // The decoded rest stays as long as the arena: the elements share it.
    if (ATarget.View().empty())
      TXmlStore::Borrow(FPlacer.Arena(), ATarget, FRestDecoded);
    else
      TXmlStore::Append(FPlacer.Arena(), ATarget, FRestDecoded);
    return true;
  }

  size_t RestCopyBound() const { return (size_t{64} << 20) + 8 * FCursor.Size(); }

  TXmlCursor& FCursor;
  TXmlTextPlacer FPlacer;
  size_t FNoGtFrom = npos;
  size_t FLtFrom = npos;
  TXmlCharFound FLt{npos, npos};
  std::vector<TOpenElement> FOpen;
  // The open elements below this depth had no waiting children at the last
  // message; of them only the innermost can have had any since.
  size_t FCompleteBelow = 0;
  std::vector<TVornXmlNode1*> FPending;
  bool FEmptyOpened = false;
  size_t FRestPos = npos;
  std::u16string_view FRestDecoded;
  size_t FRestCopied = 0;
  bool FRefused = false;
};


// One element read into ANode; AText stays as long as APlacer's texts must.
bool ReadElement(TVornXmlNode1& ANode, std::u16string_view AText, TXmlTextPlacer APlacer) {
  TXmlText& text = TXmlStore::Text(ANode);
  TXmlCursor cursor(AText);
  TRememberedFind findLt(u"<");
  TRememberedFind findGt(u">");
  const size_t lt = cursor.Find(findLt);
  if (lt == npos) {
    PlaceText(APlacer, text, AText);
    return true;
  }
  PlaceText(APlacer, text, cursor.Until(lt));
  cursor.MoveTo(lt + 1);
  TTag tag;
  if (!ReadTag(cursor, findGt, tag)) {
    ANode.AddToLog(lgGeneral, ltError, "Не найден закрывающий символ \">\""_ansi, {});
    return false;
  }
  PlaceTag(APlacer, ANode, tag.Text, FindXmlChar(tag.Text, 0, u' '));
  if (tag.SelfClosing) return true;
  TXmlCursor content(TrimXmlView(cursor.Rest(), xtBoth));
  return TContentReader(content, APlacer).Read(ANode, ANode.Name());
}

}  // namespace

void TVornXmlNode1::SetTagText(std::u16string_view ATagText) {
  TXmlTextPlacer placer(TXmlStore::Arena(*this), false);
  PlaceTag(placer, *this, ATagText, FindXmlChar(ATagText, 0, u' '));
}

bool TVornXmlNode1::ParseElement(std::u16string_view AText) {
  return ReadElement(*this, AText, TXmlTextPlacer(TXmlStore::Arena(*this), false));
}

bool TVornXmlNode1::ParseContent(WideString& AText, std::u16string_view AParentName) {
  TXmlCursor cursor(AText);
  const bool result =
      TContentReader(cursor, TXmlTextPlacer(TXmlStore::Arena(*this), false)).Read(*this, AParentName);
  AText.erase(0, cursor.Pos());
  return result;
}

bool TVornXmlNode1::ParseContent(std::u16string_view AText, std::u16string_view AParentName) {
  TXmlCursor cursor(AText);
  return TContentReader(cursor, TXmlTextPlacer(TXmlStore::Arena(*this), false)).Read(*this, AParentName);
}

bool TVornXmlDocument1::LoadXml(std::u16string_view AText) {
  // The root's texts are views into a copy its arena keeps.
  char16_t* held = TXmlStore::Arena(*Root).Hold(AText.size());
  if (!AText.empty()) std::copy(AText.begin(), AText.end(), held);
  return LoadHeldXml(*this, {held, AText.size()});
}

bool LoadHeldXml(TVornXmlDocument1& ADocument, std::u16string_view AText) {
  TXmlCursor cursor(AText);
  TRememberedFind findOpen(u"<?");
  TRememberedFind findClose(u"?>");
  TRememberedFind findLt(u"<");
  TLineCounter line(cursor);
  for (;;) {
    line.Add();
    if (cursor.Find(findOpen) == npos) break;
    const size_t close = cursor.Find(findClose);
    if (close == npos) {
      ADocument.AddToLog(lgGeneral, ltError, "Не найден закрывающий тег \"?>\" Line=%d"_ansi, {line.Value()});
      return false;
    }
    // The instruction is taken to start right at the cursor.
    const size_t start = cursor.Pos() + 2;
    const std::u16string_view instruction = close > start ? cursor.Until(close).substr(2) : std::u16string_view();
    cursor.MoveTo(close + 2);
    const size_t lt = cursor.Find(findLt);
    if (lt == npos) {
      ADocument.AddToLog(lgGeneral, ltError, "Не задан элемент Line=%d"_ansi, {line.Value()});
    } else {
      line.AddUnlessCrLfFrom(lt);
      cursor.MoveTo(lt);
    }
    TVornXmlNode1 node(nullptr);
    node.ParseElement(WideString(u"<").append(instruction).append(u"/>"));
    if (WideUpperCase(node.Name()) == u"XML") {
      ADocument.Encoding = node.FindAttribute(u"encoding", false);
      ADocument.Version = node.FindAttribute(u"version", false);
    } else {
      ADocument.DoProcessingInstruction(&node);
    }
    if (lt == npos) break;
  }
  return ReadElement(*ADocument.Root, cursor.Rest(), TXmlTextPlacer(TXmlStore::Arena(*ADocument.Root), true));
}
