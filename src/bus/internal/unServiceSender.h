// Sends the ToLog calls of one service object from a thread of its own, in
// the order they were queued, without waiting for each answer, and counts
// the answers as they come back. Queued and unanswered messages together
// never exceed TClient_LogSystem::QueueLimit.
//
// It speaks sd-bus on a connection of its own, which registered with the
// service object before: the service knows its clients by connection. The
// connection answers a call that times out, or every call when the bus is
// lost, with an error of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "unSdBus.h"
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
  TServiceSender(sd_bus& AConnection, std::string AOwner);
  // Gives the service up to ReleaseWaitMs to answer what is queued.
  ~TServiceSender();
  TServiceSender(const TServiceSender&) = delete;
  TServiceSender& operator=(const TServiceSender&) = delete;

  // False when the service has left the bus or QueueLimit messages wait for it.
  bool Queue(TServiceMessage AMessage);

 private:
  void Run();
  void SendQueued();
  void WaitForTraffic();
  static int OnAnswer(sd_bus_message* AAnswer, void* ASender, sd_bus_error*);
  void Answered(bool AFailed);
  bool OwnerStillOnBus();
  void Wake();

  sd_bus& FConnection;
  std::string FOwner;
  int FWakeUp;  // an eventfd: messages queued, or time to end

  std::mutex FLock;
  std::condition_variable FSettled;    // nothing queued or unanswered any more
  std::deque<TServiceMessage> FQueue;  // guarded by FLock
  size_t FUnanswered = 0;              // guarded by FLock
  bool FWoken = false;                 // guarded by FLock
  bool FEnding = false;                // guarded by FLock
  bool FGone = false;                  // guarded by FLock

  bool FCheckOwner = false;  // the sender thread's own

  std::thread FThread;
};
