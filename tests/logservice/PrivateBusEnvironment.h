// A test program's environment: its own session bus, then its Qt
// application. The bus must be this process's session bus before Qt first
// connects, and it outlives the application.
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>

#include "LogServiceHarness.h"

template <class TApplication>
class TPrivateBusEnvironment : public testing::Environment {
 public:
  // Without AOwnBus the process uses the session bus it was given (a copy
  // of a test program that the test started).
  explicit TPrivateBusEnvironment(bool AOwnBus = true,
                                  int AMaxRepliesPerConnection = TPrivateSessionBus::StandardMaxReplies)
      : FOwnBus(AOwnBus), FMaxReplies(AMaxRepliesPerConnection) {}

  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (FOwnBus) Bus = std::make_unique<TPrivateSessionBus>(FMaxReplies);
    App = std::make_unique<TApplication>(Argc, Argv);
  }
  void TearDown() override {
    App.reset();
    Bus.reset();
  }

  static inline std::unique_ptr<TPrivateSessionBus> Bus;

 private:
  bool FOwnBus;
  int FMaxReplies;
  int Argc = 1;
  char Name[5] = "test";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<TApplication> App;
};
