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
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Bus = std::make_unique<TPrivateSessionBus>();
    App = std::make_unique<TApplication>(Argc, Argv);
  }
  void TearDown() override {
    App.reset();
    Bus.reset();
  }

  static inline std::unique_ptr<TPrivateSessionBus> Bus;

 private:
  int Argc = 1;
  char Name[5] = "test";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<TApplication> App;
};
