// The chat agent module on the session bus: one name per kind of client
// ("Vorn.VX.AgentChat.Info", ".Config", ".Work"), each on a connection of its
// own so that the name a client addressed gives its kind. A client's first
// call creates its own automation object (TVXAgentChatClient), which
// identifies the calling user; the object goes when the client leaves the
// bus. The contract is vorn.vx.agentchat.xml.
//
// Who may call: the session bus admits only the processes of the user who
// runs it. Calls are answered on the thread of the objects (the user
// interface's), each in bounded time: texts are limited to AgentTextLimit
// and nothing calls back to a caller. No call, however large, stops a
// connection reading; should one stop all the same, it is replaced.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "Vorn_VX_Agent_Chat_Client.h"

// The longest text Say and RegistrateAnswer take, in characters.
inline constexpr qsizetype AgentTextLimit = 4096;

// Callers that left the bus before they could be identified: no fault of
// the program, so they are counted and reported through the module as
// information, at most once per ReportInterval, with their number.
class TLeftCallers {
 public:
  static constexpr std::chrono::minutes ReportInterval{1};

  // AModule must outlive the object.
  explicit TLeftCallers(TVXAgentChat& AModule);
  // Reports what is counted and not reported yet.
  ~TLeftCallers();
  TLeftCallers(const TLeftCallers&) = delete;
  TLeftCallers& operator=(const TLeftCallers&) = delete;

  void Count();

 private:
  void Report();

  TVXAgentChat& FModule;
  int FUnreported = 0;
  QElapsedTimer FSinceReport;  // invalid until the first report
  QTimer FNextReport;
};

// The module's object under one bus name.
class TVXAgentChatBusObject : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  // AModule and ALeftCallers must outlive the object.
  TVXAgentChatBusObject(const QString& ABusName, TVXAgentChat& AModule, TLeftCallers& ALeftCallers);
  ~TVXAgentChatBusObject() override;

  // Connects, exports the object at "/" and asks for the name (queued behind
  // another owner). False, with the reason in AError, when that fails;
  // AQueued when another process owns the name for now.
  bool Publish(QString& AError, bool& AQueued);
  const QString& BusName() const { return FBusName; }
  qsizetype ClientCount() const { return FClients.size(); }
  // The connection's unique name, the owner of BusName once it is taken.
  QString UniqueName() const { return FConnection.baseService(); }
  const QDBusConnection& Connection() const { return FConnection; }

  // Asks the bus for an answer that only a connection that reads receives.
  void Ping();
  // False once the connection is lost, or the bus's answer to the last Ping
  // has not been read (by now it may have timed out).
  bool Reading() const;

  // The interfaces' methods (see vorn.vx.agentchat.xml).
  int GetId() { return Read<int32_t>(&TVXAgentChatClient::GetId); }
  QString GetText1() { return ReadText(&TVXAgentChatClient::GetText1); }
  QString GetText2() { return ReadText(&TVXAgentChatClient::GetText2); }
  QString GetText3() { return ReadText(&TVXAgentChatClient::GetText3); }
  QString GetText4() { return ReadText(&TVXAgentChatClient::GetText4); }
  QString GetText5() { return ReadText(&TVXAgentChatClient::GetText5); }
  QString GetText6() { return ReadText(&TVXAgentChatClient::GetText6); }
  int GetNumber1() { return Read<int32_t>(&TVXAgentChatClient::GetNumber1); }
  int GetNumber2() { return Read<int32_t>(&TVXAgentChatClient::GetNumber2); }
  int GetNumber3() { return Read<int32_t>(&TVXAgentChatClient::GetNumber3); }
  int GetNumber4() { return Read<int32_t>(&TVXAgentChatClient::GetNumber4); }
  double GetReal1() { return Read<double>(&TVXAgentChatClient::GetReal1); }
  double GetReal2() { return Read<double>(&TVXAgentChatClient::GetReal2); }
  bool GetModuleFlag1() { return Read<WordBool>(&TVXAgentChatClient::GetModuleFlag1) != WordFalse; }
  void SetModuleFlag1(bool Value);
  bool GetModuleFlag2() { return Read<WordBool>(&TVXAgentChatClient::GetModuleFlag2) != WordFalse; }
  void SetModuleFlag2(bool Value);
  int GetModuleNumber() { return Read<int32_t>(&TVXAgentChatClient::GetModuleNumber); }
  bool RegistrateAnswer(const QString& Answer);
  void Say(const QString& Text);

 Q_SIGNALS:
  void NewText(const QString& Text);
  void NewReply(const QString& Text);

 private Q_SLOTS:
  // The bus's signal: AName left when ANewOwner is empty.
  void NameOwnerChanged(const QString& AName, const QString& AOldOwner, const QString& ANewOwner);

 private:
  // The calling client's object, created by its first call; nullptr when
  // that failed (the error is answered).
  TVXAgentChatClient* Client();
  TComPtr<TVXAgentChatClient> CreateClient();
  // Answers a failed status as a bus error.
  void ReplyStatus(const TVXAgentChatClient& AClient, HRESULT AStatus);
  bool TooLong(const QString& AText);

  template <class T>
  T Read(HRESULT (TVXAgentChatClient::*AReader)(T&) noexcept) {
    T value{};
    if (TVXAgentChatClient* client = Client()) ReplyStatus(*client, (client->*AReader)(value));
    return value;
  }
  QString ReadText(HRESULT (TVXAgentChatClient::*AReader)(WideString&) noexcept);
  void Write(HRESULT (TVXAgentChatClient::*AWriter)(WordBool) noexcept, bool AValue);

  QString FBusName;
  std::string FClassName;
  TVXAgentChat& FModule;
  TLeftCallers& FLeftCallers;
  QDBusConnection FConnection;
  QHash<QString, TComPtr<TVXAgentChatClient>> FClients;  // by the client's unique bus name
  std::optional<QDBusPendingCall> FPing;
};

// The three names of the module, and its lines announced on each. Every
// AWatchInterval each connection pings the bus; one whose last answer has
// not been read by then is replaced by a new connection under the same
// name, which is reported once until that name is heard again.
class TVXAgentChatBus {
 public:
  static constexpr std::chrono::seconds WatchInterval{30};

  // Publishes AModule under its three names while this object lives; what
  // fails is logged through the module. AModule must outlive the object.
  explicit TVXAgentChatBus(TVXAgentChat& AModule, std::chrono::milliseconds AWatchInterval = WatchInterval);
  ~TVXAgentChatBus();
  TVXAgentChatBus(const TVXAgentChatBus&) = delete;
  TVXAgentChatBus& operator=(const TVXAgentChatBus&) = delete;

  static constexpr std::array<const char*, 3> BusNames = {"Vorn.VX.AgentChat.Info", "Vorn.VX.AgentChat.Config",
                                                          "Vorn.VX.AgentChat.Work"};
  const std::vector<std::unique_ptr<TVXAgentChatBusObject>>& Objects() const { return FObjects; }

 private:
  void Watch();
  // The module's object under ABusName, exported and asking for the name;
  // nullptr, with the reason in AError, when that fails.
  std::unique_ptr<TVXAgentChatBusObject> Publish(const QString& ABusName, QString& AError, bool& AQueued);

  TVXAgentChat& FModule;
  TLeftCallers FLeftCallers;  // outlives the objects
  std::vector<std::unique_ptr<TVXAgentChatBusObject>> FObjects;
  std::vector<bool> FReplacementReported;  // per object, until its name is heard again
  QTimer FWatch;
};
