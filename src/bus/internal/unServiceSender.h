// Sends the ToLog calls of one service object from a thread of its own, in
// the order they were queued, without waiting for each answer, and counts
// the answers as they come back. Queued and unanswered messages together
// never exceed TClient_LogSystem::QueueLimit.
//
// It speaks libdbus on a connection of its own, which registered with the
// service object before: the service knows its clients by connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "unBusConnection.h"
#include "unStrings.h"

struct TServiceMessage {
  int32_t Type;
  int32_t Group;
  WideString Text;
};

class TServiceSender {
 public:
  // AConnection must outlive the sender, which takes over all its traffic;
  // AOwner is the unique bus name of the service object's process.
  TServiceSender(DBusConnection& AConnection, std::string AOwner);
  // Gives the service up to ReleaseWaitMs to answer what is queued.
  ~TServiceSender();
  TServiceSender(const TServiceSender&) = delete;
  TServiceSender& operator=(const TServiceSender&) = delete;

  // False when the service has left the bus or QueueLimit messages wait for it.
  bool Queue(TServiceMessage AMessage);

 private:
  using TClock = std::chrono::steady_clock;

  void Run();
  void SendQueued();
  void WaitForTraffic();
  void ExpireOldCalls();
  static DBusHandlerResult Filter(DBusConnection*, DBusMessage* AMessage, void* ASender);
  void Answered(bool AFailed);
  bool OwnerStillOnBus();
  void Wake();

  DBusConnection& FConnection;
  std::string FOwner;
  int FWakeUp;  // an eventfd: messages queued, or time to end

  std::mutex FLock;
  std::condition_variable FSettled;    // nothing queued or unanswered any more
  std::deque<TServiceMessage> FQueue;  // guarded by FLock
  size_t FUnanswered = 0;              // guarded by FLock
  bool FWoken = false;                 // guarded by FLock
  bool FEnding = false;                // guarded by FLock
  bool FGone = false;                  // guarded by FLock

  // The sender thread's own: calls awaiting their answer, by serial, and
  // in the order sent with the time they were sent.
  std::unordered_set<dbus_uint32_t> FPending;
  std::deque<std::pair<dbus_uint32_t, TClock::time_point>> FSent;
  bool FCheckOwner = false;

  std::thread FThread;
};
