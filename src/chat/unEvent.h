// A named multicast event: handlers are called in the order they were added.
#pragma once

#include <functional>
#include <vector>

#include "unStrings.h"

class QObject;

// A handler bound to its object: called with the object that fires the
// event and the text it carries.
using TEventHandler = std::function<void(QObject* ASender, const WideString& AParams)>;

class TEventShablon {
 public:
  explicit TEventShablon(const WideString& AName) : Name(AName) {}
  virtual ~TEventShablon() = default;
  TEventShablon(const TEventShablon&) = delete;
  TEventShablon& operator=(const TEventShablon&) = delete;

  virtual int HandlerCount() const { return 0; }

  WideString Name;
};

class TEvent : public TEventShablon {
 public:
  using TEventShablon::TEventShablon;

  // Appends AHandler; the same handler added twice is called twice. True.
  bool Add(const TEventHandler& AHandler);
  // Calls the handlers present when the firing starts; an error raised by
  // one is dropped and the next one is called. True.
  bool Fire(QObject* ASender, const WideString& AParams);
  int HandlerCount() const override { return static_cast<int>(Handlers.size()); }

  std::vector<TEventHandler> Handlers;
};
