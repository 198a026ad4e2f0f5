// One application object for every test of a program, created before the
// first test runs; widgets live on the platform named by QT_QPA_PLATFORM
// (offscreen under ctest).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ProcessEvents.h"
#include "unForms.h"

class TFormsTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "windows-test";
    static char* argv[] = {name, nullptr};
    FApplication = std::make_unique<TApplication>(argc, argv);
  }
  void TearDown() override { FApplication.reset(); }

 private:
  std::unique_ptr<TApplication> FApplication;
};

inline ::testing::Environment* const FormsTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TFormsTestEnvironment);
