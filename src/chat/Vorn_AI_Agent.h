// An agent: a frame that acts. It holds a knowledge source and may show and
// hide a window of its own; the operations here are the defaults that a
// concrete agent overrides.
#pragma once

#include <cstdint>

#include "Vorn_AI_Source.h"

class QWidget;
class TAISourceAdo;

class TAIAgent : public TAIFreim {
 public:
  // ASource may be none.
  TAIAgent(TAISource* ASource, int64_t AId);
  const char* ClassName() const override { return "TAIAgent"; }

  void SetShortName(const WideString& AValue) { ShortName = AValue; }
  void SetFullName(const WideString& AValue) { FullName = AValue; }

  // Reports that it is not overridden; false.
  virtual bool Hide();
  virtual bool SetState1();
  virtual bool SetState2();
  // False, without a report.
  virtual bool Show();
  virtual bool ResetState();

  bool Finalize() override;
  // The frame's initialization; an agent without a source then creates a
  // frame store for DataBaseFile.
  bool Initialize() override;
  bool Execute() override { return TAIFreim::Execute(); }

  WideString DataBaseFile;
  QWidget* FormOwner = nullptr;  // not owned
  WideString ShortName;
  WideString FullName;
  uint8_t State = 0;

 protected:
  // A new frame store for ADataBaseFile, reporting to AOnAddToLog, made the
  // agent's source.
  TComPtr<TAISourceAdo> CreateOwnSource(const WideString& ADataBaseFile, TAddToLog AOnAddToLog);
};
