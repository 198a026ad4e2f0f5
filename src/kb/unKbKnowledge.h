// Frames with their content and links in the rows of a frame store
// (unKbFrameRows.h says how links are laid out). Insert only: a frame and
// its links are written in one transaction, and no row is ever changed.
//
// Keyed frames. The frame that stands for a key (a word, a concept, a type
// name) takes a negative id from a hash of the key, which sequential ids
// never reach; the key is the first child of its content. A look-up starts
// at that id and goes up one by one past frames of other keys; it ends at a
// free id (not there) or at the key's frame. So a key is written at the
// first free id of its run, and a free id that its frame's block of links
// does not fit is taken by an empty link frame, which keeps the run
// unbroken. Two programs writing one key at once meet at the same id: the
// second finds it taken, reads it again and answers the frame there.
#pragma once

#include <vector>

#include "aiBase.h"
#include "unAdoProvider.h"
#include "unKbFrameRows.h"

// The name of the type of link frames, registered as any type is.
inline constexpr char16_t LinkTypeName[] = u"AITypeConnect";

// The key under which a type name is registered.
WideString TypeKey(std::u16string_view ATypeName);
// The first id of a key's run: negative, the same in every program.
int64_t KeyedId(std::u16string_view AKey);
// The id of the frame of AKey, 0 when there is none.
int64_t FindKeyedId(TKbFrameRows& ARows, std::u16string_view AKey);

class TKbKnowledge {
 public:
  // ALinkType remembers the type of link frames between uses (0: not known
  // yet); the provider must stay open while this object is used.
  TKbKnowledge(TADOProvider& AProvider, int64_t& ALinkType);

  // The frame AId as an object of its class with its links; none when there
  // is no such frame.
  TComPtr<TAIFreim> Load(int64_t AId);
  // The frame of a row, with its links.
  TComPtr<TAIFreim> FromRow(const TKbFrameRow& ARow);
  // The content of frame AId as stored; none without content or frame.
  std::optional<WideString> Content(int64_t AId);
  // The links of frame AId (none when there is no such frame).
  std::vector<int64_t> Links(int64_t AId);
  // The frames that link to ATarget, of type AType (any when 0), each once:
  // keyed frames first, by creation time, then the others in the order
  // they were stored.
  std::vector<TComPtr<TAIFreim>> LinkingTo(int64_t ATarget, int64_t AType);
  int64_t FindKeyed(std::u16string_view AKey);

  // Stores AFreim at the first free id from AMinimum up, or with AExactly
  // at AMinimum (raising when it is taken); the frame and its links take
  // consecutive ids. Its Id and DateTimeCreate are set.
  int64_t Store(TAIFreim& AFreim, int64_t AMinimum, bool AExactly = false);
  // The frame of AKey: found, or AFreim stored now; AFreim.Id is set to it.
  int64_t StoreKeyed(std::u16string_view AKey, TAIFreim& AFreim);
  // The type of link frames, registered when it is missing.
  int64_t LinkType();

 private:
  int64_t KnownLinkType();
  // In an open transaction: the frame and its link frames from AId up;
  // false when one of their ids was taken meanwhile.
  bool WriteBlock(TAIFreim& AFreim, int64_t AId, std::u16string_view AKey);
  // In an open transaction: the frame of AKey, or the id where AFreim went
  // (0 when another program took an id meanwhile).
  int64_t FindOrWriteKeyed(std::u16string_view AKey, TAIFreim& AFreim, int64_t ABlock);

  TADOProvider& FProvider;
  TKbFrameRows& FRows;
  int64_t& FLinkType;
};
