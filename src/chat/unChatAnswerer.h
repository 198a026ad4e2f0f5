// What answers the user's lines for the chat agent, on the agent's worker
// thread: the agent's mind with its line reader, or a stand-in.
#pragma once

#include <functional>
#include <memory>

#include "unChatMind.h"

class TChatAnswerer {
 public:
  virtual ~TChatAnswerer() = default;
  // Both raise when the knowledge source cannot be read or written.
  virtual void RegisterTypes() = 0;
  virtual WideString Answer(const TChatLine& ALine) = 0;
};

// Makes the answerer over ASource, on the thread that will use it.
using TChatAnswererFactory = std::function<std::unique_ptr<TChatAnswerer>(TAISource& ASource)>;

// The mind over ASource with a reader of its own; the reader's dictionaries
// load here.
std::unique_ptr<TChatAnswerer> MakeMindAnswerer(TAISource& ASource);
