// The exception hierarchy. Messages are Windows-1251 text; ClassName() gives
// the names that appear in the system's messages.
#pragma once

#include <cstdint>
#include <exception>

#include "unStrings.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString AMessage) : FMessage(std::move(AMessage)) {}
  const AnsiString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  AnsiString FMessage;
};

#define VX_DECLARE_EXCEPTION(Name, Base)                                 \
  class Name : public Base {                                             \
   public:                                                               \
    using Base::Base;                                                    \
    const char* ClassName() const noexcept override { return #Name; }    \
  }

VX_DECLARE_EXCEPTION(EConvertError, Exception);
// A format pattern that does not fit its arguments.
VX_DECLARE_EXCEPTION(EFormatError, EConvertError);
VX_DECLARE_EXCEPTION(EInOutError, Exception);
VX_DECLARE_EXCEPTION(EDatabaseError, Exception);
VX_DECLARE_EXCEPTION(EInvalidOperation, Exception);
VX_DECLARE_EXCEPTION(EListError, Exception);

// An error that carries a COM status code.
class EOleException : public Exception {
 public:
  EOleException(AnsiString AMessage, int32_t AErrorCode) : Exception(std::move(AMessage)), FErrorCode(AErrorCode) {}
  int32_t ErrorCode() const noexcept { return FErrorCode; }
  const char* ClassName() const noexcept override { return "EOleException"; }

 private:
  int32_t FErrorCode;
};

// Message and class name of whatever is being handled (inside a catch block).
AnsiString CurrentExceptionMessage();
const char* CurrentExceptionClassName();
