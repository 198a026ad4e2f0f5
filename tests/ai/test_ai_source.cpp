/*
 * Tests the knowledge source: CheckFreims walks the BaseFreims table and looks up each id with
 * GetFreim. For each positive id it fails to find, it logs a "not found" message, calls NewFreim
 * with the entry's type, looks the id up again, and logs an error if the frame still does not
 * exist. TTestSource drives the lookups and creations from sets and records every call in Asked
 * and Created, so a test can check both the log and the order of calls. The remaining tests cover
 * the default answers of the base source, RegisterType, the parent source given to the
 * constructor, ChangeSource and SetSource, and the empty type description.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "LogRecorder.h"
#include "Vorn_AI_Source.h"
#include "Vorn_AI_Type.h"
#include "unFormat.h"

namespace {

// A source that knows the frames in Existing, creates those in Creatable and
// fails on the rest; an id in Raising makes NewFreim raise.
class TTestSource : public TAISource {
 public:
  TTestSource() : TAISource(nullptr, 0) {}
  const char* ClassName() const override { return "TTestSource"; }

  // Every lookup is recorded first; an id equal to LookupFailure throws, and an unknown id answers
  // null.
  TComPtr<TAIFreim> GetFreim(int64_t AId) override {
    Asked.push_back(AId);
    if (AId == LookupFailure) throw std::runtime_error("look-up failed");
    if (!Existing.contains(AId)) return nullptr;
    return TAIFreim::CreateShared<TAIFreim>(nullptr, AId);
  }
  // Every attempt is recorded with its type. An id in Raising throws EDatabaseError, an id that
  // cannot be created answers 0, and a created id joins Existing so the next lookup finds it.
  int64_t NewFreim(int64_t AId, int64_t AType) override {
    Created.push_back({AId, AType});
    if (Raising.contains(AId)) throw EDatabaseError("Запись уже есть"_ansi);
    if (!Creatable.contains(AId)) return 0;
    Existing.insert(AId);
    return AId;
  }

  std::set<int64_t> Existing, Creatable, Raising;
  int64_t LookupFailure = -1000;
  std::vector<int64_t> Asked;
  std::vector<std::pair<int64_t, int64_t>> Created;
};

const TLoggedMessage kOpening{lgDataBase, ltInformation, u"Проверка базовых фреймов в БЗ"};
const TLoggedMessage kNotCreated{lgDataBase, ltError, u"Ошибка при создании фрейма. Фрейм не создан."};

TLoggedMessage NotFound(const char16_t* AText) { return {lgDataBase, ltInformation, AText}; }

// Every entry exists except 2, 128, 255 and 277. Id 2 cannot be created and gets the not-created
// error. 128 and 277 are created and need only their "not found" message. 255 raises, and its log
// line holds the exception text and the tag built from ClassName. CheckFreims answers 0 in any
// case.
TEST(CheckFreims, CreatesWhatIsMissingAndReportsEachStepInOrder) {
  TTestSource source;
  TLogRecorder log;
  source.OnAddToLog = log.AddHandler();
  for (const _Freim& entry : BaseFreims) {
    if (entry.Id != 2 && entry.Id != 128 && entry.Id != 255 && entry.Id != 277) source.Existing.insert(entry.Id);
  }
  // Id 0 is left missing to show that it is looked up but never created.
  source.Existing.erase(0);
  source.Creatable = {128, 277};
  source.Raising = {255};

  EXPECT_EQ(0, source.CheckFreims());

  const std::vector<TLoggedMessage> expected = {
      kOpening,
      NotFound(u"Фрейм не найден -> Создание Id=2 Type=1 ConnectCount=0 DataType=XML формат "
               "Descript=Базовый фрейм описания записей (record)"),
      kNotCreated,
      NotFound(u"Фрейм не найден -> Создание Id=128 Type=1 ConnectCount=0 DataType=XML формат Descript=AITypeTask"),
      NotFound(u"Фрейм не найден -> Создание Id=255 Type=1 ConnectCount=0 DataType=XML формат Descript=AITypeSource"),
      {lgDataBase, ltError, u"Ошибка при проверке типа фрейма. \"Запись уже есть\" <TTestSource.CheckFreims>"},
      NotFound(u"Фрейм не найден -> Создание Id=277 Type=1 ConnectCount=0 DataType=XML формат "
               "Descript=AITypeModuleMain"),
  };
  EXPECT_EQ(expected, log.Messages);
  EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{2, 1}, {128, 1}, {255, 1}, {277, 1}}), source.Created);
  EXPECT_EQ(0, source.Asked.front()) << "Id 0 is asked for, never created";
  // Each of the four creation attempts adds a second lookup except 255, whose exception skips it,
  // which gives three.
  EXPECT_EQ(BaseFreims.size() + 3, source.Asked.size()) << "one look-up per entry, one more per creation";
}

TEST(CheckFreims, ASourceThatFindsEverythingReportsOnlyTheOpening) {
  TTestSource source;
  TLogRecorder log;
  source.OnAddToLog = log.AddHandler();
  for (const _Freim& entry : BaseFreims) source.Existing.insert(entry.Id);
  EXPECT_EQ(0, source.CheckFreims());
  EXPECT_EQ(std::vector<TLoggedMessage>{kOpening}, log.Messages);
  EXPECT_TRUE(source.Created.empty());
}

// With nothing found and nothing created, each positive entry produces two messages. The opening
// message is at 0 and entry 0 adds none, so entry i lands at 2i-1 and 2i.
TEST(CheckFreims, ASourceThatFindsAndCreatesNothingReportsEveryPositiveEntry) {
  TTestSource source;
  TLogRecorder log;
  source.OnAddToLog = log.AddHandler();
  source.CheckFreims();
  ASSERT_EQ(1u + 2 * 60, log.Messages.size());
  for (size_t i = 1; i < BaseFreims.size(); ++i) {
    SCOPED_TRACE(BaseFreims[i].Id);
    const TLoggedMessage& notFound = log.Messages[2 * i - 1];
    EXPECT_EQ(WideFormat(u"Фрейм не найден -> Создание Id=%d Type=%d ConnectCount=0 DataType=XML формат Descript=%s",
                         {BaseFreims[i].Id, BaseFreims[i].Type, BaseFreims[i].Descript}),
              notFound.Text);
    EXPECT_EQ(kNotCreated, log.Messages[2 * i]);
  }
}

// Unlike the exception from NewFreim, an exception from a lookup is not turned into a log message;
// it leaves CheckFreims.
TEST(CheckFreims, AnErrorOfTheFirstLookUpReachesTheCaller) {
  TTestSource source;
  source.LookupFailure = 8;
  EXPECT_THROW(source.CheckFreims(), std::runtime_error);
}

// Message 1 comes from the lookup of id 0. Messages 2 to 6 belong to the first positive entry:
// lookup, not found, NewFreim, second lookup, not created.
TEST(CheckFreims, ThePlainSourceReportsItsMissingOperations) {
  TAISource source(nullptr, 0);
  TLogRecorder log;
  source.OnAddToLog = log.AddHandler();
  EXPECT_EQ(0, source.CheckFreims());
  // Opening, then per entry: GetFreim; for positive ids also the creation
  // message, NewFreim, GetFreim and the failure.
  ASSERT_EQ(1u + 1 + 60 * 5, log.Messages.size());
  const TLoggedMessage getFreim{lgDataBase, ltError, u"Функция \"GetFreim\" не переопределена"};
  const TLoggedMessage newFreim{lgDataBase, ltError, u"Функция \"NewFreim\" не переопределена"};
  EXPECT_EQ(getFreim, log.Messages[1]);
  EXPECT_EQ(getFreim, log.Messages[2]);
  EXPECT_EQ(newFreim, log.Messages[4]);
  EXPECT_EQ(getFreim, log.Messages[5]);
  EXPECT_EQ(kNotCreated, log.Messages[6]);
}

// Reset clears Locked and Cache. LoadFreim fails silently, while GetFreimData logs at information
// level. GetFreimConnects returns a new empty list on each call, and FinalizeSource finalizes the
// frame.
TEST(Source, DefaultAnswers) {
  TAISource source(nullptr, 0);
  TLogRecorder log;
  source.OnAddToLog = log.AddHandler();
  source.Locked = true;
  source.Cache.resize(3);

  EXPECT_TRUE(source.Reset());
  EXPECT_FALSE(source.Locked);
  EXPECT_TRUE(source.Cache.empty());
  EXPECT_TRUE(source.InitializeSource());
  EXPECT_FALSE(source.LoadFreim(1));
  EXPECT_FALSE(source.GetFreimData(1));
  EXPECT_EQ(std::vector<TLoggedMessage>({{lgDataBase, ltInformation, u"Функция \"GetFreimData\" не переопределена"}}),
            log.Messages);
  auto links = source.GetFreimConnects(5);
  ASSERT_TRUE(links);
  EXPECT_EQ(0, links->GetCount());
  EXPECT_NE(links, source.GetFreimConnects(5)) << "a new list each time";

  EXPECT_EQ(0, source.Reserved1());
  EXPECT_EQ(0, source.Reserved2(1));
  EXPECT_EQ(0, source.Reserved3(1));
  EXPECT_EQ(0, source.Reserved4());
  EXPECT_EQ(0, source.Reserved5(1));
  EXPECT_EQ(0, source.Reserved6(1));
  EXPECT_EQ(0, source.Reserved7(1));
  EXPECT_EQ(0, source.Reserved8());
  EXPECT_EQ(0, source.Reserved9(1, 2));
  EXPECT_EQ(1u, log.Messages.size()) << "reserved operations report nothing";

  source.Initialize();
  source.Id = 4;
  EXPECT_TRUE(source.FinalizeSource());
  EXPECT_FALSE(source.Initialized);
  EXPECT_EQ(0, source.Id);
}

// The base RegisterType throws EAbstractError, with a message naming the class and the method.
TEST(Source, RegisterTypeMustBeProvided) {
  TAISource source(nullptr, 0);
  try {
    source.RegisterType("Word");
    FAIL() << "no error";
  } catch (const EAbstractError& e) {
    EXPECT_EQ("Функция не переопределена \"TAISource.RegisterType\""_ansi, e.Message());
  }
}

// The parent passed to the constructor becomes the child's Source. GetSource hands out an added
// reference, which is released afterwards, and a source created with null has no Source.
TEST(Source, AParentSourceBecomesTheSourceOfTheFrame) {
  auto parent = TAIFreim::CreateShared<TAISource>(nullptr, 0);
  parent->Name = u"parent";
  auto child = TAIFreim::CreateShared<TAISource>(parent.Get(), 7);
  EXPECT_EQ(static_cast<IAISource*>(parent.Get()), child->Source.Get());
  EXPECT_EQ(7, child->Id);
  EXPECT_FALSE(TAIFreim::CreateShared<TAISource>(nullptr, 1)->Source);

  IAISource* answered = nullptr;
  ASSERT_EQ(S_OK, child->GetSource(&answered));
  EXPECT_EQ(static_cast<IAISource*>(parent.Get()), answered);
  answered->Release();

  // The interface answers the frame operations of the source itself.
  TComPtr<IAISource> intf = parent.Query<IAISource>(IID_IAISource);
  ASSERT_TRUE(intf);
  EXPECT_EQ(S_OK, intf->SetType(12));
  EXPECT_EQ(12, parent->Type);
  EXPECT_FALSE(intf->LoadFreim(3));
  TComPtr<IAIFreim> asFreim = intf.Query<IAIFreim>(IID_IAIFreim);
  EXPECT_EQ(static_cast<IAIFreim*>(parent.Get()), asFreim.Get());
}

// ChangeSource takes effect only before Initialize, while SetSource always does. Finalize drops
// the frame's reference, so the second source's count falls back to the test's own one.
TEST(Source, ChangeSourceOnlyBeforeInitializeSetSourceAlways) {
  auto first = TAIFreim::CreateShared<TAISource>(nullptr, 1);
  auto second = TAIFreim::CreateShared<TAISource>(nullptr, 2);
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 3);

  freim->ChangeSource(first.Get());
  EXPECT_EQ(static_cast<IAISource*>(first.Get()), freim->Source.Get());
  freim->Initialize();
  freim->ChangeSource(second.Get());
  EXPECT_EQ(static_cast<IAISource*>(first.Get()), freim->Source.Get());
  ASSERT_EQ(S_OK, freim->SetSource(second.Get()));
  EXPECT_EQ(static_cast<IAISource*>(second.Get()), freim->Source.Get());

  freim->Finalize();
  EXPECT_FALSE(freim->Source) << "Finalize releases the source";
  EXPECT_EQ(1, second->RefCount());
}

class TEndingSource : public TAISource {
 public:
  explicit TEndingSource(bool* AGone) : TAISource(nullptr, 0), FGone(AGone) {}
  ~TEndingSource() override { *FGone = true; }

 private:
  bool* FGone;
};

TEST(Source, ASourceHeldOnlyByAFrameEndsWhenTheFrameFinalizes) {
  bool gone = false;
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 3);
  // The temporary's reference ends with this full expression, which leaves the frame's reference
  // as the only one; releasing it in Finalize runs the destructor.
  freim->ChangeSource(TAIFreim::CreateShared<TEndingSource>(&gone).Get());
  EXPECT_FALSE(gone);
  freim->Finalize();
  EXPECT_TRUE(gone);
}

// A new type description has type 0 and no prototypes or elements; TypeDescriptionElements ends
// with "Prototypes".
TEST(TypeDescription, StartsEmptyAsAFrame) {
  auto type = TAIFreim::CreateShared<TAIType>(nullptr, 80);
  EXPECT_EQ(80, type->Id);
  EXPECT_EQ(0, type->Type);
  EXPECT_TRUE(type->Prototypes.empty());
  EXPECT_TRUE(type->Elements.empty());
  type->Elements.assign(TypeDescriptionElements.begin(), TypeDescriptionElements.end());
  EXPECT_EQ(u"Prototypes", type->Elements.back().Name);
  EXPECT_STREQ("TAIType", type->ClassName());
}

}  // namespace
