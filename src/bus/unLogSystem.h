// The log service output: hands every message to a TClient_LogSystem bound
// to the working service, and releases the client when it is disposed. The
// messages the service took with it when it left the bus are reported once,
// through the program object's log, on the next message.
#pragma once

#include <memory>

#include "unClient_LogSystem.h"
#include "unLogDocuments.h"

class TLogSystem : public TLogDocument {
 public:
  // Creates the client for the working service with AID and AName (system
  // code page); Client stays empty, silently, when that fails.
  TLogSystem(int32_t AID, const AnsiString& AName);

  // Slot 2. 1 when the client sent the message, -1 otherwise (also without a
  // client or on any error).
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;
  // Slot 9. Hands the node text to AddToLog (which only reaches OnAddToLog)
  // and answers none.
  TLogNode* AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID) override;

  std::unique_ptr<TClient_LogSystem> Client;

 private:
  void ReportLoss();
};
