// The automation object that one client of the chat agent module gets on the
// bus: a common module object whose class name carries the client's kind,
// handing every property of IVXObject and IVXModule to the program's running
// chat agent module.
#pragma once

#include <string>

#include "Vorn_VX_Agent_Chat.h"

class TVXAgentChatClient : public TVXCommonModule {
 public:
  // AClassName carries the kind's marker, e.g. "TVXAgentChat_Work"; AModule
  // must outlive the object.
  TVXAgentChatClient(std::string AClassName, TVXAgentChat& AModule);

  HRESULT GetText4(WideString& AValue) noexcept override { return Pass(&TVXCommonObject::GetText4, AValue); }
  HRESULT GetNumber4(int32_t& AValue) noexcept override { return Pass(&TVXCommonObject::GetNumber4, AValue); }
  HRESULT GetText5(WideString& AValue) noexcept override { return Pass(&TVXCommonObject::GetText5, AValue); }
  HRESULT GetReal1(double& AValue) noexcept override { return Pass(&TVXCommonObject::GetReal1, AValue); }
  HRESULT GetReal2(double& AValue) noexcept override { return Pass(&TVXCommonObject::GetReal2, AValue); }
  HRESULT GetText3(WideString& AValue) noexcept override { return Pass(&TVXCommonObject::GetText3, AValue); }
  HRESULT GetText6(WideString& AValue) noexcept override { return Pass(&TVXCommonObject::GetText6, AValue); }
  HRESULT GetId(int32_t& AValue) noexcept override { return Pass(&TVXCommonObject::GetId, AValue); }
  HRESULT GetNumber1(int32_t& AValue) noexcept override { return Pass(&TVXCommonObject::GetNumber1, AValue); }
  HRESULT GetNumber2(int32_t& AValue) noexcept override { return Pass(&TVXCommonObject::GetNumber2, AValue); }
  HRESULT GetText1(WideString& AValue) noexcept override { return Pass(&TVXCommonObject::GetText1, AValue); }
  HRESULT GetNumber3(int32_t& AValue) noexcept override { return Pass(&TVXCommonObject::GetNumber3, AValue); }
  HRESULT GetText2(WideString& AValue) noexcept override { return Pass(&TVXCommonObject::GetText2, AValue); }
  HRESULT GetModuleFlag1(WordBool& AValue) noexcept override { return Pass(&TVXCommonModule::GetModuleFlag1, AValue); }
  HRESULT GetModuleNumber(int32_t& AValue) noexcept override { return Pass(&TVXCommonModule::GetModuleNumber, AValue); }
  HRESULT GetModuleFlag2(WordBool& AValue) noexcept override { return Pass(&TVXCommonModule::GetModuleFlag2, AValue); }
  HRESULT SetModuleFlag1(WordBool AValue) noexcept override { return Pass(&TVXCommonModule::SetModuleFlag1, AValue); }
  HRESULT SetModuleFlag2(WordBool AValue) noexcept override { return Pass(&TVXCommonModule::SetModuleFlag2, AValue); }

  // The core's answer and the reply line, handed to the module.
  HRESULT RegistrateAnswer(const AnsiString& AAnswer, bool& AResult) noexcept;
  HRESULT Say(const WideString& AText) noexcept;

  // Logs the escaping error and keeps its message for the caller.
  HRESULT SafeCallException() noexcept override;
  const AnsiString& LastError() const { return FLastError; }

  const char* ClassName() const noexcept override { return FClassName.c_str(); }

 private:
  template <class Op, class T>
  HRESULT Pass(Op AOperation, T& AValue) noexcept {
    return Guard([&] { OleCheck((FModule.*AOperation)(AValue)); });
  }

  std::string FClassName;
  TVXAgentChat& FModule;
  AnsiString FLastError;
};
