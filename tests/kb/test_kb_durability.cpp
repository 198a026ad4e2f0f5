// A frame that NewFreim reported as stored is still there after the program
// is killed right after the report.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ChildProcess.h"
#include "KnowledgeBaseFiles.h"
#include "Vorn_AI_Source_Ado.h"

namespace {

TOwnedFreim<TAISourceAdo> Store(const TTempFolder& AFolder) {
  auto store = TAIFreim::CreateOwned<TAISourceAdo>(AFolder.WideFile("a.mdb"), nullptr);
  store->Module->DataBasePath = AFolder.WideFolder();
  store->Module->DllPath = BuildModulesFolder();
  return store;
}

// In the child: stores frames, reports each stored id on AOut and then
// waits to be killed; never returns.
[[noreturn]] void StoreAndWait(const TTempFolder& AFolder, int AOut) {
  auto store = Store(AFolder);
  store->Initialize();
  for (int i = 0; i < 3; ++i) {
    const int64_t id = store->NewFreim(0, 42);
    if (write(AOut, &id, sizeof id) != sizeof id) _exit(2);
  }
  for (;;) pause();
}

TEST(SourceAdoDurability, AReportedFrameSurvivesSigkill) {
  TTempFolder folder;
  MakeKnowledgeBase(folder);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  TChildProcess child([&]() -> int {
    close(channel[0]);
    StoreAndWait(folder, channel[1]);
  });
  close(channel[1]);
  std::vector<int64_t> ids;
  int64_t id = 0;
  while (ids.size() < 3 && read(channel[0], &id, sizeof id) == sizeof id) ids.push_back(id);
  const bool killed = child.Kill();
  close(channel[0]);
  ASSERT_TRUE(killed);
  ASSERT_EQ(ids, (std::vector<int64_t>{1024, 1025, 1026}));

  auto store = Store(folder);
  store->Initialize();
  for (int64_t stored : ids) {
    SCOPED_TRACE(stored);
    TComPtr<IAIFreim> freim = store->LoadFreim(stored);
    ASSERT_TRUE(freim);
    int64_t type = 0;
    freim->GetType(&type);
    EXPECT_EQ(type, 42);
  }
  EXPECT_EQ(store->NewFreim(0, 1), 1027);
}

}  // namespace
