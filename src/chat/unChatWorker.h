// The chat agent's knowledge work, on a thread of its own: the frame store
// is opened there, the answerer made there, and every line answered there,
// so that a knowledge base that is slow, locked or away never holds the
// window. Lines are answered one at a time in the order they came.
//
// When the knowledge base cannot be reached (at start or while answering),
// each line gets the reply that the memory cannot be reached now and is
// kept; the store is opened again by itself, at growing intervals, and once
// it is back that is said once and the kept lines go to the answerer in
// order (their replies are not shown again).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "unChatAnswerer.h"
#include "unChatReports.h"

class TAISourceAdo;

// The intervals between attempts to reach a knowledge base that is away:
// First, doubled after each failure up to Longest.
struct TRetryIntervals {
  std::chrono::milliseconds First{1000};
  std::chrono::milliseconds Longest{60000};
};

class TChatWorker {
 public:
  // ASource is used only by the worker's thread from Start until the worker
  // is destroyed; AStore (may be none), the same object when the agent made
  // it, is opened there first and again after an outage. Without
  // AMakeAnswerer the worker only opens the store; no line is answered.
  // AReports outlives the worker.
  TChatWorker(TAISource& ASource, TAISourceAdo* AStore, TChatAnswererFactory AMakeAnswerer, TChatReports& AReports,
              TRetryIntervals ARetry);
  // Stops: the work under way ends, the lines still waiting are dropped.
  ~TChatWorker();
  TChatWorker(const TChatWorker&) = delete;
  TChatWorker& operator=(const TChatWorker&) = delete;

  void Start();
  // Hands a line over; returns at once.
  void Post(const WideString& AText, TDateTime AWhen);

 private:
  void Run();
  // The first opening, reported as the frame-type check.
  void OpenAtStart();
  // An attempt while the memory is away; says once when it is back.
  void TryToReconnect();
  // Each "" when it worked, otherwise why not.
  WideString OpenStore();
  WideString RegisterTypes();
  void Handle(const TChatLine& ALine);
  // The memory is away for AReason: the next attempt comes after the first interval.
  void LoseMemory(const WideString& AReason);
  // The kept lines to the answerer, in order; when the memory goes away
  // again, the lines not yet stored stay kept.
  void StoreKeptLines();
  // Whether a line or the next attempt is due; waits for either.
  bool WaitForWork(std::unique_lock<std::mutex>& ALock);

  TAISource& FSource;
  TAISourceAdo* FStore;
  TChatAnswererFactory FMakeAnswerer;
  TChatReports& FReports;
  const TRetryIntervals FRetry;
  std::thread FThread;

  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<TChatLine> FLines;
  bool FStopping = false;

  // The worker thread's own.
  std::unique_ptr<TChatAnswerer> FAnswerer;
  WideString FSpeaker;
  bool FMemoryUp = false;
  WideString FAwayReason;
  std::deque<TChatLine> FKept;
  std::chrono::milliseconds FRetryInterval{0};
  std::chrono::steady_clock::time_point FNextAttempt;
};
