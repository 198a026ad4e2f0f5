#include "unEvent.h"

bool TEvent::Add(const TEventHandler& AHandler) {
  Handlers.push_back(AHandler);
  return true;
}

bool TEvent::Fire(QObject* ASender, const WideString& AParams) {
  const size_t count = Handlers.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy: a handler may add handlers and so move the array.
    const TEventHandler handler = Handlers[i];
    try {
      if (handler) handler(ASender, AParams);
    } catch (...) {
      // A failing receiver must not stop the others or the window.
    }
  }
  return true;
}
