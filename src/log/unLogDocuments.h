// Log messages and the log document tree: the plain logging base, the node,
// the document every output derives from, the document that keeps nodes,
// and the document that hands everything on to its outputs.
//
// Lifetime: nodes and documents are freed by their owner (Dispose, or a
// TLogPtr that disposes); reference counts on their interfaces never free
// them. A document owns its nodes, and a TLogDocuments owns its outputs;
// both are released with their holder. Nothing here locks: call a tree from
// one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "unDateTime.h"
#include "unGlobals.h"
#include "unLogGlobals.h"

// Base of plain objects that hand their messages to OnAddToLog.
class TLoggerObject {
 public:
  TLoggerObject() = default;
  TLoggerObject(const TLoggerObject&) = delete;
  TLoggerObject& operator=(const TLoggerObject&) = delete;
  virtual ~TLoggerObject() = default;

  // Slot 0. False when OnAddToLog is unassigned or raises; otherwise its answer.
  virtual bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams);

  TAddToLog OnAddToLog;
};

class TLogNode;
class TLogDocument;

// Disposes instead of deleting, so that a subclass's Dispose runs.
struct TLogDisposer {
  void operator()(TLogNode* ANode) const noexcept;
};
template <class T>
using TLogPtr = std::unique_ptr<T, TLogDisposer>;
using TLogNodePtr = TLogPtr<TLogNode>;
using TLogDocumentPtr = TLogPtr<TLogDocument>;

// Creates a T and hands it over in a disposing owner.
template <class T, class... TArgs>
TLogPtr<T> MakeLog(TArgs&&... AArgs) {
  return TLogPtr<T>(new T(std::forward<TArgs>(AArgs)...));
}

// One entry of a log tree. A node does not log for itself: its messages
// become new entries under it in its document.
class TLogNode : public TOwnedInterfacedObject, public ILogNode {
 public:
  // AText is system code page text.
  TLogNode(TLogDocument* AParent, int32_t AParentID, const AnsiString& AText, int32_t AID);
  TLogNode(TLogDocument* AParent, int32_t AParentID, const WideString& AText, int32_t AID);
  ~TLogNode() override = default;

  // Slot 0. Through WriteToLog; true when that answers more than 0.
  virtual bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams);
  // Slot 1. Frees the object.
  virtual void Dispose() noexcept;
  // Slot 2. Asks Parent for a new entry under this node:
  // "###<NewNode ParentNodeID=%d>%s</NewNode>" with ID and the formatted
  // message. -1 without a parent or on any error.
  virtual int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams);

  // ILogNode
  HRESULT GetDocument(ILogDocument** AValue) noexcept override;
  HRESULT GetGroup(int32_t* AValue) noexcept override;
  HRESULT GetID(int32_t* AValue) noexcept override;
  HRESULT GetType(int32_t* AValue) noexcept override;
  HRESULT GetParentID(int32_t* AValue) noexcept override;
  HRESULT GetLogType(int32_t* AValue) noexcept override;
  HRESULT GetText(WideString* AValue) noexcept override;
  HRESULT SetGroup(int32_t AValue) noexcept override;
  HRESULT SetID(int32_t AValue) noexcept override;
  HRESULT SetType(int32_t AValue) noexcept override;
  HRESULT SetText(const WideString& AValue) noexcept override;
  HRESULT SetParentID(int32_t AValue) noexcept override;
  HRESULT SetLogType(int32_t AValue) noexcept override;

  TDateTime Created;
  int32_t ID;
  WideString Text;
  TLogTypeMessage MsgType = ltNone;
  TLogGroupMessage Group = lgNone;
  TLogDocument* Parent;  // not owned
  int32_t ParentID;
  TLogType NodeLogType = lDocuments;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};

// Settings of a document; nothing assigns them yet.
class TConfigLogDocument {};

// A node that receives messages; the base of every log output. The base
// operations answer their defaults, each output replaces what it does.
class TLogDocument : public TLogNode, public ILogDocument {
 public:
  TLogDocument(TLogType ALogType, const WideString& AText, TLogDocument* AParent);

  // Slot 0. OnAddToLog's answer, false when it is unassigned; its errors
  // reach the caller.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams) override;
  // Slot 2. -1.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;
  // Slot 3.
  virtual void SetOnCommand(const TVornMessage& AValue);
  // Slots 4, 5. True when Config is assigned.
  virtual bool LoadConfig();
  virtual bool SaveConfig();
  // Slot 6. -1.
  virtual int32_t Close();
  // Slot 7. None.
  virtual TLogNode* FindNode(int32_t AID);
  // Slot 8. Called once right after the log root created the output; -1.
  virtual int32_t Open();
  // Slot 9. None. A document that keeps nodes answers the new node, which it owns.
  virtual TLogNode* AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID);
  // Slot 10. Nothing.
  virtual void Show();

  TConfigLogDocument* Config() const { return FConfig; }
  void SetConfig(TConfigLogDocument* AValue) { FConfig = AValue; }
  TLogType LogType() const { return FLogType; }
  const TVornMessage& OnCommand() const { return FOnCommand; }

  TAddToLog OnAddToLog;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;

 private:
  TConfigLogDocument* FConfig = nullptr;  // not owned
  TLogType FLogType;
  TVornMessage FOnCommand;
};

// A document that keeps its own nodes, in order of creation.
class TLogDocumentA : public TLogDocument {
 public:
  using TLogDocument::TLogDocument;

  // Slot 7. The first node with AID, or none.
  TLogNode* FindNode(int32_t AID) override;
  // Slot 9. A node with the text "dd.mm.yyyy hh:mm:ss " + AText (local time),
  // numbered AID, or NextNodeID when AID is 0. AType is not stored.
  TLogNode* AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID) override;

  // Takes ANode over; true.
  bool AppendNode(TLogNodePtr ANode);
  // The number of nodes plus 1.
  int32_t NextNodeID() const;

  std::vector<TLogNodePtr> Nodes;
};

// A document that hands every message, node, command handler, settings
// request and Show on to its outputs, in the order they were added. Close
// and Open stay with the document itself.
class TLogDocuments : public TLogDocumentA {
 public:
  TLogDocuments();

  // Slot 0. Through WriteToLog; true when it answers 0 or more.
  bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                const TVarRecs& AParams) override;
  // Slot 2. Every output gets the message; the answer of the last output
  // that took it (0 or more), or -1. Errors of an output are not caught.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;
  void SetOnCommand(const TVornMessage& AValue) override;
  // Own result, after every output was asked too.
  bool LoadConfig() override;
  bool SaveConfig() override;
  // Its own time-stamped node, then AddNode on every output with the plain
  // AText and the new node's number.
  TLogNode* AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID) override;
  void Show() override;

  // Takes ADocument over; its position, counting from 0.
  int32_t AddDocument(TLogDocumentPtr ADocument);

  std::vector<TLogDocumentPtr> Documents;
};
