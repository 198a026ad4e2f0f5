// The abstract knowledge source: fixes the operations of every source, gives
// each a default answer and makes sure the base frames exist (CheckFreims).
// Concrete sources override what they support.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "aiBase.h"
#include "unExceptions.h"

// An operation a concrete class must provide and did not.
VX_DECLARE_EXCEPTION(EAbstractError, Exception);

// A cache slot of a source; nothing in this system fills the cache.
struct TAICacheEntry {
  std::array<std::byte, 16> Bytes{};
};
static_assert(sizeof(TAICacheEntry) == 16);

class TAISource : public TAIFreimNamed, public virtual IAISource {
 public:
  // A source belongs to its parent source (Source = the parent's interface)
  // or to none.
  TAISource(TAISource* AParent, int64_t AId);
  const char* ClassName() const override { return "TAISource"; }

  // Clears Locked and the cache; true.
  virtual bool Reset();
  virtual bool FinalizeSource() { return Finalize(); }
  virtual bool InitializeSource() { return true; }
  // Reserved slots answer their fixed default and report nothing.
  virtual int64_t Reserved1() { return 0; }
  // The frame with AId, or nullptr; raises on failure.
  TComPtr<IAIFreim> LoadFreim(int64_t AId) override;
  // The frame with AId, or nullptr. Not provided here: reports so.
  virtual TComPtr<TAIFreim> GetFreim(int64_t AId);
  // The links of frame AId; here always a new, empty list.
  virtual std::unique_ptr<TAI_Connects> GetFreimConnects(int64_t AId);
  // Not provided here: reports so and answers nullptr.
  virtual TComPtr<IAIData> GetFreimData(int64_t AId);
  virtual TDateTime Reserved2(int64_t AId);
  virtual int64_t Reserved3(int64_t AId);
  virtual int64_t Reserved4() { return 0; }
  // Creates frame AId of type AType; the id of the new frame, 0 on failure.
  // Not provided here: reports so and answers 0.
  virtual int64_t NewFreim(int64_t AId, int64_t AType);
  virtual int32_t Reserved5(int64_t AId);
  virtual int32_t Reserved6(int64_t AId);
  virtual int32_t Reserved7(int64_t AId);
  virtual int32_t Reserved8() { return 0; }
  virtual int32_t Reserved9(int64_t AValue1, int64_t AValue2);
  // Registers a frame type by name; the id of the type frame. Every concrete
  // source must provide it: here it raises EAbstractError.
  virtual int64_t RegisterType(const AnsiString& ATypeName);
  // Whether the last attempt to store a frame found the store held by
  // another program; the base-frame check then stops rather than wait and
  // fail frame by frame. False here.
  virtual bool LockedByOtherProgram() { return false; }

  // ---- Knowledge: insert only, nothing stored is ever changed or removed ----
  // These raise (an Exception) when the store cannot be read or written, so
  // that "not known" and "cannot reach the memory" stay apart.
  // Here: each raises EAbstractError.

  // Stores AFreim as a new frame: its content is its class's XML form, its
  // links are those of AFreim.Connects. AFreim.Id 0 takes the next
  // sequential id (written back into AFreim.Id). The frame and every link are
  // written together or not at all; afterwards FreimsLinkingTo(target) finds
  // it for each of its link targets. Answers the id.
  virtual int64_t StoreFreim(TAIFreim& AFreim);
  // The frame that stands for AKey (a word, a concept, a type name): the one
  // stored before under AKey, or AFreim stored now under the id derived from
  // AKey (negative, never met by sequential ids). Programs sharing one base
  // reach the same frame for the same key, even when they store it at the
  // same moment. Answers the id.
  virtual int64_t StoreKeyedFreim(const WideString& AKey, TAIFreim& AFreim);
  // The id of the frame stored under AKey, 0 when there is none.
  virtual int64_t FindKeyedFreim(const WideString& AKey);
  // The frames that link to ATarget, of type AType (any type when 0), loaded
  // with their content, oldest first. Answered through an index.
  virtual std::vector<TComPtr<TAIFreim>> FreimsLinkingTo(int64_t ATarget, int64_t AType);

  // Makes sure every base frame of the catalogue exists, creating the
  // missing ones with NewFreim and reporting each step; answers 0. An error
  // raised while one entry is created is reported and the check goes on;
  // one raised by the first look-up of an entry reaches the caller. A store
  // held by another program ends the check with one message.
  int32_t CheckFreims();

  bool Locked = false;
  std::vector<TAICacheEntry> Cache;
  WideString SourceClass;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;

 private:
  EAbstractError NotProvided(const char* AOperation) const;
  void CreateBaseFreim(const _Freim& AEntry);
  void ReportNotOverridden(TLogTypeMessage AType, const char* AOperation);
};
