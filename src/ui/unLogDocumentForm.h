// The log window output: owns the log window and hands it messages, nodes,
// show and hide requests; keeps the window's placement in a configuration
// node when it is given one.
#pragma once

#include <memory>

#include "unConfigForm.h"
#include "unLogDocuments.h"
#include "unLogFormTree.h"

class TLogForm : public TLogDocumentA {
 public:
  // Builds the window (hidden); with AConfig, also the placement for it.
  explicit TLogForm(TVornXmlNode1* AConfig);
  ~TLogForm() override;

  // Frees the window (errors swallowed), then the document.
  void Dispose() noexcept override;
  // The window's answer (1), or -1 once the window is gone.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;
  // The base answer, after which the window's placement is applied or stored.
  bool LoadConfig() override;
  bool SaveConfig() override;
  // Hides the window; -1.
  int32_t Close() override;
  // Numbered NextNodeID whatever AID says; shown in the window under
  // AParentID and kept as an untimed node.
  TLogNode* AddNode(TLogTypeMessage AType, const WideString& AText, int32_t AParentID, int32_t AID) override;
  void Show() override;

  std::unique_ptr<TFormLog> Window;
  std::unique_ptr<TConfigForm> Placement;
};
