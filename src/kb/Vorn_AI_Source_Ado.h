// The frame store: frames as rows of the table "Freims" of a knowledge-base
// file or server, reached through a database module. Identifiers of new
// frames are taken in the database: at least NextId and above every stored
// one. Initialize checks the file,
// connects, opens "Freims" and "Connects" and makes sure the base frames
// exist (skipped, with one message, when the tables cannot be reached).
// Nothing is cached: every read goes to the table. A frame read back has
// its content and links and is an object of its class.
#pragma once

#include <memory>

#include "Vorn_AI_Source.h"
#include "unAdoTable.h"
#include "unDataModule.h"
#include "unKbKnowledge.h"

class TAISourceAdo : public TAISource {
 public:
  // An empty ADataBaseFile means "../DataBase/VX32.mdb" beside the program.
  TAISourceAdo(const WideString& ADataBaseFile, TAddToLog AOnAddToLog);
  const char* ClassName() const override { return "TAISourceAdo"; }

  void Dispose() override;
  // Runs every time: check, connect, open the tables, check the base frames.
  // Answers what the first initialization answered.
  bool Initialize() override;
  bool Reset() override;
  bool FinalizeSource() override;
  bool InitializeSource() override;
  // The stored frame AId as a new object, or nullptr (reported when the
  // table cannot be read).
  TComPtr<IAIFreim> LoadFreim(int64_t AId) override;
  // The same look-up as LoadFreim.
  TComPtr<TAIFreim> GetFreim(int64_t AId) override;
  // Stores frame AId (the next free id when 0) of type AType; the id, or 0
  // with a message when the store is not ready or the row is refused.
  int64_t NewFreim(int64_t AId, int64_t AType) override;
  // The type frame of that name: the one registered before, or a new one
  // (a keyed frame, so every program sharing the base answers the same id);
  // 0 with a message when it can be neither found nor stored.
  int64_t RegisterType(const AnsiString& ATypeName) override;
  // The links of frame AId as stored; an empty list for a frame without
  // links or when there is no such frame. Raises when the store cannot be
  // read.
  std::unique_ptr<TAI_Connects> GetFreimConnects(int64_t AId) override;
  // The content of frame AId as stored (TAIContentData); none for a frame
  // without content or when there is no such frame. Raises when the store
  // cannot be read.
  TComPtr<IAIData> GetFreimData(int64_t AId) override;

  // Knowledge (see TAISource); unKbKnowledge.h says how frames, links and
  // keys are laid out in the tables.
  int64_t StoreFreim(TAIFreim& AFreim) override;
  int64_t StoreKeyedFreim(const WideString& AKey, TAIFreim& AFreim) override;
  int64_t FindKeyedFreim(const WideString& AKey) override;
  std::vector<TComPtr<TAIFreim>> FreimsLinkingTo(int64_t ATarget, int64_t AType) override;
  // True after a NewFreim that failed because another program holds the
  // knowledge base.
  bool LockedByOtherProgram() override;

  // Takes effect at the next Initialize; ignored while Locked.
  void SetDataBaseFile(const WideString& AFileName);

  bool ConnectionActive();
  bool FreimsTableActive();
  bool ConnectsTableActive();

  std::unique_ptr<TVornDataModule> Module;
  std::unique_ptr<TADOTable> ConnectsTable;
  std::unique_ptr<TADOTable> FreimsTable;
  WideString DataBaseFile;
  int32_t NextId = 1024;

 private:
  TComPtr<TAIFreim> ReadFreim(int64_t AId);
  // The knowledge in the store's tables; raises when they cannot be reached
  // (the readiness check that failed has said why).
  TKbKnowledge Knowledge();
  // Checks and connects; true when connected.
  bool ConnectAndCheck();
  void TakeNextIdAboveStored();
  // CheckFreims, or one line saying why it cannot run.
  void CheckBaseFreims();
  void CheckFreimsAlone();

  bool FLockedByOtherProgram = false;
  int64_t FLinkType = 0;  // of the base now open; 0 while not known
};
