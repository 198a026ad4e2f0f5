// vxkb list and graph on a small base of knowledge: what the agent knows, as
// lines and as a drawing.
#include <gmock/gmock.h>

#include <QProcess>
#include <filesystem>

#include "Vorn_AI_Source_Ado.h"
#include "aiValuesFreim.h"
#include "kb/KnowledgeBaseFiles.h"

using ::testing::HasSubstr;

namespace {

// Exit code of one vxkb run and everything it printed, standard output and error merged.
struct TRun {
  int ExitCode;
  std::string Out;
};

// vxkb is started from a path relative to the test executable's folder and given 60 seconds; a
// timeout yields -1 and "did not finish", and a crash also yields -1, so neither can pass as exit
// code 0.
TRun RunVxkb(const QStringList& AArguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(WideToUtf8(ExecutableFolder() + u"../../bin/vxkb")), AArguments);
  if (!process.waitForFinished(60000)) return {-1, "did not finish"};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

// Builds an unsaved values frame of the given type and name, marked Lang ru; Connects is created
// only when there are links, so an empty list leaves the frame without one and the loop does
// nothing.
TComPtr<TAIValuesFreim> Knowledge(int64_t AType, const WideString& AName, std::vector<int64_t> ALinks) {
  auto freim = TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{0});
  freim->Type = AType;
  freim->Name = AName;
  freim->SetValue(u"Lang", u"ru");
  if (!ALinks.empty()) freim->Connects = std::make_unique<TAI_Connects>();
  for (int64_t link : ALinks) freim->Connects->Add(link);
  return freim;
}

class VxkbGraph : public ::testing::Test {
 protected:
  // Cats are animals, said as "кошки - \"животные\"".
  void SetUp() override {
    // The base file must exist before the store opens it, and the store needs its data folder and
    // module folder set before Initialize.
    MakeKnowledgeBase(FFolder);
    auto store = TAIFreim::CreateOwned<TAISourceAdo>(FFolder.WideFile("a.mdb"), nullptr);
    store->Module->DataBasePath = FFolder.WideFolder();
    store->Module->DllPath = BuildModulesFolder();
    store->Initialize();
    // The registered type's id types the fact frame, and its name "Факт" is what the drawing shows
    // for that frame.
    const int64_t fact = store->RegisterType("Факт"_ansi);
    // Keyed frames get negative ids, and the drawing labels each one with its key; its node name
    // is "fm" followed by the digits, so no minus sign appears in it.
    const int64_t cat = store->StoreKeyedFreim(u"c:ru:кошка", *Knowledge(83, u"кошка", {}));
    const int64_t animal = store->StoreKeyedFreim(u"c:ru:животное", *Knowledge(83, u"животное", {}));
    store->StoreKeyedFreim(u"w:ru:кошки", *Knowledge(81, u"кошки", {cat}));
    // The unkeyed frames get ids 1024 and 1025 in the order they are stored, which the expected
    // drawing relies on.
    const int64_t line = store->StoreFreim(*Knowledge(85, u"кошки - \"животные\"", {}));
    store->StoreFreim(*Knowledge(fact, u"is-a", {cat, animal, line}));
    // собака has no links, so it is drawn as a box without edges.
    store->StoreKeyedFreim(u"c:ru:собака", *Knowledge(83, u"собака", {}));
  }
  QString Base() const { return QString::fromStdString(FFolder.File("a.mdb")); }

  TTempFolder FFolder;
};

// Types, base frames and link frames are no boxes; registered types and
// the catalogue name the types.
TEST_F(VxkbGraph, DrawsTheKnowledgeAsDot) {
  // Keyed frames come first, then the plain ones by id, and each link becomes an edge from the
  // frame to its target: the word to its concept, and the fact to the cat, the animal and the
  // source line.
  const TRun run = RunVxkb({"graph", Base()});
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, WideToUtf8(uR"(digraph knowledge {
  node [shape=box, style=rounded, fontname="DejaVu Sans"];
  fm651232367 [label="c:ru:собака\nAITypeSemanticUnit #-651232367"];
  fm524318001 [label="c:ru:животное\nAITypeSemanticUnit #-524318001"];
  fm390541745 [label="c:ru:кошка\nAITypeSemanticUnit #-390541745"];
  fm43145865 [label="w:ru:кошки\nAITypeWord #-43145865"];
  f1024 [label="кошки - \"животные\"\nAITypeSuggestion #1024"];
  f1025 [label="is-a\nФакт #1025"];
  fm43145865 -> fm390541745;
  f1025 -> fm390541745;
  f1025 -> fm524318001;
  f1025 -> f1024;
}
)"));
}

// Depth 1 from the word: its concept; the fact about the concept is one
// link further.
TEST_F(VxkbGraph, AroundAKeyWithinADepth) {
  // One step from the word reaches only its concept; the fact points at that concept from a second
  // step away, so it and its other links are left out.
  TRun run = RunVxkb({"graph", Base(), "--around", QString::fromStdU16String(u"w:ru:кошки"), "--depth", "1"});
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, WideToUtf8(uR"(digraph knowledge {
  node [shape=box, style=rounded, fontname="DejaVu Sans"];
  fm390541745 [label="c:ru:кошка\nAITypeSemanticUnit #-390541745"];
  fm43145865 [label="w:ru:кошки\nAITypeWord #-43145865"];
  fm43145865 -> fm390541745;
}
)"));
  // An unknown key fails with exit code 1 and a message that names the key.
  run = RunVxkb({"graph", Base(), "--around", QString::fromStdU16String(u"c:ru:нет")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_THAT(run.Out, HasSubstr(WideToUtf8(u"c:ru:нет")));
}

TEST_F(VxkbGraph, DrawsPicturesThroughGraphviz) {
  for (const char* format : {"svg", "png"}) {
    SCOPED_TRACE(format);
    // The picture name has a space and Cyrillic, so the path must reach Graphviz whole; a file
    // over 100 bytes shows that a real picture was written.
    const std::string picture = FFolder.File(WideToUtf8(u"knowledge с пробелом.") + format);
    const TRun run = RunVxkb({"graph", Base(), QString("--") + format, QString::fromStdString(picture)});
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_GT(std::filesystem::file_size(picture), 100u);
  }
  // A target folder that doesn't exist makes the command fail with exit code 1.
  EXPECT_EQ(RunVxkb({"graph", Base(), "--png", "/no/such/folder/x.png"}).ExitCode, 1);
}

TEST_F(VxkbGraph, ListShowsContentAndLinks) {
  const TRun run = RunVxkb({"list", Base()});
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  // The header gives the columns, and the Data column prints each frame's name and key as tagged
  // text.
  EXPECT_THAT(run.Out, HasSubstr("Id\tTyp\tDTCreate\tDataSize\tConnectCount\tLinks\tData\n"));
  EXPECT_THAT(run.Out, HasSubstr(WideToUtf8(u"<Name>кошки - \"животные\"</Name>")));
  EXPECT_THAT(run.Out, HasSubstr(WideToUtf8(u"<Key>w:ru:кошки</Key>")));
}

}  // namespace
