// Base of the module's own windows: placement kept in a configuration node,
// logging forwarded to the log root, and the hooks the window's owner calls
// (create, LoadPlacement, Initialize, ..., SavePlacement, Finalize, destroy).
#pragma once

#include <memory>

#include "unForms.h"
#include "unLogDocuments.h"
#include "unXml.h"

class TVornForm : public TForm {
 public:
  explicit TVornForm(QWidget* AOwner = nullptr) : TForm(AOwner) {}
  ~TVornForm() override;

  // To the log root, then to OnAddToLog; the answer of the last that took
  // part, false when neither is there. Their errors are swallowed.
  virtual bool AddToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams);
  // To the log root (-1 when it raises); without one through AddToLog, then 1.
  virtual int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams);
  // Apply or store the placement under ConfigNode; false without one.
  // Errors of the node reach the caller.
  virtual bool LoadPlacement();
  virtual bool SavePlacement();
  // Called by the owner just before destroying the window; true.
  virtual bool Finalize() { return true; }
  // Destroys the window; a window that owns more releases that first.
  virtual void DestroyForm();
  // Called by the owner right after creation and LoadPlacement; true.
  virtual bool Initialize() { return true; }

  TVornXmlNode1* ConfigNode = nullptr;  // not owned
  std::unique_ptr<TVornXmlDocument1> Config;  // only the main window sets it
  TLogDocument* LogRoot = nullptr;  // not owned
  TAddToLog OnAddToLog;
};

// Owns a window and destroys it through DestroyForm.
struct TFormDestroyer {
  void operator()(TVornForm* AForm) const { AForm->DestroyForm(); }
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDestroyer>;
