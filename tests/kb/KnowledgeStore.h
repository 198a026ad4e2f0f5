// A frame store on a file or on the test run's server, for the tests of
// knowledge in frames, and frames to store in it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KnowledgeBaseFiles.h"
#include "LogRecorder.h"
#include "Vorn_AI_Source_Ado.h"
#include "aiValuesFreim.h"
#include "db/ServerDatabase.h"

using TStore = TOwnedFreim<TAISourceAdo>;

// Parameter: on the server (true) or in a file.
class Knowledge : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (OnServer()) VX_REQUIRE_TEST_SERVER();
    MakeKnowledgeBase(FFolder);
    if (OnServer()) FServer = std::make_unique<TServerDatabase>();
  }
  bool OnServer() const { return GetParam(); }
  WideString Location() const { return OnServer() ? FServer->Uri() : FFolder.WideFile("a.mdb"); }

  TStore Store() {
    TStore store = TAIFreim::CreateOwned<TAISourceAdo>(Location(), FLog.AddHandler());
    store->Module->DataBasePath = FFolder.WideFolder();
    store->Module->DllPath = BuildModulesFolder();
    store->Initialize();
    return store;
  }
  // SQL that both SQLite and PostgreSQL read alike.
  std::string Query(const std::string& ASql) {
    return OnServer() ? FServer->Query(ASql) : QueryText(FFolder.File("a.mdb"), ASql);
  }

  TTempFolder FFolder;
  std::unique_ptr<TServerDatabase> FServer;
  TLogRecorder FLog;
};

inline TComPtr<TAIValuesFreim> ValuesFreim(int64_t AType, const WideString& AText, std::vector<int64_t> ALinks = {}) {
  auto freim = TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{0});
  freim->Type = AType;
  freim->Name = AText;
  freim->SetValue(u"Text", AText);
  if (!ALinks.empty()) {
    freim->Connects = std::make_unique<TAI_Connects>();
    for (int64_t link : ALinks) freim->Connects->Add(link);
  }
  return freim;
}

inline std::vector<int64_t> LinksOf(TAIFreim& AFreim) {
  return AFreim.GetConnects() ? AFreim.GetConnects()->Items : std::vector<int64_t>();
}

inline std::vector<int64_t> Ids(const std::vector<TComPtr<TAIFreim>>& AFreims) {
  std::vector<int64_t> ids;
  for (const auto& freim : AFreims) ids.push_back(freim->Id);
  return ids;
}
