// The default object and module, and the common object and module that
// hand every property on to an inner object.
#include <gtest/gtest.h>

#include "ProgramLogCapture.h"
#include "vxModule.h"
#include "vxObject.h"

namespace {

struct TObjectValues {
  int32_t Id = -1, Number1 = -1, Number2 = -1, Number3 = -1, Number4 = -1;
  WideString Text1 = u"x", Text2 = u"x", Text3 = u"x", Text4 = u"x", Text5 = u"x", Text6 = u"x";
  double Real1 = -1, Real2 = -1;
  bool AllSucceeded = true;
};

// Reads every property through the interface, as a client would.
TObjectValues ReadAll(IVXObject& AObject) {
  TObjectValues v;
  // All thirteen getters run in this initializer before any result is looked at, so one failing
  // getter does not keep the others from filling their fields.
  const HRESULT results[] = {
      AObject.GetId(v.Id),           AObject.GetText1(v.Text1),     AObject.GetText2(v.Text2),
      AObject.GetText3(v.Text3),     AObject.GetText4(v.Text4),     AObject.GetText5(v.Text5),
      AObject.GetText6(v.Text6),     AObject.GetNumber1(v.Number1), AObject.GetNumber2(v.Number2),
      AObject.GetNumber3(v.Number3), AObject.GetNumber4(v.Number4), AObject.GetReal1(v.Real1),
      AObject.GetReal2(v.Real2)};
  // AllSucceeded stays true only if every result equals S_OK exactly; another success code such as
  // S_FALSE counts as a failure here.
  for (HRESULT result : results) v.AllSucceeded = v.AllSucceeded && result == S_OK;
  return v;
}

// Checks the answers of an object with no values of its own: every call returned S_OK, the
// identifier is AId, all six texts are empty, and the four numbers and two reals are zero.
void ExpectDefaults(const TObjectValues& AValues, int32_t AId) {
  EXPECT_TRUE(AValues.AllSucceeded);
  EXPECT_EQ(AValues.Id, AId);
  // Pointers are listed so that no string is copied into the initializer list.
  for (const WideString* text : {&AValues.Text1, &AValues.Text2, &AValues.Text3, &AValues.Text4, &AValues.Text5,
                                 &AValues.Text6})
    EXPECT_TRUE(text->empty());
  for (int32_t number : {AValues.Number1, AValues.Number2, AValues.Number3, AValues.Number4}) EXPECT_EQ(number, 0);
  EXPECT_EQ(AValues.Real1, 0.0);
  EXPECT_EQ(AValues.Real2, 0.0);
}

// An inner object with values of its own, which records the writes it gets.
class TValueObject : public TVXObject {
 public:
  // Only four getters give values of their own; every other getter falls to TVXObject, so Text2
  // read through the common module must come back empty.
  HRESULT GetText1(WideString& AValue) noexcept override {
    AValue = u"first";
    return S_OK;
  }
  HRESULT GetText6(WideString& AValue) noexcept override {
    AValue = u"sixth";
    return S_OK;
  }
  HRESULT GetNumber3(int32_t& AValue) noexcept override {
    AValue = 33;
    return S_OK;
  }
  HRESULT GetReal2(double& AValue) noexcept override {
    AValue = 2.5;
    return S_OK;
  }
  // The two writers keep what they receive so that a test can see that a write made through the
  // common module reached this object.
  HRESULT SetNumber1(int32_t AValue) noexcept override {
    Number1Written = AValue;
    return S_OK;
  }
  HRESULT SetText4(const WideString& AValue) noexcept override {
    Text4Written = AValue;
    return S_OK;
  }
  int32_t Number1Written = 0;
  WideString Text4Written;
};

// A failure HRESULT that TFailingObject returns, so a test can check that exactly this code
// reaches the caller unchanged.
constexpr HRESULT InnerFailure = static_cast<HRESULT>(0x80040005u);

class TFailingObject : public TVXObject {
 public:
  // The output is filled before the failure is returned; the common module's caller is still
  // expected to get an empty text, not "partial".
  HRESULT GetText2(WideString& AValue) noexcept override {
    AValue = u"partial";
    return InnerFailure;
  }
  HRESULT SetReal1(double) noexcept override { return InnerFailure; }
};

// A module whose only own answer is ModuleFlag1 true, used to tell whether the common module asks
// an inner module for its module values.
class TFlagModule : public TVXModule {
 public:
  HRESULT GetModuleFlag1(WordBool& AValue) noexcept override {
    AValue = WordTrue;
    return S_OK;
  }
};

template <class T>
TComPtr<T> Make() {
  return TComPtr<T>(new T);
}

}  // namespace

// A bare TVXObject answers the defaults with identifier 0; its writers report S_OK, yet a second
// read shows none of the new values.
TEST(VXObject, FreshObjectAnswersDefaultsAndIgnoresChanges) {
  const auto object = Make<TVXObject>();
  ExpectDefaults(ReadAll(*object), 0);
  EXPECT_EQ(object->SetText1(u"changed"), S_OK);
  EXPECT_EQ(object->SetId(5), S_OK);
  EXPECT_EQ(object->SetReal2(1.5), S_OK);
  ExpectDefaults(ReadAll(*object), 0);
}

TEST(VXModule, BothInterfacesAnswerTheSameValues) {
  const auto module = Make<TVXModule>();
  module->Id = 12;
  // IUnknown is taken through the TInterfacedObject base, and both interfaces are then queried
  // from it by IID, as a client holding only IUnknown would.
  TComPtr<IUnknown> unknown(static_cast<TInterfacedObject*>(module.Get()));
  const auto asObject = unknown.Query<IVXObject>(IID_IVXObject);
  const auto asModule = unknown.Query<IVXModule>(IID_IVXModule);
  ASSERT_TRUE(asObject && asModule);
  // Both views must read the same Id field set on the object, 12.
  ExpectDefaults(ReadAll(*asObject), 12);
  ExpectDefaults(ReadAll(*asModule), 12);

  WordBool flag1 = WordTrue, flag2 = WordTrue;
  int32_t number = -1;
  // Setting ModuleFlag1 to true succeeds, yet reading it back still gives false.
  EXPECT_EQ(asModule->SetModuleFlag1(WordTrue), S_OK);
  EXPECT_EQ(asModule->GetModuleFlag1(flag1), S_OK);
  EXPECT_EQ(asModule->GetModuleFlag2(flag2), S_OK);
  EXPECT_EQ(asModule->GetModuleNumber(number), S_OK);
  EXPECT_EQ(flag1, WordFalse);
  EXPECT_EQ(flag2, WordFalse);
  EXPECT_EQ(number, 0);
}

class CommonObject : public ::testing::Test {
 protected:
  TProgramLogCapture Log;
  // Each test gets a fresh module with no inner object, and Log captures what the program logs
  // during that test.
  TComPtr<TVXCommonModule> Module = CreateAutoObject<TVXCommonModule>(nullptr);
};

// Without Inner the module answers defaults but takes the identifier from its own Id field,
// accepts and drops writes, and logs nothing.
TEST_F(CommonObject, WithoutInnerAnswersDefaultsWithTheOwnId) {
  Module->Id = 4;
  ExpectDefaults(ReadAll(*Module), 4);
  EXPECT_EQ(Module->SetText1(u"ignored"), S_OK);
  EXPECT_EQ(Module->SetId(9), S_OK);
  ExpectDefaults(ReadAll(*Module), 4);
  WordBool flag = WordTrue;
  EXPECT_EQ(Module->GetModuleFlag1(flag), S_OK);
  EXPECT_EQ(flag, WordFalse);
  EXPECT_TRUE(Log.Log->Messages.empty());
}

// With Inner set, the identifier is read from and written to Inner's Id field: GetId gives 7,
// SetId(9) changes Inner, and the module's own Id stays 3.
TEST_F(CommonObject, IdentifierComesFromTheInnerField) {
  Module->Id = 3;
  Module->Inner = Make<TVXObject>().Get();
  Module->Inner->Id = 7;
  int32_t id = 0;
  EXPECT_EQ(Module->GetId(id), S_OK);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(Module->SetId(9), S_OK);
  EXPECT_EQ(Module->Inner->Id, 9);
  EXPECT_EQ(Module->Id, 3);
}

TEST_F(CommonObject, ValuesAndChangesArePassedThrough) {
  const auto inner = Make<TValueObject>();
  Module->Inner = inner.Get();
  const TObjectValues values = ReadAll(*Module);
  EXPECT_TRUE(values.AllSucceeded);
  EXPECT_EQ(values.Text1, u"first");
  EXPECT_EQ(values.Text6, u"sixth");
  EXPECT_EQ(values.Number3, 33);
  EXPECT_EQ(values.Real2, 2.5);
  EXPECT_TRUE(values.Text2.empty());
  EXPECT_EQ(Module->SetNumber1(41), S_OK);
  EXPECT_EQ(Module->SetText4(u"fourth"), S_OK);
  EXPECT_EQ(inner->Number1Written, 41);
  EXPECT_EQ(inner->Text4Written, u"fourth");
}

// The inner failure code comes back unchanged, the output text is cleared rather than left "stale"
// or set to the inner "partial", and each of the two failures adds one log line.
TEST_F(CommonObject, InnerFailureReachesTheCallerAndIsLogged) {
  Module->Inner = Make<TFailingObject>().Get();
  WideString text = u"stale";
  EXPECT_EQ(Module->GetText2(text), InnerFailure);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(Module->SetReal1(1.0), InnerFailure);
  // ASSERT rather than EXPECT, so the indexing below never runs on a shorter list.
  ASSERT_EQ(Log.Texts().size(), 2u);
  EXPECT_EQ(Log.Texts()[0],
            u"ОШИБКА: msg - \"Ошибка OLE 80040005\", code - \"$80040005\", class - \"TVXCommonModule\", "
            u"exception - \"EOleException\".");
  EXPECT_EQ(Log.Log->Messages[0].Type, ltError);
}

// ModuleFlag1 is taken from Inner only when Inner is a module: TFlagModule's true comes through,
// while a plain object gives false even though flag held true before the call.
TEST_F(CommonObject, ModuleFlagIsTakenOnlyFromAnInnerModule) {
  WordBool flag = WordTrue;
  Module->Inner = Make<TFlagModule>().Get();
  EXPECT_EQ(Module->GetModuleFlag1(flag), S_OK);
  EXPECT_EQ(flag, WordTrue);

  Module->Inner = Make<TValueObject>().Get();
  EXPECT_EQ(Module->GetModuleFlag1(flag), S_OK);
  EXPECT_EQ(flag, WordFalse);

  Module->Inner = Make<TFlagModule>().Get();
  WordBool flag2 = WordTrue;
  int32_t number = -1;
  // TFlagModule does not override these two, so they answer the TVXModule defaults.
  EXPECT_EQ(Module->GetModuleFlag2(flag2), S_OK);
  EXPECT_EQ(Module->GetModuleNumber(number), S_OK);
  EXPECT_EQ(flag2, WordFalse);
  EXPECT_EQ(number, 0);
}

// A call through the IVXModule interface got by query must reach the forwarding getter, giving the
// inner "first" rather than an empty default.
TEST_F(CommonObject, InterfacesReachTheForwardingOperations) {
  Module->Inner = Make<TValueObject>().Get();
  TComPtr<IUnknown> unknown(static_cast<TInterfacedObject*>(Module.Get()));
  const auto asModule = unknown.Query<IVXModule>(IID_IVXModule);
  ASSERT_TRUE(asModule);
  WideString text;
  EXPECT_EQ(asModule->GetText1(text), S_OK);
  EXPECT_EQ(text, u"first");
}
