#include "unServiceSender.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "unClient_LogSystem.h"

namespace {

constexpr uint64_t CallTimeoutUs = uint64_t{TClient_LogSystem::ToLogTimeoutMs} * 1000;
constexpr uint64_t RegisterTimeoutUs = uint64_t{TClient_LogSystem::RegisterTimeoutMs} * 1000;
constexpr char Interface[] = "ZEL_LogSystem.Service";

uint64_t MonotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

// Milliseconds from ANowUs until ADeadlineUs (both in CLOCK_MONOTONIC
// microseconds), rounded up; -1 for none.
int PollTimeout(uint64_t ANowUs, uint64_t ADeadlineUs) {
  if (ADeadlineUs == UINT64_MAX) return -1;
  if (ADeadlineUs <= ANowUs) return 0;
  return static_cast<int>(std::min<uint64_t>((ADeadlineUs - ANowUs + 999) / 1000, INT32_MAX));
}

}  // namespace

TServiceSender::TServiceSender(sd_bus& AConnection, std::string AProgID, int32_t AID, std::string AName,
                               std::shared_future<void> APrevious)
    : FConnection(AConnection),
      FProgID(std::move(AProgID)),
      FID(AID),
      FName(std::move(AName)),
      FPrevious(std::move(APrevious)),
      FRegistered(FRegisteredPromise.get_future().share()),
      FWakeUp(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
  if (FWakeUp < 0) throw std::runtime_error("no timer for the log service sender");
  FThread = std::thread([this] { Run(); });
}

TServiceSender::~TServiceSender() {
  {
    std::lock_guard lock(FLock);
    FReleasing = true;  // what waits goes at once
  }
  Wake();
  {
    std::unique_lock lock(FLock);
    FSettled.wait_for(lock, std::chrono::milliseconds(TClient_LogSystem::ReleaseWaitMs),
                      [this] { return FGone || (FQueue.empty() && FUnanswered == 0); });
    FEnding = true;
  }
  Wake();
  FThread.join();
  ::close(FWakeUp);
}

bool TServiceSender::Queue(TServiceMessage AMessage) {
  std::lock_guard lock(FLock);
  if (FGone || FQueue.size() + FUnanswered >= static_cast<size_t>(TClient_LogSystem::QueueLimit)) return false;
  FQueue.push_back(std::move(AMessage));
  // A queue that held something already has the timer set, or the thread
  // waits for room in the window.
  if (FQueue.size() == 1) WakeIn(GatherMs);
  else if (FQueue.size() == GatherLimit) Wake();
  return true;
}

size_t TServiceSender::TakeLoss() {
  std::lock_guard lock(FLock);
  if (!FGone || FUnanswered > 0 || FLossTaken) return 0;
  FLossTaken = true;
  return FLost;
}

void TServiceSender::Wake() {
  WakeIn(0);
}

// Sets the timer, which replaces a time set before.
void TServiceSender::WakeIn(int AMilliseconds) {
  itimerspec in{};
  in.it_value.tv_sec = AMilliseconds / 1000;
  in.it_value.tv_nsec = AMilliseconds % 1000 * 1000000L + 1;  // none would stop the timer
  ::timerfd_settime(FWakeUp, 0, &in, nullptr);
}

void TServiceSender::Run() {
  if (WaitForPrevious()) Register();
  for (;;) {
    {
      std::lock_guard lock(FLock);
      if (FEnding) break;
      FDraining = FReleasing;
    }
    SendQueued();
    WaitForTraffic();
    // Answers, and the errors the connection makes for calls that timed
    // out or were lost with the bus.
    while (sd_bus_process(&FConnection, nullptr) > 0) {
    }
    if (FInFlight.empty()) FAnswersDue = UINT64_MAX;
    if (!std::exchange(FCheckOwner, false)) continue;
    if (OwnerStillOnBus()) FFailedUnchecked = 0;  // timed out, or refused by the service itself
    else ServiceGone();
  }
  if (!FRegisteredSettled) FRegisteredPromise.set_value();
}

// False when the sender is to end first.
bool TServiceSender::WaitForPrevious() {
  if (!FPrevious.valid()) return true;
  while (FPrevious.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    std::lock_guard lock(FLock);
    if (FEnding) return false;
  }
  return true;
}

void TServiceSender::Register() {
  sd_bus_message* call = nullptr;
  int result = sd_bus_message_new_method_call(&FConnection, &call, FProgID.c_str(), "/", Interface, "RegisterClient");
  const TSdBusMessage callOwner(call);
  if (result >= 0) result = sd_bus_message_append(call, "is", FID, FName.c_str());
  if (result >= 0) result = sd_bus_call_async(&FConnection, nullptr, call, OnRegistered, this, RegisterTimeoutUs);
  if (result < 0) Unavailable();
}

int TServiceSender::OnRegistered(sd_bus_message* AAnswer, void* ASender, sd_bus_error*) {
  auto& sender = *static_cast<TServiceSender*>(ASender);
  const char* owner = sd_bus_message_get_sender(AAnswer);
  if (sd_bus_message_is_method_error(AAnswer, nullptr) > 0 || !owner) {
    sender.Unavailable();
  } else {
    sender.FOwner = owner;
    sender.FRegisteredSettled = true;
    sender.FRegisteredPromise.set_value();
  }
  return 0;
}

// The service is not there: what waits for it is dropped.
void TServiceSender::Unavailable() {
  {
    std::lock_guard lock(FLock);
    FGone = true;
    FQueue.clear();
    FSettled.notify_all();
  }
  FRegisteredSettled = true;
  FRegisteredPromise.set_value();
}

// Calls refused for the bus's limit go first, in their order; then what
// is queued, in groups, as far as the window takes it.
void TServiceSender::SendQueued() {
  if (FOwner.empty() || FOwnerLeft) return;
  while (!FRefused.empty() && FInFlight.size() < FWindow) {
    Send(std::move(FRefused.front()));
    FRefused.pop_front();
  }
  for (;;) {
    TCallGroup group;
    {
      std::lock_guard lock(FLock);
      const size_t room = FInFlight.size() < FWindow && FMessagesInFlight < Window ? Window - FMessagesInFlight : 0;
      const size_t count = GroupSize(std::min({room, FQueue.size(), GatherLimit}));
      group.Messages.assign(std::make_move_iterator(FQueue.begin()),
                            std::make_move_iterator(FQueue.begin() + static_cast<std::ptrdiff_t>(count)));
      FQueue.erase(FQueue.begin(), FQueue.begin() + static_cast<std::ptrdiff_t>(count));
      FUnanswered += count;
      FBacklog = !FQueue.empty();
    }
    if (group.Messages.empty()) return;
    Send(std::move(group));
  }
}

// Up to AMost of the queue's first messages, ending with the first long
// one: a call sent without asking for an answer is never refused, but the
// bus drops it when the service's queue there is over its limit of bytes.
// Called under FLock.
size_t TServiceSender::GroupSize(size_t AMost) const {
  for (size_t i = 0; i < AMost; ++i)
    if (FQueue[i].Text.size() > LongText) return i + 1;
  return AMost;
}

// Every call of the group but the last goes without asking for an answer:
// the answer to the last tells that the service has handled them all, as it
// handles a connection's calls in their order.
void TServiceSender::Send(TCallGroup AGroup) {
  const size_t last = AGroup.Messages.size() - 1;
  for (size_t i = AGroup.Delivered; i < last; ++i)
    if (SendCall(AGroup.Messages[i], nullptr) < 0) return Failed(AGroup.Messages.size());
  uint64_t cookie = 0;
  if (SendCall(AGroup.Messages[last], &cookie) < 0) return Failed(AGroup.Messages.size());
  FMessagesInFlight += AGroup.Messages.size();
  FInFlight.emplace(cookie, std::move(AGroup));
  if (FAnswersDue == UINT64_MAX) FAnswersDue = MonotonicUs() + uint64_t{AnswerMs} * 1000;
}

// A call that asks for an answer when ACookie is given, which then gets its
// cookie; a negative errno when it could not be sent.
int TServiceSender::SendCall(const TServiceMessage& AMessage, uint64_t* ACookie) {
  sd_bus_message* call = nullptr;
  int result = sd_bus_message_new_method_call(&FConnection, &call, FOwner.c_str(), "/", Interface, "ToLog");
  const TSdBusMessage callOwner(call);
  if (result >= 0)
    result = sd_bus_message_append(call, "iis", AMessage.Type, AMessage.Group, WideToUtf8(AMessage.Text).c_str());
  if (!ACookie) {
    if (result >= 0) result = sd_bus_message_set_expect_reply(call, 0);
    return result >= 0 ? sd_bus_send(&FConnection, call, nullptr) : result;
  }
  if (result >= 0) result = sd_bus_call_async(&FConnection, nullptr, call, OnAnswer, this, CallTimeoutUs);
  return result >= 0 ? sd_bus_message_get_cookie(call, ACookie) : result;
}

// Whether the thread reads what comes now: answers to make room for what
// waits, to settle on release, or when they have waited long enough; and
// whatever comes while no call is in flight (the registration's answer, or
// a call from any program on the bus, which must not clog the connection).
bool TServiceSender::AnswersWanted(uint64_t ANowUs) {
  return FInFlight.empty() || FDraining || FBacklog || !FRefused.empty() || ANowUs >= FAnswersDue;
}

// Sleeps until the bus has something for this thread that it wants now, it
// can take what is waiting to be sent, the timer is up (queued messages, or
// time to end), or the oldest call times out.
void TServiceSender::WaitForTraffic() {
  const int socket = sd_bus_get_fd(&FConnection);  // negative once the bus is lost: poll skips it
  int events = socket >= 0 ? std::max(sd_bus_get_events(&FConnection), 0) : 0;
  uint64_t deadline = UINT64_MAX;
  if (socket >= 0) sd_bus_get_timeout(&FConnection, &deadline);
  const uint64_t now = MonotonicUs();
  if (!AnswersWanted(now)) {
    events &= ~POLLIN;
    deadline = std::min(deadline, FAnswersDue);
  }
  pollfd waits[2] = {{FWakeUp, POLLIN, 0}, {socket, static_cast<short>(events), 0}};
  if (::poll(waits, 2, PollTimeout(now, deadline)) > 0 && (waits[0].revents & POLLIN)) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(FWakeUp, &count, sizeof count);
  }
}

int TServiceSender::OnAnswer(sd_bus_message* AAnswer, void* ASender, sd_bus_error*) {
  static_cast<TServiceSender*>(ASender)->Answered(AAnswer);
  return 0;
}

void TServiceSender::Answered(sd_bus_message* AAnswer) {
  uint64_t cookie = 0;
  sd_bus_message_get_reply_cookie(AAnswer, &cookie);
  const auto call = FInFlight.find(cookie);
  if (call == FInFlight.end()) return;
  TCallGroup group = std::move(call->second);
  FInFlight.erase(call);
  FMessagesInFlight -= group.Messages.size();
  if (sd_bus_message_is_method_error(AAnswer, nullptr) <= 0) return Settle(group.Messages.size(), false);
  // The bus limits the calls that wait for an answer, so it refused the
  // last one only.
  if (sd_bus_message_is_method_error(AAnswer, SD_BUS_ERROR_LIMITS_EXCEEDED) > 0) {
    group.Delivered = group.Messages.size() - 1;
    FRefused.push_back(std::move(group));
    FWindow = std::max<size_t>(1, std::min(FWindow, FInFlight.size()));
    return;
  }
  Failed(group.Messages.size());
}

// A failed call may mean that the service has left the bus; whether it has
// is asked once the answers at hand are read.
void TServiceSender::Failed(size_t AMessages) {
  if (FOwnerLeft) return Settle(AMessages, true);
  FFailedUnchecked += AMessages;
  FCheckOwner = true;
  Settle(AMessages, false);
}

void TServiceSender::Settle(size_t AMessages, bool ALost) {
  std::lock_guard lock(FLock);
  FUnanswered -= AMessages;
  if (ALost) FLost += AMessages;
  if (FQueue.empty() && FUnanswered == 0) FSettled.notify_all();
}

// Nothing more is sent to it; what failed since it was last seen, and what
// waits, is lost with it.
void TServiceSender::ServiceGone() {
  FOwnerLeft = true;
  size_t refused = 0;
  for (const TCallGroup& group : FRefused) refused += group.Messages.size();
  std::lock_guard lock(FLock);
  FGone = true;
  FLost += FFailedUnchecked + refused + FQueue.size();
  FUnanswered -= refused;
  FFailedUnchecked = 0;
  FRefused.clear();
  FQueue.clear();
  FBacklog = false;
  if (FUnanswered == 0) FSettled.notify_all();
}

// Asks the bus itself, which answers at once even when the service hangs.
bool TServiceSender::OwnerStillOnBus() {
  if (sd_bus_is_open(&FConnection) <= 0) return false;
  sd_bus_message* reply = nullptr;
  TSdBusError error;
  const int result = sd_bus_call_method(&FConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", FOwner.c_str());
  const TSdBusMessage replyOwner(reply);
  int owned = 0;
  return result >= 0 && sd_bus_message_read(reply, "b", &owned) >= 0 && owned;
}
