/*
 * Tests the frame object: how it writes its id as text, what its interface answers, its Initialize
 * and Finalize cycle, shared and owned lifetimes, log output through the OnAddToLog handler, and
 * its XML form together with its links list. TKeptConnects stores link ids in a vector, so a test
 * can fill it directly and check what loading produced. TProbeFreim counts DoInitialize calls and
 * writes into an outside TProbeEnd, so a test can still read whether BeforeDestroy and the
 * destructor ran after the frame is gone. SaveAndReparse writes a frame to an element and parses
 * the resulting text into a new element, so each round trip passes through real XML text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "LogRecorder.h"
#include "aiBase.h"
#include "unFormat.h"
#include "unXml.h"

namespace {

// A links list that keeps its entries, as a storing source would provide.
class TKeptConnects : public TAI_Connects {
 public:
  using TAI_Connects::Add;
  using TAI_Connects::GetCount;
  using TAI_Connects::GetIdFreim;
  // Returns the index of the new entry: the size after the push minus one, so the first Add
  // answers 0.
  int32_t Add(int64_t AIdFreim) override {
    Ids.push_back(AIdFreim);
    return static_cast<int32_t>(Ids.size()) - 1;
  }
  // at() throws std::out_of_range for an index outside 0..count-1.
  int64_t GetIdFreim(int32_t AIndex) override { return Ids.at(AIndex); }
  int32_t GetCount() override { return static_cast<int32_t>(Ids.size()); }
  // Public so that tests can seed entries and compare the result of loading.
  std::vector<int64_t> Ids;
};

// What happened at the end of a probe frame.
struct TProbeEnd {
  // Set by the BeforeDestroy hook; Gone is set by the destructor.
  bool BeforeDestroy = false;
  bool Gone = false;
};

// Counts DoInitialize calls and notices its own end.
class TProbeFreim : public TAIFreim {
 public:
  // AEnd may be null; in that case the probe records nothing about its end.
  explicit TProbeFreim(int64_t AId, TProbeEnd* AEnd = nullptr) : TAIFreim(nullptr, AId), FEnd(AEnd) {}
  ~TProbeFreim() override {
    if (FEnd) FEnd->Gone = true;
  }
  // Returns DoInitializeAnswer so the test chooses the outcome, and the counter shows how often
  // Initialize really reached this step.
  bool DoInitialize() override {
    ++DoInitializeCalls;
    return DoInitializeAnswer;
  }
  void AfterCreate() override { AfterCreateCalled = true; }
  void BeforeDestroy() override {
    if (FEnd) FEnd->BeforeDestroy = true;
  }
  int DoInitializeCalls = 0;
  bool DoInitializeAnswer = true;
  bool AfterCreateCalled = false;

 private:
  TProbeEnd* FEnd;
};

// Covers zero, negatives and both int64 extremes; INT64_MIN has no positive counterpart in int64,
// so its digits must come out without negating the value.
TEST(FreimInterface, GetIdTextWritesTheSignedDecimal) {
  const struct {
    int64_t Id;
    const char16_t* Text;
  } cases[] = {
      {0, u"0"}, {7, u"7"}, {-5, u"-5"}, {-1, u"-1"},
      {INT64_MIN, u"-9223372036854775808"}, {INT64_MAX, u"9223372036854775807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, c.Id);
    WideString text;
    ASSERT_EQ(S_OK, freim->GetIdText(&text));
    EXPECT_EQ(c.Text, text);
  }
}

TEST(FreimInterface, AnswersItsValuesAndReportsAMissingOutput) {
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 12);
  TComPtr<IAIFreim> intf = freim.Query<IAIFreim>(IID_IAIFreim);
  ASSERT_TRUE(intf);

  WordBool stored = WordFalse;
  // One call sets id 300, type 1 and creation time 46000.25; the test checks only these three
  // values and the stored flag.
  ASSERT_EQ(S_OK, intf->SetFreimData(300, 1, 46000.25, 99, 5, &stored));
  EXPECT_EQ(WordTrue, stored);
  EXPECT_EQ(300, freim->Id);
  int64_t type = 0;
  TDateTime created = 0;
  ASSERT_EQ(S_OK, intf->GetType(&type));
  ASSERT_EQ(S_OK, intf->GetDateTimeCreate(&created));
  EXPECT_EQ(1, type);
  EXPECT_EQ(46000.25, created);

  // The place is filled in advance with a non-null value, which proves that GetConnects writes
  // null rather than leaving it as it was.
  IAI_Connects* links = reinterpret_cast<IAI_Connects*>(1);
  ASSERT_EQ(S_OK, intf->GetConnects(&links));
  EXPECT_EQ(nullptr, links) << "a new frame has no links object";
  freim->Connects = std::make_unique<TAI_Connects>();
  ASSERT_EQ(S_OK, intf->GetConnects(&links));
  // The interface hands out the links object the frame owns, with one added reference, which is
  // released next.
  EXPECT_EQ(static_cast<IAI_Connects*>(freim->GetConnects()), links);
  links->Release();

  // A null out-pointer gets E_POINTER, and nothing is written.
  EXPECT_EQ(E_POINTER, intf->GetType(nullptr));
  EXPECT_EQ(E_POINTER, intf->GetIdText(nullptr));
  EXPECT_FALSE(freim.Query<IAISource>(IID_IAISource)) << "a plain frame is no source";
}

// A second Initialize answers true without calling DoInitialize again; Finalize clears the flag,
// drops the links object and zeroes the id, type and creation time.
TEST(FreimLifecycle, InitializeOnceFinalizeEmpties) {
  auto freim = TAIFreim::CreateShared<TProbeFreim>(9);
  EXPECT_TRUE(freim->AfterCreateCalled);
  freim->Connects = std::make_unique<TAI_Connects>();
  freim->DateTimeCreate = 46000;
  freim->Type = 4;

  EXPECT_TRUE(freim->Initialize());
  EXPECT_TRUE(freim->Initialize());
  EXPECT_EQ(1, freim->DoInitializeCalls);
  EXPECT_TRUE(freim->Initialized);

  EXPECT_TRUE(freim->Finalize());
  EXPECT_FALSE(freim->Initialized);
  EXPECT_EQ(nullptr, freim->GetConnects());
  EXPECT_EQ(0, freim->Id);
  EXPECT_EQ(0, freim->Type);
  EXPECT_EQ(0, freim->DateTimeCreate);

  // After Finalize the cycle starts again.
  EXPECT_TRUE(freim->Initialize());
  EXPECT_EQ(2, freim->DoInitializeCalls);
}

// Initialized is set even though DoInitialize failed, so the next Initialize answers true and
// never retries.
TEST(FreimLifecycle, AFailedDoInitializeLeavesTheFlagSet) {
  auto freim = TAIFreim::CreateShared<TProbeFreim>(1);
  freim->DoInitializeAnswer = false;
  EXPECT_FALSE(freim->Initialize());
  EXPECT_TRUE(freim->Initialized);
  EXPECT_TRUE(freim->Initialize()) << "already initialized";
  EXPECT_EQ(1, freim->DoInitializeCalls);
}

// ChangeType takes effect only while the frame is not initialized; the interface setter SetType
// writes in either state.
TEST(FreimLifecycle, ChangeTypeOnlyBeforeInitialize) {
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 1);
  freim->ChangeType(5);
  EXPECT_EQ(5, freim->Type);

  freim->Initialize();
  freim->ChangeType(6);
  EXPECT_EQ(5, freim->Type);
  ASSERT_EQ(S_OK, freim->SetType(7));
  EXPECT_EQ(7, freim->Type);
}

// freim.Reset drops one reference and the queried pointer keeps the frame alive; the destructor
// runs at the end of the scope, but the BeforeDestroy hook does not.
TEST(FreimLifetime, SharedFrameEndsWithItsLastReference) {
  TProbeEnd end;
  {
    auto freim = TAIFreim::CreateShared<TProbeFreim>(1, &end);
    TComPtr<IAIFreim> second = freim.Query<IAIFreim>(IID_IAIFreim);
    freim.Reset();
    EXPECT_FALSE(end.Gone);
  }
  EXPECT_TRUE(end.Gone);
  EXPECT_FALSE(end.BeforeDestroy) << "only Dispose runs the hook";
}

// For an owned frame a reference count that falls to zero deletes nothing; resetting the owner
// runs BeforeDestroy and then the destructor.
TEST(FreimLifetime, OwnedFrameOutlivesAZeroCountAndEndsWithDispose) {
  TProbeEnd end;
  auto freim = TAIFreim::CreateOwned<TProbeFreim>(1, &end);
  EXPECT_TRUE(freim->AfterCreateCalled);
  { TComPtr<IAIFreim> borrowed = freim.get(); }
  EXPECT_FALSE(end.Gone) << "the owner still holds it";
  freim.reset();
  EXPECT_TRUE(end.BeforeDestroy);
  EXPECT_TRUE(end.Gone);
}

// When references are still held, resetting the owner runs the hook at once, but deletion waits
// for the last Reset, and calls in between still work.
TEST(FreimLifetime, DisposeWithReferencesOutstandingWaitsForTheLast) {
  TProbeEnd end;
  auto freim = TAIFreim::CreateOwned<TProbeFreim>(3, &end);
  TComPtr<IAIFreim> held = freim.get();
  freim.reset();
  EXPECT_TRUE(end.BeforeDestroy);
  EXPECT_FALSE(end.Gone);
  WideString text;
  EXPECT_EQ(S_OK, held->GetIdText(&text)) << "the reference stays usable";
  held.Reset();
  EXPECT_TRUE(end.Gone);
}

// Without a handler AddToLog answers false and WriteToLog answers 0. With a handler the pattern is
// formatted with its arguments ("a=%d" with 5 gives "a=5") and AddToLog passes on the handler's
// answer. A handler that throws is absorbed: no exception escapes, and the answers are false and
// 0.
TEST(FreimLog, AddToLogAndWriteToLogPassTheMessageOn) {
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 1);
  EXPECT_FALSE(freim->AddToLog(lgGeneral, ltInformation, "x")) << "no handler";
  EXPECT_EQ(0, freim->WriteToLog(lgGeneral, ltInformation, u"x", {}));

  TLogRecorder log;
  freim->OnAddToLog = log.AddHandler();
  EXPECT_TRUE(freim->AddToLog(lgDataBase, ltWarning, "a=%d", {5}));
  EXPECT_EQ(0, freim->WriteToLog(lgGeneral, ltError, u"Ошибка %s", {"b"}));
  ASSERT_EQ(2u, log.Messages.size());
  EXPECT_EQ(u"a=5", log.Messages[0].Text);
  EXPECT_EQ(lgDataBase, log.Messages[0].Group);
  EXPECT_EQ(ltWarning, log.Messages[0].Type);
  EXPECT_EQ(u"Ошибка b", log.Messages[1].Text) << "the wide pattern arrives as Windows-1251";

  freim->OnAddToLog = [](TLogGroupMessage, TLogTypeMessage, const AnsiString&, const TVarRecs&) -> bool {
    throw std::runtime_error("handler failed");
  };
  EXPECT_FALSE(freim->AddToLog(lgGeneral, ltInformation, "x"));
  EXPECT_EQ(0, freim->WriteToLog(lgGeneral, ltInformation, u"x", {}));
}

// The base Execute answers false and logs one error in the general group saying that it is not
// overridden.
TEST(FreimLog, ExecuteReportsThatItIsNotOverridden) {
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 1);
  TLogRecorder log;
  freim->OnAddToLog = log.AddHandler();
  EXPECT_FALSE(freim->Execute());
  ASSERT_EQ(1u, log.Messages.size());
  EXPECT_EQ(u"Функция \"Execute\" не переопределена", log.Messages[0].Text);
  EXPECT_EQ(lgGeneral, log.Messages[0].Group);
  EXPECT_EQ(ltError, log.Messages[0].Type);
}

// ---- XML form ---------------------------------------------------------------

// Writes the frame with the XML writer and reads the text back with the reader.
std::unique_ptr<TVornXmlNode1> SaveAndReparse(TAIFreim& AFreim) {
  // The element is named "Freim" so that the reparsed copy can show that the name survived.
  TVornXmlNode1 written(nullptr);
  written.SetName(u"Freim");
  // EXPECT is used instead of ASSERT because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_TRUE(AFreim.SaveToXml(&written));
  auto read = std::make_unique<TVornXmlNode1>(nullptr);
  EXPECT_TRUE(read->ParseElement(written.GetXml()));
  return read;
}

// Uses an id beyond 32 bits, a negative type, a fractional date, and texts with "<", "&" and
// Cyrillic letters, which exercises escaping and wide text.
TEST(FreimXml, NamedFrameRoundTrip) {
  auto original = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, 5000000000LL);
  original->Type = -3;
  original->DateTimeCreate = 46000.5;
  original->Name = u"Имя <1>";
  original->Title = u"Заголовок";
  original->Description = u"Описание & всё";

  auto element = SaveAndReparse(*original);
  EXPECT_EQ(u"Freim", element->Name());
  // The copy starts with id 1, so the id it ends up with must come from the XML.
  auto copy = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, 1);
  ASSERT_TRUE(copy->LoadFromXml(element.get()));
  EXPECT_EQ(5000000000LL, copy->Id);
  EXPECT_EQ(-3, copy->Type);
  EXPECT_EQ(46000.5, copy->DateTimeCreate);
  EXPECT_EQ(original->Name, copy->Name);
  EXPECT_EQ(original->Title, copy->Title);
  EXPECT_EQ(original->Description, copy->Description);
}

TEST(FreimXml, ChildOrderAndTexts) {
  auto freim = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, -5);
  freim->Name = u"N";
  TVornXmlNode1 element(nullptr);
  ASSERT_TRUE(freim->SaveToXml(&element));
  // The fields of the base frame come first, then the texts of the named frame.
  const char16_t* names[] = {u"Id", u"DateTimeCreate", u"Type", u"Connects", u"Description", u"Name", u"Title"};
  ASSERT_EQ(static_cast<int32_t>(std::size(names)), element.ChildCount());
  for (int32_t i = 0; i < element.ChildCount(); ++i) EXPECT_EQ(names[i], element.Children.GetItem(i)->Name()) << i;
  EXPECT_EQ(u"-5", element.FindChild(u"Id")->Text());
  // A Connects child is written even when the frame has no links object; it is simply empty.
  EXPECT_EQ(0, element.FindChild(u"Connects")->ChildCount());
  EXPECT_FALSE(freim->SaveToXml(nullptr));
  EXPECT_FALSE(freim->LoadFromXml(nullptr));
}

// Loading resets the id, type and links, but not the named texts: Name keeps "kept" because the
// element has no Name child. The element gains a Connects child during loading, even though the
// parsed text had none.
TEST(FreimXml, LoadingWithoutIdClearsAndGainsConnects) {
  auto freim = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, 44);
  freim->Type = 9;
  freim->Name = u"kept";
  freim->Connects = std::make_unique<TKeptConnects>();
  TVornXmlNode1 element(nullptr);
  ASSERT_TRUE(element.ParseElement(u"<Freim><Type>3</Type><Title>T</Title></Freim>"));

  ASSERT_TRUE(freim->LoadFromXml(&element));
  EXPECT_EQ(0, freim->Id);
  EXPECT_EQ(3, freim->Type);
  EXPECT_EQ(nullptr, freim->GetConnects()) << "loading clears the frame first";
  EXPECT_EQ(u"T", freim->Title);
  EXPECT_EQ(u"kept", freim->Name) << "a missing child leaves the text";
  EXPECT_TRUE(element.HasChild(u"Connects"));
}

// The creation time is also accepted as dd.mm.yyyy hh:nn:ss text, not only as a number.
TEST(FreimXml, CreationTimeInTheDateNotationIsReadToo) {
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 1);
  TVornXmlNode1 element(nullptr);
  ASSERT_TRUE(element.ParseElement(u"<F><DateTimeCreate>06.12.2005 14:03:07</DateTimeCreate></F>"));
  ASSERT_TRUE(freim->LoadFromXml(&element));
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", freim->DateTimeCreate), "06.12.2005 14:03:07");
}

// A negative id and an id beyond 32 bits survive saving, reparsing and loading, with one Connect
// child per id.
TEST(ConnectsXml, LinksRoundTripThroughTheFrame) {
  auto freim = TAIFreim::CreateShared<TAIFreim>(nullptr, 1);
  auto links = std::make_unique<TKeptConnects>();
  links->Ids = {10, -2, 7000000000LL};
  freim->Connects = std::move(links);

  auto element = SaveAndReparse(*freim);
  TVornXmlNode1* connects = element->FindChild(u"Connects");
  ASSERT_NE(nullptr, connects);
  EXPECT_EQ(3, connects->ChildCount());

  TKeptConnects loaded;
  ASSERT_TRUE(loaded.LoadFromXml(connects));
  EXPECT_EQ((std::vector<int64_t>{10, -2, 7000000000LL}), loaded.Ids);
}

// Only children named exactly "Connect" (the match is case-sensitive) with an IdFreim that can be
// read are taken: "x", an empty Connect and "Other" are skipped, and "$10" is read as hexadecimal,
// giving 16.
TEST(ConnectsXml, LoadTakesOnlyExactConnectWithAReadableId) {
  TVornXmlNode1 element(nullptr);
  ASSERT_TRUE(element.ParseElement(
      u"<Connects><Connect><IdFreim>1</IdFreim></Connect><connect><IdFreim>2</IdFreim></connect>"
      u"<Connect><IdFreim>x</IdFreim></Connect><Connect/><Other><IdFreim>3</IdFreim></Other>"
      u"<Connect><IdFreim>$10</IdFreim></Connect></Connects>"));
  TKeptConnects links;
  ASSERT_TRUE(links.LoadFromXml(&element));
  EXPECT_EQ((std::vector<int64_t>{1, 16}), links.Ids);
  EXPECT_FALSE(links.LoadFromXml(nullptr));
  EXPECT_FALSE(links.SaveToXml(nullptr));
}

// Saving appends Connect children after those already present, so the one existing child plus one
// link gives two, with the new link at index 1.
TEST(ConnectsXml, SavingAppendsAfterWhatIsThere) {
  TVornXmlNode1 element(nullptr);
  element.AddChild(u"Connect");
  TKeptConnects links;
  links.Ids = {4};
  ASSERT_TRUE(links.SaveToXml(&element));
  ASSERT_EQ(2, element.ChildCount());
  int64_t id = 0;
  EXPECT_TRUE(element.Children.GetItem(1)->ReadInt64(u"IdFreim", id));
  EXPECT_EQ(4, id);
}

TEST(Connects, TheListKeepsItsEntriesInOrder) {
  TAI_Connects links;
  TComPtr<IAI_Connects> intf = static_cast<IAI_Connects*>(&links);
  // index and owner are filled in advance, so the test can see that each call writes its result.
  int32_t index = -5, count = 0;
  int64_t idFreim = 0, owner = 5;
  // Add answers the count before the addition (0, 1, 2, 3), and a repeated id is kept as a new
  // entry.
  for (int64_t id : std::vector<int64_t>{8, -3, 8, 7000000000LL}) {
    SCOPED_TRACE(id);
    const int32_t expected = count;
    EXPECT_EQ(S_OK, intf->Add(id, &index));
    EXPECT_EQ(expected, index);
    EXPECT_EQ(S_OK, intf->GetCount(&count));
  }
  EXPECT_EQ(4, count);
  EXPECT_EQ(S_OK, intf->IndexOf(8, &index));
  EXPECT_EQ(0, index) << "the first entry of a repeated id";
  EXPECT_EQ(S_OK, intf->IndexOf(9, &index));
  EXPECT_EQ(-1, index);
  EXPECT_EQ(S_OK, intf->GetIdFreim(3, &idFreim));
  EXPECT_EQ(7000000000LL, idFreim);
  EXPECT_EQ(S_OK, intf->GetIdFreim(4, &idFreim));
  // An index outside the list still answers S_OK, with an id of 0.
  EXPECT_EQ(0, idFreim) << "outside the list";

  WordBool answer = WordFalse;
  // Delete by id removes only the first occurrence: {8, -3, 8, …} becomes {-3, 8, …}.
  EXPECT_EQ(S_OK, intf->Delete(8, &answer));
  EXPECT_EQ(WordTrue, answer);
  EXPECT_EQ((std::vector<int64_t>{-3, 8, 7000000000LL}), links.Items);
  // On {-3, 8, 7000000000} this removes 8; the following index 2 is then past the end of a
  // two-entry list and answers false.
  EXPECT_EQ(S_OK, intf->DeleteIndex(1, &answer));
  EXPECT_EQ(WordTrue, answer);
  EXPECT_EQ(S_OK, intf->DeleteIndex(2, &answer));
  EXPECT_EQ(WordFalse, answer);
  EXPECT_EQ(S_OK, intf->Delete(9, &answer));
  EXPECT_EQ(WordFalse, answer);
  EXPECT_EQ((std::vector<int64_t>{-3, 7000000000LL}), links.Items);

  TVornXmlNode1 element(nullptr);
  EXPECT_TRUE(links.SaveToXml(&element));
  EXPECT_EQ(2, element.ChildCount());
  EXPECT_EQ(S_OK, intf->Clear(&answer));
  EXPECT_EQ(WordTrue, answer);
  EXPECT_EQ(S_OK, intf->GetCount(&count));
  EXPECT_EQ(0, count);

  // Each reserved operation answers S_OK with false; the answer is preset to true before each call
  // so the write is visible.
  const std::function<HRESULT(WordBool*)> reserved[] = {
      [&](WordBool* AResult) { return intf->Reserved1(1, AResult); },
      [&](WordBool* AResult) { return intf->Reserved2(1, AResult); },
      [&](WordBool* AResult) { return intf->Reserved3(1, 2, AResult); },
  };
  for (size_t i = 0; i < std::size(reserved); ++i) {
    SCOPED_TRACE(i);
    answer = WordTrue;
    EXPECT_EQ(S_OK, reserved[i](&answer));
    EXPECT_EQ(WordFalse, answer);
  }
  EXPECT_EQ(S_OK, intf->SetOwnerId(-77));
  EXPECT_EQ(S_OK, intf->GetOwnerId(&owner));
  EXPECT_EQ(-77, owner);
  EXPECT_EQ(E_POINTER, intf->GetCount(nullptr));
}

// Loading clears the frame, links object included; the links of the
// element come back in a new one.
TEST(FreimXml, AFrameLoadsItsLinks) {
  // The copy gets a new links object holding the ids in their saved order, duplicate included,
  // with OwnerId set to the loaded frame id, 12.
  auto original = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, 12);
  original->Connects = std::make_unique<TAI_Connects>();
  for (int64_t id : std::vector<int64_t>{4, -9, 4}) original->Connects->Add(id);
  TVornXmlNode1 element(nullptr);
  ASSERT_TRUE(original->SaveToXml(&element));

  auto copy = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, 1);
  ASSERT_TRUE(copy->LoadFromXml(&element));
  ASSERT_NE(nullptr, copy->GetConnects());
  EXPECT_EQ((std::vector<int64_t>{4, -9, 4}), copy->GetConnects()->Items);
  EXPECT_EQ(12, copy->GetConnects()->OwnerId);
}

}  // namespace
