/*
 * Serves the log object on the bus through a libdbus message filter. Handle sorts each message
 * into introspection, interface calls, credential replies and NameOwnerChanged signals. A call is
 * parsed by ReadCall and refused at once when it cannot be accepted; otherwise Answer handles it
 * once the caller's credentials are known, adding its line to the file and the call to FHeld.
 * Serve dispatches everything that has arrived, then WriteHeld writes the collected lines in one
 * go and only then sends their replies.
 */
#include "unLogService.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "unLogServiceInterface.h"

namespace {

constexpr char Interface[] = "ZEL_LogSystem.Service";
constexpr char NotRegistered[] = "ZEL_LogSystem.Error.NotRegistered";
const std::string NotRegisteredText = "RegisterClient must be called before ToLog";
const std::string SendersRule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged'";

}  // namespace

std::optional<TLogService::TCall> TLogService::ReadCall(DBusMessage* AMessage) {
  const char* interface = dbus_message_get_interface(AMessage);
  // A method call may carry no interface at all; such a call is still taken when its member and
  // signature match.
  if (std::strcmp(dbus_message_get_path(AMessage), "/") != 0 || (interface && std::strcmp(interface, Interface) != 0))
    return std::nullopt;
  TCall call;
  // The member and the exact signature must both match, so a ToLog with wrong argument types is
  // left to libdbus like an unknown method.
  call.ToLog = dbus_message_has_member(AMessage, "ToLog") && dbus_message_has_signature(AMessage, "iis");
  const bool registers = dbus_message_has_member(AMessage, "RegisterClient") && dbus_message_has_signature(AMessage, "is");
  if (!call.ToLog && !registers) return std::nullopt;  // libdbus answers that no such method exists
  // Both branches read the leading int32 into First; Group is read only for ToLog, and Text points
  // into the message's own storage.
  const bool read = call.ToLog ? dbus_message_get_args(AMessage, nullptr, DBUS_TYPE_INT32, &call.First, DBUS_TYPE_INT32,
                                                       &call.Group, DBUS_TYPE_STRING, &call.Text, DBUS_TYPE_INVALID)
                               : dbus_message_get_args(AMessage, nullptr, DBUS_TYPE_INT32, &call.First, DBUS_TYPE_STRING,
                                                       &call.Text, DBUS_TYPE_INVALID);
  return read ? std::optional(call) : std::nullopt;
}

namespace {

// Whether UTF-8 AText holds more than LogTextLimit characters (code
// points): every byte but a continuation byte starts one.
bool TooLong(const char* AText) {
  // A character takes at least one byte, so a text of at most LogTextLimit bytes can never be too
  // long and needs no counting.
  const size_t bytes = std::strlen(AText);
  if (bytes <= LogTextLimit) return false;
  size_t characters = 0;
  // Counts every byte that is not 10xxxxxx. For example, 2,000,000 bytes of two-byte characters
  // give 1,000,000 characters, below the 1,048,576 limit, so the text is accepted.
  for (size_t i = 0; i < bytes; ++i) characters += (static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80;
  return characters > LogTextLimit;
}

}  // namespace

TLogService::TLogService(std::string ABusName, TLogServiceFile& AFile)
    : FBusName(std::move(ABusName)), FFile(AFile), FConnection(ConnectToSessionBus()) {}

// Removes the filter before FConnection is released, so libdbus never calls Handle on a destroyed
// object.
TLogService::~TLogService() { dbus_connection_remove_filter(FConnection.get(), Filter, this); }

void TLogService::Export() {
  // One rule for every sender, set before the name is taken: a sender that
  // leaves is forgotten even when it left before its registration was read.
  TBusError error;
  dbus_bus_add_match(FConnection.get(), SendersRule.c_str(), &error);
  if (error.IsSet()) throw std::runtime_error("cannot follow the senders on the bus of " + FBusName);
  // No free function is passed, because the destructor removes the filter and this object owns the
  // connection.
  if (!dbus_connection_add_filter(FConnection.get(), Filter, this, nullptr))
    throw std::runtime_error("cannot export the object of " + FBusName);
}

void TLogService::TakeName() {
  TBusError error;
  // With DO_NOT_QUEUE, a name held elsewhere answers EXISTS instead of queuing this process, so
  // the throw happens at once.
  const int result = dbus_bus_request_name(FConnection.get(), FBusName.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
  if (result != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER && result != DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER)
    throw std::runtime_error("the name " + FBusName + " is owned by another process");
}

int TLogService::Socket() const {
  int socket = -1;
  dbus_connection_get_socket(FConnection.get(), &socket);
  return socket;
}

bool TLogService::Serve() {
  // A timeout of 0 reads and writes only what is ready without blocking; the loop then handles
  // every complete message, calling Handle for each one.
  dbus_connection_read_write(FConnection.get(), 0);
  while (dbus_connection_dispatch(FConnection.get()) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  WriteHeld();  // sending an answer writes what the socket takes at once
  // Replies not yet sent stay queued; Sending tells the caller to wait for the socket to become
  // writable.
  return dbus_connection_get_is_connected(FConnection.get());
}

bool TLogService::Sending() const { return dbus_connection_has_messages_to_send(FConnection.get()); }

DBusHandlerResult TLogService::Filter(DBusConnection*, DBusMessage* AMessage, void* AService) {
  return static_cast<TLogService*>(AService)->Handle(AMessage);
}

DBusHandlerResult TLogService::Handle(DBusMessage* AMessage) {
  switch (dbus_message_get_type(AMessage)) {
    case DBUS_MESSAGE_TYPE_METHOD_CALL: {
      if (dbus_message_is_method_call(AMessage, DBUS_INTERFACE_INTROSPECTABLE, "Introspect") &&
          dbus_message_has_path(AMessage, "/"))
        return Introspect(AMessage);
      const std::optional<TCall> call = ReadCall(AMessage);
      // NOT_YET_HANDLED lets libdbus answer with its own unknown-method error.
      if (!call) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
      Call(AMessage, *call);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    case DBUS_MESSAGE_TYPE_METHOD_RETURN:
    case DBUS_MESSAGE_TYPE_ERROR:
      // Only replies to this object's GetConnectionCredentials questions are claimed; other
      // replies pass on.
      return CredentialsAnswered(AMessage) ? DBUS_HANDLER_RESULT_HANDLED : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    case DBUS_MESSAGE_TYPE_SIGNAL:
      if (dbus_message_is_signal(AMessage, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
          dbus_message_has_sender(AMessage, DBUS_SERVICE_DBUS))
        NameOwnerChanged(AMessage);
      // The signal is left unclaimed even after it has been used, so any other filter still sees
      // it.
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    default:
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
}

// Refuses what can be refused at once; the rest is answered as soon as the
// sender's process is known, in order.
void TLogService::Call(DBusMessage* ACall, const TCall& ACallArguments) {
  const TCall& call = ACallArguments;
  const std::string sender = dbus_message_get_sender(ACall);
  // Only a registration may create a client entry, so a ToLog from an unknown sender never waits
  // for credentials.
  if (call.ToLog && !FClients.contains(sender)) return Reply(ACall, NotRegistered, NotRegisteredText);
  if (TooLong(call.Text))
    return Reply(ACall, "ZEL_LogSystem.Error.TooLong",
                 "a text may hold at most " + std::to_string(LogTextLimit) + " characters");
  // The first call of a sender creates its entry and asks the bus once; later calls find the
  // entry. A call is answered at once only when the sender is already known. Otherwise it is held,
  // with its own reference, behind earlier calls, so the calls are answered in the order they
  // arrived.
  const auto [client, added] = FClients.try_emplace(sender);
  if (added) AskForSender(sender);
  if (client->second.Sender) Answer(client->second, ACall, call);
  else client->second.Waiting.emplace_back(dbus_message_ref(ACall));
}

void TLogService::Answer(TClient& AClient, DBusMessage* ACall, const TCall& ACallArguments) {
  const TCall& call = ACallArguments;
  const TSender& sender = *AClient.Sender;
  if (!call.ToLog) {
    AClient.Registered = true;
    AClient.ID = std::to_string(call.First);
    AClient.Name = call.Text;
    FFile.Add({sender.ProcessID, sender.UserID, AClient.ID, AClient.Name, "RegisterClient", FBusName});
    FHeld.push_back({TBusMessage(dbus_message_ref(ACall)), false});
  } else if (!AClient.Registered) {
    Reply(ACall, NotRegistered, NotRegisteredText);
  } else {
    FFile.Add({sender.ProcessID, sender.UserID, AClient.ID, AClient.Name, std::to_string(call.First),
               std::to_string(call.Group), call.Text});
    FHeld.push_back({TBusMessage(dbus_message_ref(ACall)), true});
  }
}

// Answers the calls whose lines waited for the file, once they are in it.
void TLogService::WriteHeld() {
  if (FHeld.empty()) return;
  const std::vector<bool> written = FFile.WriteWaiting();
  for (size_t i = 0; i < FHeld.size(); ++i) {
    // A registration holds even when its line could not be written.
    if (written[i] || !FHeld[i].ToLog) Reply(FHeld[i].Call.get());
    else Reply(FHeld[i].Call.get(), DBUS_ERROR_FAILED, "the log file cannot be written");
  }
  FHeld.clear();
}

DBusHandlerResult TLogService::Introspect(DBusMessage* ACall) {
  const TBusMessage reply(dbus_message_new_method_return(ACall));
  // dbus_message_append_args takes the address of a char pointer, so the text needs a local
  // variable.
  const char* xml = LogServiceInterfaceXml;
  if (!reply || !dbus_message_append_args(reply.get(), DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID))
    return DBUS_HANDLER_RESULT_NEED_MEMORY;
  dbus_connection_send(FConnection.get(), reply.get(), nullptr);
  return DBUS_HANDLER_RESULT_HANDLED;
}

void TLogService::Reply(DBusMessage* ACall, const char* AError, const std::string& AText) {
  // The caller asked for no reply, so none is built.
  if (dbus_message_get_no_reply(ACall)) return;
  const TBusMessage reply(AError ? dbus_message_new_error(ACall, AError, AText.c_str())
                                 : dbus_message_new_method_return(ACall));
  if (reply) dbus_connection_send(FConnection.get(), reply.get(), nullptr);
}
