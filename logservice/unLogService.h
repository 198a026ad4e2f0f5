// One object of the log service: it owns one bus name on a connection of its
// own, so that it knows which of the service's names a client addressed.
//
// Who may log: the session bus admits only the processes of the user who runs
// it, so every caller is one of the user's own programs. A caller must
// register before it logs; ToLog from a sender that has not registered with
// this object is refused with an error and written nowhere. A registration
// ends when its sender leaves the bus. Every line names the process and the
// user of the sending connection as the bus tells them, asked once per
// connection; calls that come before the bus has answered wait for it, in
// order. Texts longer than LogTextLimit are refused.
//
// The calls are served through libdbus directly, in the thread that calls
// Serve: a message costs a fraction of what a Qt layer over it would.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "unBusConnection.h"
#include "unLogServiceFile.h"

// The longest Name or Text the service takes, in characters (code points);
// documented in zel.logsystem.xml.
inline constexpr size_t LogTextLimit = 1 << 20;

class TLogService {
 public:
  // Connects to the session bus for ABusName, e.g.
  // "ZEL_LogSystem.Service_Work"; AFile must outlive the object. Throws
  // std::runtime_error with the reason when there is no session bus.
  TLogService(std::string ABusName, TLogServiceFile& AFile);
  ~TLogService();
  TLogService(const TLogService&) = delete;
  TLogService& operator=(const TLogService&) = delete;

  // Starts following the senders and serving calls at "/". Throws
  // std::runtime_error with the reason on failure.
  void Export();
  // Takes the bus name; throws std::runtime_error when another process owns it.
  void TakeName();

  // The connection's socket, to wait on before Serve.
  int Socket() const;
  // Reads, serves and answers what has come (the lines of the calls served
  // together written in one go), and sends what waits to be sent as far as
  // the socket takes it. False once the bus has gone.
  bool Serve();
  // Whether answers wait to be sent.
  bool Sending() const;

 private:
  // The sending process and its user as the bus reported them: numbers as
  // text, "?" when the bus could not tell.
  struct TSender {
    std::string ProcessID = "?";
    std::string UserID = "?";
  };
  struct TClient {
    bool Registered = false;
    std::string ID;
    std::string Name;
    std::optional<TSender> Sender;    // empty until the bus answers
    std::vector<TBusMessage> Waiting;  // calls waiting for Sender
  };

  // The arguments of a call of the interface: ToLog(Type, Group, Text) or
  // RegisterClient(ID, Name), which leaves Group out.
  struct TCall {
    bool ToLog = false;
    dbus_int32_t First = 0, Group = 0;
    const char* Text = nullptr;  // UTF-8, owned by the message
  };
  // A call whose line waits for the file.
  struct THeld {
    TBusMessage Call;
    bool ToLog;
  };

  // The arguments of a call of the interface at "/"; none for other calls.
  static std::optional<TCall> ReadCall(DBusMessage* AMessage);
  static DBusHandlerResult Filter(DBusConnection*, DBusMessage* AMessage, void* AService);
  DBusHandlerResult Handle(DBusMessage* AMessage);
  void Call(DBusMessage* ACall, const TCall& ACallArguments);
  void Answer(TClient& AClient, DBusMessage* ACall, const TCall& ACallArguments);
  void WriteHeld();
  // Answers with zel.logsystem.xml.
  DBusHandlerResult Introspect(DBusMessage* ACall);
  bool CredentialsAnswered(DBusMessage* AReply);
  void AskForSender(const std::string& AConnection);
  void SenderKnown(const std::string& AConnection, const TSender& ASender);
  void NameOwnerChanged(DBusMessage* ASignal);
  void Reply(DBusMessage* ACall, const char* AError = nullptr, const std::string& AText = {});

  std::string FBusName;
  TLogServiceFile& FFile;
  TBusConnection FConnection;
  std::unordered_map<std::string, TClient> FClients;         // by the sender's unique bus name
  std::unordered_map<dbus_uint32_t, std::string> FAsked;     // credential questions by serial
  std::vector<THeld> FHeld;                                  // in the order of their lines
};
