/*
 * Tells who sent the D-Bus call served on the current thread. TServedCall scopes link themselves
 * into a thread-local chain. TBusCallerIdentity takes the innermost scope at Impersonate and the
 * sender's bus name at OpenToken. At ReadTokenUser it asks the bus daemon for that name's unix
 * user, and LookupLocalAccount turns the user id into a name and domain. The steps only work in
 * that order, and RevertToSelf forgets both the call and the sender.
 */
#include "unCallerIdentity.h"

#include <pwd.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <cerrno>
#include <vector>

#include "unGlobals.h"
#include "unQtStrings.h"

namespace {

// Each thread keeps its own chain; null while no call is being served.
thread_local const TServedCall* CurrentCall = nullptr;

}  // namespace

bool LookupLocalAccount(uint32_t AUserId, AnsiString& AName, AnsiString& ADomain, AnsiString& AError) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // When no account has the uid, getpwuid_r returns 0 and leaves found null, so the message names
  // the id; a real failure, such as ERANGE when the buffer is too small, gives the system's text.
  const int error = ::getpwuid_r(AUserId, &entry, buffer.data(), buffer.size(), &found);
  if (!found) {
    AError = error ? SystemErrorText(error)
                   : AnsiString("Нет учётной записи с идентификатором "_ansi) + IntToStr(AUserId);
    return false;
  }
  AName = Utf8ToAnsi(entry.pw_name);
  // Uids 0 to 999 fall in SystemAccountDomain; uid 1000 gets the host name.
  ADomain = AUserId < FirstRegularUserId ? AnsiString(SystemAccountDomain) : GetLocalHostName();
  return true;
}

TServedCall::TServedCall(const QDBusConnection& AConnection, const QDBusMessage& AMessage)
    : FConnection(AConnection), FMessage(AMessage), FOuter(CurrentCall) {
  CurrentCall = this;
}

TServedCall::~TServedCall() { CurrentCall = FOuter; }

const TServedCall* TServedCall::Current() { return CurrentCall; }

bool TBusCallerIdentity::Impersonate() {
  FCall = TServedCall::Current();
  FSender.clear();
  FCallerLeft = false;
  return FCall != nullptr;
}

bool TBusCallerIdentity::OpenToken(AnsiString& AError) {
  if (!FCall) {
    AError = "Нет обслуживаемого вызова"_ansi;
    return false;
  }
  FSender = FCall->Message().service();
  if (FSender.isEmpty()) {
    AError = "Вызов не несёт имени отправителя"_ansi;
    return false;
  }
  return true;
}

bool TBusCallerIdentity::ReadTokenUser(uint32_t& AUserId, AnsiString& AError) {
  if (!FCall || FSender.isEmpty()) {
    AError = "Токен не открыт"_ansi;
    return false;
  }
  QDBusConnectionInterface* bus = FCall->Connection().interface();
  if (!bus) {
    AError = "Соединение не связано с шиной"_ansi;
    return false;
  }
  const QDBusReply<uint> reply = bus->serviceUid(FSender);
  if (!reply.isValid()) {
    // This is set only for a sender that has left the bus, and it stays until the next
    // Impersonate.
    FCallerLeft = reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    AError = QStringToAnsi(reply.error().message());
    return false;
  }
  AUserId = reply.value();
  return true;
}

bool TBusCallerIdentity::RevertToSelf() {
  const bool acting = FCall != nullptr;
  FCall = nullptr;
  FSender.clear();
  return acting;
}

bool TBusCallerIdentity::LookupAccount(uint32_t AUserId, AnsiString& AName, AnsiString& ADomain, AnsiString& AError) {
  return LookupLocalAccount(AUserId, AName, ADomain, AError);
}
