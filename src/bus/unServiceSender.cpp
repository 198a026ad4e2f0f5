#include "unServiceSender.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QString>
#include <stdexcept>
#include <utility>

#include "unClient_LogSystem.h"
#include "unQtStrings.h"

namespace {

constexpr auto CallTimeout = std::chrono::milliseconds(TClient_LogSystem::ToLogTimeoutMs);

}  // namespace

TServiceSender::TServiceSender(DBusConnection& AConnection, std::string AOwner)
    : FConnection(AConnection), FOwner(std::move(AOwner)), FWakeUp(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (FWakeUp < 0) throw std::runtime_error("no eventfd for the log service sender");
  if (!dbus_connection_add_filter(&FConnection, Filter, this, nullptr)) {
    ::close(FWakeUp);
    throw std::runtime_error("out of memory");
  }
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
  dbus_connection_remove_filter(&FConnection, Filter, this);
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
    dbus_connection_read_write(&FConnection, 0);
    while (dbus_connection_dispatch(&FConnection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    ExpireOldCalls();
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
  const auto now = TClock::now();
  for (const TServiceMessage& message : messages) {
    TBusMessage call(dbus_message_new_method_call(FOwner.c_str(), "/", "ZEL_LogSystem.Service", "ToLog"));
    const QByteArray text = ToQString(message.Text).toUtf8();
    const char* textData = text.constData();
    dbus_uint32_t serial = 0;
    if (call &&
        dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &message.Type, DBUS_TYPE_INT32, &message.Group,
                                 DBUS_TYPE_STRING, &textData, DBUS_TYPE_INVALID) &&
        dbus_connection_send(&FConnection, call.get(), &serial)) {
      FPending.insert(serial);
      FSent.emplace_back(serial, now);
    } else {
      Answered(true);
    }
  }
}

// Sleeps until the bus has something for this thread, it can take what is
// waiting to be sent, a message is queued, or the oldest call times out.
void TServiceSender::WaitForTraffic() {
  int timeout = -1;
  if (dbus_connection_get_dispatch_status(&FConnection) == DBUS_DISPATCH_DATA_REMAINS) {
    timeout = 0;
  } else if (!FSent.empty()) {
    const auto left = FSent.front().second + CallTimeout - TClock::now();
    timeout = static_cast<int>(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  int socket = -1;
  if (dbus_connection_get_is_connected(&FConnection)) dbus_connection_get_socket(&FConnection, &socket);
  const short sending = dbus_connection_has_messages_to_send(&FConnection) ? POLLOUT : 0;
  pollfd waits[2] = {{FWakeUp, POLLIN, 0}, {socket, static_cast<short>(POLLIN | sending), 0}};
  if (::poll(waits, 2, timeout) > 0 && (waits[0].revents & POLLIN)) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(FWakeUp, &count, sizeof count);
  }
}

// A call not answered in time counts as failed, as does every call once
// the bus connection is lost.
void TServiceSender::ExpireOldCalls() {
  const bool connected = dbus_connection_get_is_connected(&FConnection);
  const auto now = TClock::now();
  while (!FSent.empty()) {
    const auto [serial, sent] = FSent.front();
    if (FPending.contains(serial)) {
      if (connected && now - sent < CallTimeout) break;
      FPending.erase(serial);
      Answered(true);
    }
    FSent.pop_front();
  }
}

DBusHandlerResult TServiceSender::Filter(DBusConnection*, DBusMessage* AMessage, void* ASender) {
  auto& self = *static_cast<TServiceSender*>(ASender);
  const int type = dbus_message_get_type(AMessage);
  if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
      self.FPending.erase(dbus_message_get_reply_serial(AMessage))) {
    self.Answered(type == DBUS_MESSAGE_TYPE_ERROR);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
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
  if (!dbus_connection_get_is_connected(&FConnection)) return false;
  TBusError error;
  const bool owned = dbus_bus_name_has_owner(&FConnection, FOwner.c_str(), &error);
  return owned && !error.IsSet();
}
