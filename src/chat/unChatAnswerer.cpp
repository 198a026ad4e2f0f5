/*
 * Adapts TChatMind to TChatAnswerer and gives the mind a line reader owned beside it.
 */
#include "unChatAnswerer.h"

namespace {

class TMindAnswerer : public TChatAnswerer {
 public:
  explicit TMindAnswerer(TAISource& ASource) : FMind(ASource, FReader) {}
  void RegisterTypes() override { FMind.RegisterTypes(); }
  WideString Answer(const TChatLine& ALine) override { return FMind.Answer(ALine); }

 private:
  // Declared before FMind, so it is constructed first and is alive when FMind's constructor
  // receives it.
  TLineReader FReader;
  TChatMind FMind;
};

}  // namespace

std::unique_ptr<TChatAnswerer> MakeMindAnswerer(TAISource& ASource) { return std::make_unique<TMindAnswerer>(ASource); }
