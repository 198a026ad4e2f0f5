/*
 * Copies a form's placement to and from a configuration node. The pointer wrappers turn a missing
 * node or form, or any exception, into false.
 */
#include "unConfigForm.h"

void StorePlacement(TVornXmlNode1& ANode, const TForm& AForm) {
  if (AForm.WindowState() != 2) {
    ANode.WriteInteger(u"Left", AForm.Left());
    ANode.WriteInteger(u"Top", AForm.Top());
    ANode.WriteInteger(u"Width", AForm.Width());
    ANode.WriteInteger(u"Height", AForm.Height());
  }
  ANode.WriteInteger(u"WindowState", AForm.WindowState());
  ANode.WriteString(u"Caption", AForm.Caption());
}

// A side too small to reach every control would leave the window useless,
// so the window keeps its designed side instead.
void ApplyPlacement(TVornXmlNode1& ANode, TForm& AForm) {
  const QSize least = AForm.MinimumUsableSize();
  int32_t value = 0;
  if (ANode.ReadInteger(u"Left", value)) AForm.SetLeft(value);
  if (ANode.ReadInteger(u"Top", value)) AForm.SetTop(value);
  // For example, with a usable minimum of 118 by 255, a stored width of 50 is ignored and the form
  // keeps its width, while a stored height of 300 is applied.
  if (ANode.ReadInteger(u"Width", value) && value >= least.width()) AForm.SetWidth(value);
  if (ANode.ReadInteger(u"Height", value) && value >= least.height()) AForm.SetHeight(value);
  // The state comes after the bounds, so a window maximised here has already received its normal
  // bounds.
  if (ANode.ReadInteger(u"WindowState", value) && value >= 0 && value <= 2) AForm.SetWindowState(value);
  WideString caption;
  if (ANode.ReadString(u"Caption", caption)) AForm.SetCaption(caption);
}

bool SaveFormPlacement(TVornXmlNode1* ANode, TForm* AForm) {
  if (!ANode || !AForm) return false;
  try {
    StorePlacement(*ANode, *AForm);
    return true;
  } catch (...) {
    return false;
  }
}

bool LoadFormPlacement(TVornXmlNode1* ANode, TForm* AForm) {
  if (!ANode || !AForm) return false;
  try {
    ApplyPlacement(*ANode, *AForm);
    return true;
  } catch (...) {
    return false;
  }
}
