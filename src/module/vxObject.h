// Default object: answers its identifier and empty or zero values for the
// other properties, and ignores every change. Concrete objects override it.
#pragma once

#include "vxIAuto.h"
#include "vxIObject.h"

class TVXObject : public TInterfacedObject, public virtual IVXObject {
 public:
  // Readers, in the order of their operation slots.
  HRESULT GetText4(WideString& AValue) noexcept override;
  HRESULT GetNumber4(int32_t& AValue) noexcept override;
  HRESULT GetText5(WideString& AValue) noexcept override;
  HRESULT GetReal1(double& AValue) noexcept override;
  HRESULT GetReal2(double& AValue) noexcept override;
  HRESULT GetText3(WideString& AValue) noexcept override;
  HRESULT GetText6(WideString& AValue) noexcept override;
  HRESULT GetId(int32_t& AValue) noexcept override;
  HRESULT GetNumber1(int32_t& AValue) noexcept override;
  HRESULT GetNumber2(int32_t& AValue) noexcept override;
  HRESULT GetText1(WideString& AValue) noexcept override;
  HRESULT GetNumber3(int32_t& AValue) noexcept override;
  HRESULT GetText2(WideString& AValue) noexcept override;
  // Writers, in the same order; this class keeps none of the values.
  virtual HRESULT SetText4(const WideString& AValue) noexcept;
  virtual HRESULT SetNumber4(int32_t AValue) noexcept;
  virtual HRESULT SetText5(const WideString& AValue) noexcept;
  virtual HRESULT SetReal1(double AValue) noexcept;
  virtual HRESULT SetReal2(double AValue) noexcept;
  virtual HRESULT SetText3(const WideString& AValue) noexcept;
  virtual HRESULT SetText6(const WideString& AValue) noexcept;
  virtual HRESULT SetId(int32_t AValue) noexcept;
  virtual HRESULT SetNumber1(int32_t AValue) noexcept;
  virtual HRESULT SetNumber2(int32_t AValue) noexcept;
  virtual HRESULT SetText1(const WideString& AValue) noexcept;
  virtual HRESULT SetNumber3(int32_t AValue) noexcept;
  virtual HRESULT SetText2(const WideString& AValue) noexcept;

  int32_t Id = 0;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;
};

// The automation object through which a module shows an object to its
// clients: every property is handed on to Inner when there is one; without
// it the answers are the defaults of TVXObject, with the own Id.
class TVXCommonObject : public TAutoClient, public virtual IVXObject {
 public:
  // Readers, in the order of their operation slots.
  HRESULT GetText4(WideString& AValue) noexcept override;
  HRESULT GetNumber4(int32_t& AValue) noexcept override;
  HRESULT GetText5(WideString& AValue) noexcept override;
  HRESULT GetReal1(double& AValue) noexcept override;
  HRESULT GetReal2(double& AValue) noexcept override;
  HRESULT GetText3(WideString& AValue) noexcept override;
  HRESULT GetText6(WideString& AValue) noexcept override;
  HRESULT GetId(int32_t& AValue) noexcept override;
  HRESULT GetNumber1(int32_t& AValue) noexcept override;
  HRESULT GetNumber2(int32_t& AValue) noexcept override;
  HRESULT GetText1(WideString& AValue) noexcept override;
  HRESULT GetNumber3(int32_t& AValue) noexcept override;
  HRESULT GetText2(WideString& AValue) noexcept override;
  // Writers, in the same order.
  virtual HRESULT SetText4(const WideString& AValue) noexcept;
  virtual HRESULT SetNumber4(int32_t AValue) noexcept;
  virtual HRESULT SetText5(const WideString& AValue) noexcept;
  virtual HRESULT SetReal1(double AValue) noexcept;
  virtual HRESULT SetReal2(double AValue) noexcept;
  virtual HRESULT SetText3(const WideString& AValue) noexcept;
  virtual HRESULT SetText6(const WideString& AValue) noexcept;
  // Changes the Id field of Inner; the own Id never changes through it.
  virtual HRESULT SetId(int32_t AValue) noexcept;
  virtual HRESULT SetNumber1(int32_t AValue) noexcept;
  virtual HRESULT SetNumber2(int32_t AValue) noexcept;
  virtual HRESULT SetText1(const WideString& AValue) noexcept;
  virtual HRESULT SetNumber3(int32_t AValue) noexcept;
  virtual HRESULT SetText2(const WideString& AValue) noexcept;

  const char* ClassName() const noexcept override { return "TVXCommonObject"; }

  TComPtr<TVXObject> Inner;
  int32_t Id = 0;

 protected:
  void* GetInterface(const TGUID& AIID) noexcept override;

  // Clears AValue, then takes the value of the same reader of Inner; a
  // failure of Inner is raised, logged and answered with its status.
  template <class T>
  HRESULT ForwardRead(HRESULT (TVXObject::*AReader)(T&) noexcept, T& AValue) noexcept {
    return Guard([&] {
      AValue = T{};
      if (!Inner) return;
      T value{};
      OleCheck((Inner.Get()->*AReader)(value));
      AValue = std::move(value);
    });
  }
  template <class W, class T>
  HRESULT ForwardWrite(W AWriter, const T& AValue) noexcept {
    return Guard([&] {
      if (Inner) OleCheck((Inner.Get()->*AWriter)(AValue));
    });
  }
};
