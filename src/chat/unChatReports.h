// What the chat agent's worker thread reports and replies, handed to the
// thread that made this object (the window thread) in the order it was
// sent, through that thread's event loop: the log root, the log window and
// the dialogue are the window thread's alone. Sent on the window thread
// itself, a report goes through at once.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "unGlobals.h"
#include "unVarRec.h"

class TChatReports {
 public:
  using TReplyHandler = std::function<void(const WideString& AText)>;
  // Both are called on the window thread.
  TChatReports(TAddToLog AOnLog, TReplyHandler AOnReply);
  ~TChatReports();
  TChatReports(const TChatReports&) = delete;
  TChatReports& operator=(const TChatReports&) = delete;

  // Any thread; true.
  bool Log(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg, const TVarRecs& AParams);
  void Reply(const WideString& AText);
  // Window thread: passes on everything sent so far.
  void Deliver();
  // Window thread, once the sender is gone: Deliver, then replies are
  // dropped (their receiver may go); reports still reach the log.
  void Close();

  // While quiet, what other threads log is only looked at: the text of the
  // latest error is kept (TakeLastError) and the rest dropped. For the worker's
  // attempts to reach a knowledge base that is known to be away.
  void SetQuiet(bool AQuiet);
  // The latest error logged from another thread since the last call,
  // formatted; "" when none.
  WideString TakeLastError();

 private:
  struct TItem {
    bool IsReply = false;
    TLogGroupMessage Group = lgNone;
    TLogTypeMessage Type = ltNone;
    AnsiString Pattern;
    TVarRecs Params;
    WideString Text;
  };
  void Send(TItem AItem);
  void Pass(const TItem& AItem) const;

  TAddToLog FOnLog;
  TReplyHandler FOnReply;
  const std::thread::id FWindowThread = std::this_thread::get_id();
  // Lives on the window thread: its queued calls run Deliver there.
  std::unique_ptr<QObject> FReceiver = std::make_unique<QObject>();
  mutable std::mutex FMutex;
  std::vector<TItem> FItems;
  bool FQuiet = false;
  WideString FLastError;
};
