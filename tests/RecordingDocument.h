// An output document that records what reaches it and answers as told. Its
// messages go to Log; its own AddToLog stays the plain document's, which
// hands narrow patterns to OnAddToLog.
#pragma once

#include <vector>

#include "LogRecorder.h"
#include "unLogDocuments.h"

struct TRecordedNode {
  TLogTypeMessage Type;
  WideString Text;
  int32_t ParentID;
  int32_t ID;
};

class TRecordingDocument : public TLogDocument {
 public:
  explicit TRecordingDocument(int32_t AAnswer = 1, bool* ADisposed = nullptr)
      : TLogDocument(lUnknown, WideString(), nullptr), Answer(AAnswer), Disposed(ADisposed) {}
  ~TRecordingDocument() override {
    if (Disposed) *Disposed = true;
  }

  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override {
    Log.Write(AGroup, AType, AStrMsg, AParams);
    return Answer;
  }
  TLogNode* AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID) override {
    Nodes.push_back({AType, AText, AParentID, AID});
    return nullptr;
  }
  bool LoadConfig() override {
    ++Loads;
    return TLogDocument::LoadConfig();
  }
  bool SaveConfig() override {
    ++Saves;
    return TLogDocument::SaveConfig();
  }
  int32_t Close() override {
    ++Closes;
    return TLogDocument::Close();
  }
  int32_t Open() override {
    ++Opens;
    return TLogDocument::Open();
  }
  void Show() override { ++Shows; }

  int32_t Answer;
  bool* Disposed;
  TLogRecorder Log;
  std::vector<TRecordedNode> Nodes;
  int Loads = 0, Saves = 0, Closes = 0, Opens = 0, Shows = 0;
};
