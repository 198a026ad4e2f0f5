// An agent module: a module object that can show itself. The visibility
// operations here only report that a concrete agent did not provide them.
#pragma once

#include "vxModule.h"

class TVXAgent : public TVXCommonModule {
 public:
  virtual bool GetVisible();
  virtual bool Hide();
  virtual void SetVisible(bool AValue);
  virtual bool Show();

  const char* ClassName() const noexcept override { return "TVXAgent"; }

 protected:
  void ReportNotOverridden(const char* AOperation);
};
