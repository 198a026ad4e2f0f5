/*
 * Carries log reports and replies from the worker thread to the window thread. Items sent from
 * another thread go into a mutex-guarded list, and only the send that finds the list empty queues
 * a Deliver call on FReceiver, so one event-loop call drains, in order, every item sent before it
 * runs. On the window thread, Log and Reply skip the list and pass the item at once. Log also
 * keeps the latest error text for TakeLastError, even while SetQuiet drops the reports themselves.
 */
#include "unChatReports.h"

#include <utility>

#include "unFormat.h"

TChatReports::TChatReports(TAddToLog AOnLog, TReplyHandler AOnReply)
    : FOnLog(std::move(AOnLog)), FOnReply(std::move(AOnReply)) {}

// Queued calls to the receiver go with it.
TChatReports::~TChatReports() = default;

bool TChatReports::Log(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                       const TVarRecs& AParams) {
  TItem item{false, AGroup, AType, AStrMsg, AParams, {}};
  if (std::this_thread::get_id() == FWindowThread) {
    Pass(item);
    return true;
  }
  if (AType == ltError) {
    WideString text;
    try {
      // Formatting may raise when the pattern does not match its parameters; the raw pattern is
      // kept instead.
      text = AnsiToWide(Format(AStrMsg, AParams));
    } catch (...) {
      text = AnsiToWide(AStrMsg);
    }
    const std::lock_guard lock(FMutex);
    FLastError = std::move(text);
  }
  {
    const std::lock_guard lock(FMutex);
    if (FQuiet) return true;
  }
  Send(std::move(item));
  return true;
}

void TChatReports::Reply(const WideString& AText) {
  TItem item;
  item.IsReply = true;
  item.Text = AText;
  if (std::this_thread::get_id() == FWindowThread)
    Pass(item);
  else
    Send(std::move(item));
}

// One queued call carries everything sent until it runs.
void TChatReports::Send(TItem AItem) {
  bool first = false;
  {
    const std::lock_guard lock(FMutex);
    first = FItems.empty();
    FItems.push_back(std::move(AItem));
  }
  // Queued outside the lock; a send made after Deliver has swapped the list out finds it empty and
  // queues the next call.
  if (first) QMetaObject::invokeMethod(FReceiver.get(), [this] { Deliver(); }, Qt::QueuedConnection);
}

void TChatReports::Deliver() {
  std::vector<TItem> items;
  {
    const std::lock_guard lock(FMutex);
    items.swap(FItems);
  }
  for (const TItem& item : items) Pass(item);
}

void TChatReports::Close() {
  Deliver();
  FOnReply = nullptr;
}

void TChatReports::Pass(const TItem& AItem) const {
  if (!AItem.IsReply) {
    AddToLogSafely(FOnLog, AItem.Group, AItem.Type, AItem.Pattern, AItem.Params);
    return;
  }
  try {
    if (FOnReply) FOnReply(AItem.Text);
  } catch (...) {
    // A reply that cannot be shown must not stop the ones after it.
  }
}

void TChatReports::SetQuiet(bool AQuiet) {
  const std::lock_guard lock(FMutex);
  FQuiet = AQuiet;
}

WideString TChatReports::TakeLastError() {
  const std::lock_guard lock(FMutex);
  return std::exchange(FLastError, WideString());
}
