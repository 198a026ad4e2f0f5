// Window placement kept in a configuration node: the children "Left",
// "Top", "Width", "Height", "WindowState" (0 normal, 1 minimised,
// 2 maximised) and "Caption".
#pragma once

#include <QPointer>

#include "unForms.h"
#include "unLogDocuments.h"
#include "unXml.h"

// Writes the placement of AForm under ANode; a maximised window keeps the
// bounds stored when it was last normal. Errors of the node reach the caller.
void StorePlacement(TVornXmlNode1& ANode, const TForm& AForm);
// Applies what ANode holds: each bound that is present and a valid integer
// (a side only when the window's controls can all be reached at that size,
// its MinimumUsableSize), a state of 0, 1 or 2, and the caption when
// present. No clamping to the screen. Errors of the node reach the caller.
void ApplyPlacement(TVornXmlNode1& ANode, TForm& AForm);

// The same, false when the node or the form is missing or an error occurs.
bool SaveFormPlacement(TVornXmlNode1* ANode, TForm* AForm);
bool LoadFormPlacement(TVornXmlNode1* ANode, TForm* AForm);

// Placement for a window that does not keep its own.
class TConfigForm : public TLoggerObject {
 public:
  TConfigForm(TVornXmlNode1* ANode, TForm* AForm) : Node(ANode), Form(AForm) {}

  bool LoadPlacement() { return LoadFormPlacement(Node, Form.data()); }
  bool SavePlacement() { return SaveFormPlacement(Node, Form.data()); }

  TVornXmlNode1* Node;  // not owned
  QPointer<TForm> Form;  // not owned; none once the window is gone
};
