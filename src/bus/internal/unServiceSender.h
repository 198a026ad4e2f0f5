// Registers with one service object and sends its ToLog calls, from a
// thread of its own: nothing waits for the service but this thread.
// Messages queued before the registration is answered wait for it; when
// the service never answers it, they are dropped unreported, as a service
// that is not there is no error.
//
// The calls go in the order they were queued, one per message, without
// waiting for answers, but never more than Window at once. They go in
// groups of up to GatherLimit, of which only the last call asks for an
// answer: the service handles a connection's calls in order and answers
// only after it has written them, so that answer stands for the group.
// The bus refuses calls that ask for an answer beyond its limit of
// unanswered calls per connection (128 unless configured); a call it
// refused for that is sent again, with fewer groups in flight from then
// on. Queued and unanswered messages together never exceed
// TClient_LogSystem::QueueLimit.
//
// Every wake-up of the sender, the bus and the service costs more than a
// message itself, and messages come one or two at a time: so the first
// message queued wakes the thread GatherMs later (at once when GatherLimit
// are queued, or on release), and the thread sends what is queued
// whenever it is awake. While calls are in flight it reads the answers
// when it is awake anyway, when it needs them to send more, on release, or
// AnswerMs after the first unanswered call at the latest; with none in
// flight it reads whatever comes at once.
//
// A message taken is lost only when the service has left the bus (a
// message it refused itself, as on a full disk, it has answered for); the
// lost are counted, for TakeLoss.
//
// It speaks sd-bus on a connection of its own: the service knows its
// clients by connection. The connection answers a call that times out, or
// every call when the bus is lost, with an error of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "unSdBus.h"
#include "unStrings.h"

struct TServiceMessage {
  int32_t Type;
  int32_t Group;
  WideString Text;
};

// Calls sent together, of which only the last asks for an answer.
struct TCallGroup {
  std::vector<TServiceMessage> Messages;
  size_t Delivered = 0;  // the first ones, which the bus has taken already
};

class TServiceSender {
 public:
  // Calls in flight at most; below the bus's default limit.
  static constexpr size_t Window = 64;
  // How long the first queued message waits for others to go with it, and
  // how many make the thread send at once (and the most in a group).
  static constexpr int GatherMs = 5;
  static constexpr size_t GatherLimit = 32;
  // How long answers may wait unread.
  static constexpr int AnswerMs = 50;
  // A message longer than this (in UTF-16 units) ends its group.
  static constexpr size_t LongText = 65536;

  // AConnection must outlive the sender, which takes over all its traffic.
  // Registers as AID and AName (UTF-8) with the object behind AProgID,
  // which the bus starts when needed, once APrevious (when valid) has
  // settled its own registration, so that registrations keep their order.
  TServiceSender(sd_bus& AConnection, std::string AProgID, int32_t AID, std::string AName,
                 std::shared_future<void> APrevious);
  // Gives the service up to ReleaseWaitMs to answer what is queued.
  ~TServiceSender();
  TServiceSender(const TServiceSender&) = delete;
  TServiceSender& operator=(const TServiceSender&) = delete;

  // False when the service is not there or has left the bus, or QueueLimit
  // messages wait for it.
  bool Queue(TServiceMessage AMessage);
  // Ready once the registration is answered, or given up.
  std::shared_future<void> Registered() const { return FRegistered; }
  // The number of messages lost with the service, once it has left and
  // every call to it is settled; 0 before that and after the first answer.
  size_t TakeLoss();

 private:
  void Run();
  bool WaitForPrevious();
  void Register();
  static int OnRegistered(sd_bus_message* AAnswer, void* ASender, sd_bus_error*);
  void SendQueued();
  size_t GroupSize(size_t AMost) const;
  void Send(TCallGroup AGroup);
  int SendCall(const TServiceMessage& AMessage, uint64_t* ACookie);
  bool AnswersWanted(uint64_t ANowUs);
  void WaitForTraffic();
  static int OnAnswer(sd_bus_message* AAnswer, void* ASender, sd_bus_error*);
  void Answered(sd_bus_message* AAnswer);
  void Failed(size_t AMessages);
  void Settle(size_t AMessages, bool ALost);
  void ServiceGone();
  void Unavailable();
  bool OwnerStillOnBus();
  void Wake();
  void WakeIn(int AMilliseconds);

  sd_bus& FConnection;
  std::string FProgID;
  int32_t FID;
  std::string FName;
  std::shared_future<void> FPrevious;
  std::promise<void> FRegisteredPromise;
  std::shared_future<void> FRegistered;
  bool FRegisteredSettled = false;  // the sender thread's own
  int FWakeUp;  // a timer: messages to send, or time to end

  std::mutex FLock;
  std::condition_variable FSettled;    // nothing queued or unanswered any more
  std::deque<TServiceMessage> FQueue;  // guarded by FLock
  size_t FUnanswered = 0;              // taken from the queue, not answered; guarded by FLock
  bool FReleasing = false;             // guarded by FLock
  bool FEnding = false;                // guarded by FLock
  bool FGone = false;                  // no service to send to; guarded by FLock
  size_t FLost = 0;                    // guarded by FLock
  bool FLossTaken = false;             // guarded by FLock

  // The sender thread's own.
  std::string FOwner;  // the unique bus name of the registered object's process
  std::map<uint64_t, TCallGroup> FInFlight;  // by the cookie of the call that asks for the answer
  size_t FMessagesInFlight = 0;              // in FInFlight
  std::deque<TCallGroup> FRefused;           // whose last call the bus refused for its limit, in order
  size_t FWindow = Window;
  uint64_t FAnswersDue = UINT64_MAX;  // when the answers are to be read at the latest, in CLOCK_MONOTONIC microseconds
  bool FBacklog = false;               // queued messages wait for room in the window
  bool FDraining = false;              // FReleasing as the thread last saw it
  bool FCheckOwner = false;
  bool FOwnerLeft = false;
  size_t FFailedUnchecked = 0;  // failed since the owner was last found on the bus

  std::thread FThread;
};
