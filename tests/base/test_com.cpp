/*
 * Tests the COM layer: GUID text, reference counting through TComPtr, counted and owned objects,
 * QueryInterface argument checks, and how SafeCall and HandOut turn exceptions into HRESULT codes.
 * TTestObject adds ITest to any base class: it answers IID_ITest in GetInterface and passes other
 * ids on to the base, and it sets a flag when it is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "unCom.h"
#include "unExceptions.h"

namespace {

constexpr TGUID IID_ITest = TGUID::FromString("{12345678-9ABC-DEF0-1122-334455667788}");

// The protected non-virtual destructor forbids deleting through an ITest pointer, so objects end
// through reference counting or their owner.
class ITest : public virtual IUnknown {
 public:
  virtual int32_t Value() noexcept = 0;

 protected:
  ~ITest() = default;
};

template <class TBase>
class TTestObject : public TBase, public ITest {
 public:
  explicit TTestObject(bool* ADestroyed) : FDestroyed(ADestroyed) {}
  ~TTestObject() override { *FDestroyed = true; }
  int32_t Value() noexcept override { return 7; }

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override {
    if (AIID == IID_ITest) return static_cast<ITest*>(this);
    return TBase::GetInterface(AIID);
  }

 private:
  bool* FDestroyed;
};

// FromString accepts lowercase hex digits; ToString writes uppercase.
TEST(Com, GuidTextRoundTrip) {
  EXPECT_EQ(IID_ITest.ToString(), "{12345678-9ABC-DEF0-1122-334455667788}");
  EXPECT_EQ(TGUID::FromString("{12345678-9abc-def0-1122-334455667788}"), IID_ITest);
  EXPECT_EQ(IID_IUnknown.ToString(), "{00000000-0000-0000-C000-000000000046}");
}

TEST(Com, TheLastReleaseFreesACountedObject) {
  bool destroyed = false;
  auto* object = new TTestObject<TInterfacedObject>(&destroyed);
  {
    TComPtr<ITest> first(object);
    EXPECT_EQ(object->RefCount(), 1);
    TComPtr<ITest> copy = first;
    EXPECT_EQ(object->RefCount(), 2);
    // A move passes the reference on without counting it again and leaves copy empty.
    TComPtr<ITest> moved = std::move(copy);
    EXPECT_EQ(object->RefCount(), 2);
    EXPECT_FALSE(copy);
    TComPtr<IUnknown> unknown = first.Query<IUnknown>(IID_IUnknown);
    EXPECT_EQ(object->RefCount(), 3);
    EXPECT_FALSE(first.Query<ITest>(TGUID::FromString("{00000000-0000-0000-0000-000000000001}")));
    EXPECT_EQ(object->RefCount(), 3) << "a refused query takes no reference";
    TComPtr<ITest> again = unknown.Query<ITest>(IID_ITest);
    EXPECT_EQ(again->Value(), 7);
    EXPECT_EQ(object->RefCount(), 4);
    // moved and again already refer to the same object, so the assignment leaves the count at 4.
    moved = again;  // assigning the same object keeps the count right
    EXPECT_EQ(object->RefCount(), 4);
    moved = nullptr;
    EXPECT_EQ(object->RefCount(), 3);
  }
  EXPECT_TRUE(destroyed);
}

// The owned object lives on the stack: its count goes from 1 to 0 without deleting it, and it is
// destroyed only when the scope ends.
TEST(Com, AnOwnedObjectOutlivesItsReferences) {
  bool destroyed = false;
  {
    TTestObject<TOwnedInterfacedObject> object(&destroyed);
    TComPtr<ITest>(&object).Reset();
    EXPECT_EQ(object.RefCount(), 0);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(Com, QueryInterfaceChecksItsArguments) {
  bool destroyed = false;
  TTestObject<TOwnedInterfacedObject> object(&destroyed);
  IUnknown& unknown = object;
  // Prefilled with a non-null value, so the test proves a refused query writes null.
  void* result = &object;
  EXPECT_EQ(unknown.QueryInterface(IID_ITest, nullptr), E_POINTER);
  EXPECT_EQ(unknown.QueryInterface(TGUID{}, &result), E_NOINTERFACE);
  EXPECT_EQ(result, nullptr);
  TComPtr<ITest> receiver(&object);
  // Receive releases the reference receiver already held before the place is filled, so the count
  // ends at 1, not 2.
  EXPECT_EQ(unknown.QueryInterface(IID_ITest, reinterpret_cast<void**>(receiver.Receive())), S_OK);
  EXPECT_EQ(object.RefCount(), 1) << "Receive released the old reference";
}

// An EOleException with a failure code (high bit set) passes that code through; a positive code
// and every other exception, including a thrown int, become E_UNEXPECTED.
TEST(Com, SafeCallTurnsErrorsIntoStatusCodes) {
  const HRESULT custom = static_cast<HRESULT>(0x80040201u);
  EXPECT_EQ(SafeCall([] {}), S_OK);
  EXPECT_EQ(SafeCall([&] { throw EOleException("ole", custom); }), custom);
  EXPECT_EQ(SafeCall([] { throw EOleException("positive", 5); }), E_UNEXPECTED);
  EXPECT_EQ(SafeCall([] { throw EConvertError("x"); }), E_UNEXPECTED);
  EXPECT_EQ(SafeCall([] { throw std::runtime_error("x"); }), E_UNEXPECTED);
  EXPECT_EQ(SafeCall([] { throw 42; }), E_UNEXPECTED);
  EXPECT_TRUE(Failed(E_FAIL));
  EXPECT_TRUE(Succeeded(S_FALSE));
}

// With no place, the producer is never called; when the producer throws, the place keeps its old
// value.
TEST(Com, HandOutFillsTheCallersPlaceOnlyWhenThereIsOne) {
  bool worked = false;
  EXPECT_EQ(HandOut(static_cast<int32_t*>(nullptr), [&] { return worked = true; }), E_POINTER);
  EXPECT_FALSE(worked) << "nothing is worked out for a missing place";
  WideString text;
  EXPECT_EQ(HandOut(&text, [] { return WideString(u"seven"); }), S_OK);
  EXPECT_EQ(text, u"seven");
  const HRESULT custom = static_cast<HRESULT>(0x80040201u);
  EXPECT_EQ(HandOut(&text, []() -> WideString { throw EOleException("ole", custom); }), custom);
  EXPECT_EQ(text, u"seven") << "a failed value leaves the place as it was";
}

// HandOut adds a reference of its own to a returned interface (count 2), and a failure writes
// null.
TEST(Com, HandOutGivesAnInterfaceAReferenceOfItsOwn) {
  bool destroyed = false;
  auto* object = new TTestObject<TInterfacedObject>(&destroyed);
  const TComPtr<ITest> held(object);
  ITest* out = nullptr;
  EXPECT_EQ(HandOut(&out, [&] { return object; }), S_OK);
  EXPECT_EQ(out, held.Get());
  EXPECT_EQ(object->RefCount(), 2);
  out->Release();
  EXPECT_EQ(HandOut(&out, []() -> ITest* { throw EOleException("ole", E_FAIL); }), E_FAIL);
  EXPECT_EQ(out, nullptr) << "a failed interface goes out as nothing";
  EXPECT_EQ(object->RefCount(), 1);
}

}  // namespace
