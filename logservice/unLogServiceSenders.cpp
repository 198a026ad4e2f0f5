// TLogService: who the senders are, as the bus tells it, and when they leave.
#include <cstring>
#include <utility>

#include "unLogService.h"

namespace {

// ProcessID and UnixUserID from the a{sv} of GetConnectionCredentials.
void ReadCredentials(DBusMessage* AReply, std::string& AProcessID, std::string& AUserID) {
  DBusMessageIter reply, entries;
  // A reply that is not an array leaves both values at "?".
  if (!dbus_message_iter_init(AReply, &reply) || dbus_message_iter_get_arg_type(&reply) != DBUS_TYPE_ARRAY) return;
  for (dbus_message_iter_recurse(&reply, &entries); dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry, value;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &value);
    // Only uint32 values are read, so entries with other value types are passed over.
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32) continue;
    dbus_uint32_t number = 0;
    dbus_message_iter_get_basic(&value, &number);
    if (std::strcmp(key, "ProcessID") == 0) AProcessID = std::to_string(number);
    else if (std::strcmp(key, "UnixUserID") == 0) AUserID = std::to_string(number);
  }
}

}  // namespace

void TLogService::AskForSender(const std::string& AConnection) {
  const TBusMessage call(
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionCredentials"));
  const char* connection = AConnection.c_str();
  dbus_uint32_t serial = 0;
  // The serial of the question is the key under which its reply is matched. If the question cannot
  // be sent, the sender becomes "?" at once; from Call this means the call that caused the
  // question is answered straight away.
  if (call && dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &connection, DBUS_TYPE_INVALID) &&
      dbus_connection_send(FConnection.get(), call.get(), &serial))
    FAsked.emplace(serial, AConnection);
  else
    SenderKnown(AConnection, TSender{});
}

bool TLogService::CredentialsAnswered(DBusMessage* AReply) {
  const auto asked = FAsked.find(dbus_message_get_reply_serial(AReply));
  if (asked == FAsked.end()) return false;
  // Moved out before the entry is erased, since erasing destroys the stored string.
  const std::string connection = std::move(asked->second);
  FAsked.erase(asked);
  TSender sender;
  // An error reply leaves both process and user as "?".
  if (dbus_message_get_type(AReply) == DBUS_MESSAGE_TYPE_METHOD_RETURN)
    ReadCredentials(AReply, sender.ProcessID, sender.UserID);
  SenderKnown(connection, sender);
  return true;
}

void TLogService::SenderKnown(const std::string& AConnection, const TSender& ASender) {
  const auto client = FClients.find(AConnection);
  // Does nothing once the client has gone, for example when a departed sender's question is
  // answered later, or when its sender is already known.
  if (client == FClients.end() || client->second.Sender) return;
  client->second.Sender = ASender;
  // Waiting is emptied before the calls are answered. Each call is parsed again because TCall's
  // Text points into the message; ReadCall accepted these calls before they were held, so the
  // dereference has a value.
  for (const TBusMessage& call : std::exchange(client->second.Waiting, {}))
    Answer(client->second, call.get(), *ReadCall(call.get()));
}

void TLogService::NameOwnerChanged(DBusMessage* ASignal) {
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (!dbus_message_get_args(ASignal, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner, DBUS_TYPE_STRING,
                             &newOwner, DBUS_TYPE_INVALID) ||
      *newOwner != '\0' || !FClients.contains(name))
    return;
  // What it sent before it left is still written; the bus can no longer
  // tell who it was.
  SenderKnown(name, TSender{});
  // Any question still open for this name stays in FAsked; its reply finds no client and is
  // dropped.
  FClients.erase(name);
}
