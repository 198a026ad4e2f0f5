// The template of the module's tool windows: a form with the image list
// RunImages (five pictures of 16 x 16).
#pragma once

#include "unForms.h"

class TfmShablon : public TForm {
 public:
  explicit TfmShablon(QWidget* AOwner = nullptr);

  // The form's resize handler; does nothing here.
  virtual void DoResize() {}

  // 0 running, 1 information, 2 untyped, 3 warning, 4 error.
  TImageList RunImages{16, 16};
};
