/*
 * Default agent operations over a frame: the state setters set State and succeed, Show and Hide
 * fail, and Initialize gives an agent without a source a frame store of its own for DataBaseFile.
 */
#include "Vorn_AI_Agent.h"

#include "Vorn_AI_Source_Ado.h"

namespace {

// A null source gives an empty pointer.
TComPtr<IAISource> SourceInterface(TAISource* ASource) {
  return ASource ? TComPtr<IAISource>(static_cast<IAISource*>(ASource)) : TComPtr<IAISource>();
}

}  // namespace

TAIAgent::TAIAgent(TAISource* ASource, int64_t AId) : TAIFreim(SourceInterface(ASource), AId) {
  AddToLog(lgGeneral, ltInformation, "TAIAgent.Create");
  State = 0;
}

bool TAIAgent::Hide() {
  AddToLog(lgGeneral, ltError, "Функция не переопределена \"%s.%s\""_ansi, {ClassName(), "Hide"});
  return false;
}

bool TAIAgent::SetState1() {
  State = 1;
  return true;
}

bool TAIAgent::SetState2() {
  State = 2;
  return true;
}

bool TAIAgent::Show() { return false; }

bool TAIAgent::ResetState() {
  State = 0;
  return true;
}

bool TAIAgent::Finalize() { return TAIFreim::Finalize(); }

bool TAIAgent::Initialize() {
  const bool result = TAIFreim::Initialize();
  // Runs after the frame's initialization; the frame's result is what is answered, and the store's
  // creation is not checked.
  if (!Source) CreateOwnSource(DataBaseFile, OnAddToLog);
  return result;
}

TComPtr<TAISourceAdo> TAIAgent::CreateOwnSource(const WideString& ADataBaseFile, TAddToLog AOnAddToLog) {
  auto store = TAIFreim::CreateShared<TAISourceAdo>(WideString(), std::move(AOnAddToLog));
  // The store becomes Source before its database file is set.
  Source = TComPtr<IAISource>(static_cast<IAISource*>(store.Get()));
  store->SetDataBaseFile(ADataBaseFile);
  return store;
}
