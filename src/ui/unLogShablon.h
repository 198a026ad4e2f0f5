// The template of a log window: the operations a log window fills in, with
// the answers of a window that shows nothing.
#pragma once

#include "unFormShablon.h"
#include "unGlobals.h"

class TfmLogShablon : public TfmShablon {
 public:
  using TfmShablon::TfmShablon;

  // An empty handler.
  virtual TVornMessage GetCommandHandler();
  virtual int32_t Reserved67();
  virtual int32_t Reserved68();
  // Does nothing.
  virtual void SetCommandHandler(const TVornMessage& AHandler);
  virtual void Reserved70();
  // -1: nothing shown.
  virtual int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams);
};
