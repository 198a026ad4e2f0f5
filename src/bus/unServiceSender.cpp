#include "unServiceSender.h"

#include <poll.h>
#include <sys/eventfd.h>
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

// Milliseconds until the connection's deadline (absolute, in CLOCK_MONOTONIC
// microseconds), rounded up; -1 for none.
int PollTimeout(uint64_t ADeadlineUs) {
  if (ADeadlineUs == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
  if (ADeadlineUs <= nowUs) return 0;
  return static_cast<int>(std::min<uint64_t>((ADeadlineUs - nowUs + 999) / 1000, INT32_MAX));
}

}  // namespace

TServiceSender::TServiceSender(sd_bus& AConnection, std::string AOwner)
    : FConnection(AConnection), FOwner(std::move(AOwner)), FWakeUp(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (FWakeUp < 0) throw std::runtime_error("no eventfd for the log service sender");
  FThread = std::thread([this] { Run(); });
}

TServiceSender::~TServiceSender() {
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
  bool wake = false;
  {
    std::lock_guard lock(FLock);
    if (FGone || FQueue.size() + FUnanswered >= static_cast<size_t>(TClient_LogSystem::QueueLimit)) return false;
    FQueue.push_back(std::move(AMessage));
    wake = !std::exchange(FWoken, true);
  }
  if (wake) Wake();
  return true;
}

void TServiceSender::Wake() {
  const uint64_t one = 1;
  // A full counter already wakes the thread.
  [[maybe_unused]] const ssize_t written = ::write(FWakeUp, &one, sizeof one);
}

void TServiceSender::Run() {
  for (;;) {
    {
      std::lock_guard lock(FLock);
      if (FEnding) return;
    }
    SendQueued();
    WaitForTraffic();
    // Answers, and the errors the connection makes for calls that timed
    // out or were lost with the bus.
    while (sd_bus_process(&FConnection, nullptr) > 0) {
    }
    if (std::exchange(FCheckOwner, false) && !OwnerStillOnBus()) {
      std::lock_guard lock(FLock);
      FGone = true;
      FSettled.notify_all();
    }
  }
}

void TServiceSender::SendQueued() {
  std::deque<TServiceMessage> messages;
  {
    std::lock_guard lock(FLock);
    messages.swap(FQueue);
    FWoken = false;
    FUnanswered += messages.size();
  }
  for (const TServiceMessage& message : messages) {
    sd_bus_message* call = nullptr;
    int result = sd_bus_message_new_method_call(&FConnection, &call, FOwner.c_str(), "/", "ZEL_LogSystem.Service",
                                                "ToLog");
    const TSdBusMessage callOwner(call);
    if (result >= 0)
      result = sd_bus_message_append(call, "iis", message.Type, message.Group, WideToUtf8(message.Text).c_str());
    if (result >= 0) result = sd_bus_call_async(&FConnection, nullptr, call, OnAnswer, this, CallTimeoutUs);
    if (result < 0) Answered(true);
  }
}

// Sleeps until the bus has something for this thread, it can take what is
// waiting to be sent, a message is queued, or the oldest call times out.
void TServiceSender::WaitForTraffic() {
  const int socket = sd_bus_get_fd(&FConnection);  // negative once the bus is lost: poll skips it
  const int events = socket >= 0 ? sd_bus_get_events(&FConnection) : 0;
  uint64_t deadline = UINT64_MAX;
  if (socket >= 0) sd_bus_get_timeout(&FConnection, &deadline);
  pollfd waits[2] = {{FWakeUp, POLLIN, 0}, {socket, static_cast<short>(std::max(events, 0)), 0}};
  if (::poll(waits, 2, PollTimeout(deadline)) > 0 && (waits[0].revents & POLLIN)) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(FWakeUp, &count, sizeof count);
  }
}

int TServiceSender::OnAnswer(sd_bus_message* AAnswer, void* ASender, sd_bus_error*) {
  static_cast<TServiceSender*>(ASender)->Answered(sd_bus_message_is_method_error(AAnswer, nullptr) > 0);
  return 0;
}

// A failed call may mean that the service has left the bus; then nothing
// more is sent to it.
void TServiceSender::Answered(bool AFailed) {
  if (AFailed) FCheckOwner = true;
  std::lock_guard lock(FLock);
  --FUnanswered;
  if (FQueue.empty() && FUnanswered == 0) FSettled.notify_all();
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
