// The client of the module system's log service. It creates the service
// objects a set of bits asks for, registers the module with each, and sends
// formatted messages to the working one.
//
// A service object is found by its program identifier, used as the bus name
// on the session bus (object path "/"), and is started through D-Bus
// activation when nobody owns the name. Registering binds the object to the
// process that answered, as an object reference would: when that process
// ends, the object is gone for good and a service started later is not used.
//
// Nothing waits for the service: each object registers from a thread of its
// own (the objects one after the other, in the order below), and SendToLog
// puts the message in a queue and returns. Messages queued before the
// registration is answered wait for it. The thread sends the queued
// messages as calls, in order, a bounded number at a time, without waiting
// for each answer. Queued and unanswered messages together are at most
// QueueLimit, so a hung service cannot make the program grow: beyond that,
// messages are refused. A message taken is lost only when the service
// leaves the bus; TakeLoss tells how many were.
//
// Each service object has a session bus connection of its own, through
// sd-bus directly. Use from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "unGlobals.h"

class TLogServiceObject;

// Bits of the service set.
inline constexpr uint8_t LogServiceInfoBit = 2;
inline constexpr uint8_t LogServiceConfigBit = 4;
inline constexpr uint8_t LogServiceWorkBit = 8;

class TClient_LogSystem {
 public:
  // How long the service may take to answer the registration (to start,
  // when the bus starts it).
  static constexpr int RegisterTimeoutMs = 10000;
  // Messages that may wait for the working service at once, queued or sent
  // and not answered.
  static constexpr int QueueLimit = 4096;
  // A call not answered in this time counts as failed and leaves the queue.
  static constexpr int ToLogTimeoutMs = 10000;
  // How long releasing the working object waits for its last messages.
  static constexpr int ReleaseWaitMs = 1000;

  // Creates "ZEL_LogSystem.Service_Info", "ZEL_LogSystem.Service_Config"
  // and "ZEL_LogSystem.Service_Work", in this order and each on its own,
  // when its bit is in AServices, and has each call RegisterClient(AID,
  // AName) without waiting for it. Without a session bus an object stays
  // empty. One that is not installed, fails or does not answer within
  // RegisterTimeoutMs takes no more messages and drops those it took;
  // nothing is reported. AName is system code page text.
  TClient_LogSystem(uint8_t AServices, int32_t AID, const AnsiString& AName);
  // Releases ServiceWork, ServiceConfig and ServiceInfo, in this order.
  ~TClient_LogSystem();
  TClient_LogSystem(const TClient_LogSystem&) = delete;
  TClient_LogSystem& operator=(const TClient_LogSystem&) = delete;

  // Formats AStrMsg (system code page) with AParams and queues ToLog(type,
  // group, text) for the working service; never waits for the service.
  // True when the message was queued. False, and nothing sent, when there is
  // no working service, the pattern does not fit its arguments, the service
  // did not register or is known to have left the bus (seen from an earlier
  // failed call), or QueueLimit messages are waiting for it already.
  bool SendToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams);
  // How many queued messages the working service took with it when it left
  // the bus, once all of them are settled; 0 before that and afterwards.
  size_t TakeLoss();

  // The service objects; empty when not asked for or not available.
  std::unique_ptr<TLogServiceObject> ServiceInfo;
  std::unique_ptr<TLogServiceObject> ServiceWork;
  std::unique_ptr<TLogServiceObject> ServiceConfig;
};
