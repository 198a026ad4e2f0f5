/*
 * Runs the chat agent's knowledge work on one thread. Run makes the answerer, opens the store,
 * then loops over posted lines from a mutex-guarded queue and, while the memory is away, over
 * retry attempts whose due time the condition variable waits for. Handle answers lines while the
 * memory is up; a failed answer marks the memory away, keeps the line and replies in the line's
 * language. TryToReconnect reopens the store quietly, backing off on failure, and once the store
 * is back it replays the kept lines.
 */
#include "unChatWorker.h"

#include <unistd.h>

#include <QChar>

#include <algorithm>

#include "Vorn_AI_Source_Ado.h"
#include "unCallerIdentity.h"
#include "unExceptions.h"

namespace {

// The language of a reply the mind does not give: English for a line
// written in Latin letters only, otherwise Russian.
bool WrittenInEnglish(const WideString& AText) {
  bool latin = false;
  for (char16_t c : AText) {
    const QChar::Script script = QChar(c).script();
    // Any Cyrillic letter decides Russian at once; a text with no Latin letter also gives Russian.
    // For example, "ok 42" is English and "42" is not.
    if (script == QChar::Script_Cyrillic) return false;
    latin = latin || script == QChar::Script_Latin;
  }
  return latin;
}

// The reason as the user reads it: without the "<Class.Operation>" that
// ends the program's own error messages.
WideString WithoutWhere(const WideString& AReason) {
  const size_t where = AReason.rfind(u" <");
  // Only the last " <" counts, and only when the text ends with '>': "locked <TDB.Open>" becomes
  // "locked", while "a < b" stays whole.
  return where != WideString::npos && AReason.ends_with(u'>') ? AReason.substr(0, where) : AReason;
}

WideString MemoryAwayReply(const WideString& ALine, const WideString& AReason) {
  const WideString reason = WithoutWhere(AReason);
  return WrittenInEnglish(ALine)
             ? u"I cannot reach my memory now: " + reason + u"; I will remember this when it is back."
             : u"Не могу сейчас обратиться к памяти: " + reason + u"; запомню, когда она вернётся.";
}

WideString MemoryBackReply(const WideString& ALine) {
  return WrittenInEnglish(ALine) ? u"My memory is back." : u"Память снова доступна.";
}

// Who the user's lines are from: the account that runs the program.
WideString UserSpeaker() {
  AnsiString name, domain, error;
  return LookupLocalAccount(::getuid(), name, domain, error) ? AnsiToWide(name) : WideString(u"user");
}

// A store whose tables are open can be read; whether it takes what the
// answerer writes, the answerer finds out.
bool StoreOpen(TAISourceAdo& AStore) {
  return AStore.Module && AStore.Module->Connection && AStore.Module->Connection->Connected() && AStore.FreimsTable &&
         AStore.FreimsTable->Active() && AStore.ConnectsTable && AStore.ConnectsTable->Active();
}

}  // namespace

TChatWorker::TChatWorker(TAISource& ASource, TAISourceAdo* AStore, TChatAnswererFactory AMakeAnswerer,
                         TChatReports& AReports, TRetryIntervals ARetry)
    : FSource(ASource), FStore(AStore), FMakeAnswerer(std::move(AMakeAnswerer)), FReports(AReports), FRetry(ARetry) {}

TChatWorker::~TChatWorker() {
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TChatWorker::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Run(); });
}

void TChatWorker::Post(const WideString& AText, TDateTime AWhen) {
  {
    const std::lock_guard lock(FMutex);
    FLines.push_back({AText, WideString(), AWhen});
  }
  FWake.notify_all();
}

void TChatWorker::Run() {
  FSpeaker = UserSpeaker();
  try {
    // A failing factory leaves FAnswerer null: the worker still opens the store, but Handle drops
    // every line.
    if (FMakeAnswerer) FAnswerer = FMakeAnswerer(FSource);
  } catch (...) {
    FReports.Log(lgGeneral, ltError, "Агент не сможет отвечать: %s"_ansi, {CurrentExceptionMessage()});
  }
  OpenAtStart();
  std::unique_lock lock(FMutex);
  while (WaitForWork(lock)) {
    // A due attempt goes before waiting lines, so lines posted while the memory is away are held
    // until the attempt has run.
    if (!FMemoryUp && std::chrono::steady_clock::now() >= FNextAttempt) {
      lock.unlock();
      TryToReconnect();
    } else {
      TChatLine line = std::move(FLines.front());
      FLines.pop_front();
      lock.unlock();
      line.Speaker = FSpeaker;
      Handle(line);
    }
    lock.lock();
  }
  lock.unlock();
  FAnswerer.reset();
}

bool TChatWorker::WaitForWork(std::unique_lock<std::mutex>& ALock) {
  for (;;) {
    if (FStopping) return false;
    // With the memory away, a due attempt counts as work even with no line waiting; with it up,
    // only a line or stopping ends the wait.
    if (!FLines.empty() || (!FMemoryUp && std::chrono::steady_clock::now() >= FNextAttempt)) return true;
    if (FMemoryUp)
      FWake.wait(ALock);
    else
      FWake.wait_until(ALock, FNextAttempt);
  }
}

void TChatWorker::OpenAtStart() {
  WideString why = OpenStore();
  FReports.Log(lgGeneral, ltInformation, "Проверка и регистрация необходимых типов фреймов"_ansi, {});
  if (why.empty()) why = RegisterTypes();
  if (why.empty()) {
    FMemoryUp = true;
    FReports.Log(lgGeneral, ltInformation, "Проверка и регистрация необходимых типов фреймов выполнена"_ansi, {});
    return;
  }
  FReports.Log(lgGeneral, ltError, "Проверка и регистрация необходимых типов фреймов не выполнена: %s"_ansi, {why});
  LoseMemory(why);
}

WideString TChatWorker::OpenStore() {
  if (!FStore) return {};
  // Clears any earlier error, so the one read after Initialize belongs to this attempt.
  FReports.TakeLastError();
  try {
    FStore->Initialize();
  } catch (...) {
    return AnsiToWide(CurrentExceptionMessage());
  }
  if (StoreOpen(*FStore)) return {};
  // Initialize can fail without raising; the error the store logged, or a fixed text, becomes the
  // reason.
  const WideString why = FReports.TakeLastError();
  return why.empty() ? WideString(u"база знаний не открыта") : why;
}

WideString TChatWorker::RegisterTypes() {
  try {
    if (FAnswerer) FAnswerer->RegisterTypes();
    return {};
  } catch (...) {
    return AnsiToWide(CurrentExceptionMessage());
  }
}

void TChatWorker::TryToReconnect() {
  // Quiet, so repeated failed attempts do not fill the log; only the latest error is kept for
  // OpenStore.
  FReports.SetQuiet(true);
  WideString why = OpenStore();
  if (why.empty()) why = RegisterTypes();
  FReports.SetQuiet(false);
  if (!why.empty()) {
    FAwayReason = why;
    // With First 1000 ms and Longest 60000 ms, the waits run 1 s after LoseMemory, then 2, 4, 8,
    // 16 and 32 s, then 60 s for every later attempt.
    FRetryInterval = std::min(FRetryInterval * 2, FRetry.Longest);
    FNextAttempt = std::chrono::steady_clock::now() + FRetryInterval;
    return;
  }
  FMemoryUp = true;
  FReports.Log(lgDataBase, ltInformation, "База знаний снова доступна"_ansi, {});
  // The dialogue hears of it only from an agent that answers there.
  if (FAnswerer) FReports.Reply(MemoryBackReply(FKept.empty() ? WideString() : FKept.back().Text));
  StoreKeptLines();
}

void TChatWorker::Handle(const TChatLine& ALine) {
  if (!FAnswerer) return;
  if (!FMemoryUp) {
    FKept.push_back(ALine);
    FReports.Reply(MemoryAwayReply(ALine.Text, FAwayReason));
    return;
  }
  try {
    FReports.Reply(FAnswerer->Answer(ALine));
  } catch (...) {
    const WideString why = AnsiToWide(CurrentExceptionMessage());
    FReports.Log(lgDataBase, ltError, "Нет доступа к памяти агента: %s"_ansi, {why});
    LoseMemory(why);
    FKept.push_back(ALine);
    FReports.Reply(MemoryAwayReply(ALine.Text, why));
  }
}

void TChatWorker::LoseMemory(const WideString& AReason) {
  FMemoryUp = false;
  FAwayReason = AReason;
  FRetryInterval = FRetry.First;
  FNextAttempt = std::chrono::steady_clock::now() + FRetryInterval;
}

void TChatWorker::StoreKeptLines() {
  while (!FKept.empty()) {
    {
      const std::lock_guard lock(FMutex);
      // Checked before each kept line, so the destructor's join waits for at most one answer.
      if (FStopping) return;
    }
    try {
      FAnswerer->Answer(FKept.front());
    } catch (...) {
      const WideString why = AnsiToWide(CurrentExceptionMessage());
      FReports.Log(lgDataBase, ltError, "Нет доступа к памяти агента: %s"_ansi, {why});
      LoseMemory(why);
      return;
    }
    // Popped only after success, so a line whose answer raised stays first for the next replay.
    FKept.pop_front();
  }
}
