/*
 * Opens and closes the module's ADO connection; opening reports failure through its answer and
 * LastError instead of raising.
 */
#include "unConnection.h"

#include "unExceptions.h"

bool TVornAdoConnection::CloseConnection() {
  Close();  // closing never raises here
  return true;
}

bool TVornAdoConnection::OpenConnection() {
  FLastError.clear();
  if (Connected()) return true;
  try {
    // A connection string that is already set wins, and FileName is used only when none is.
    if (ConnectionString().empty() && !FileName.empty())
      SetConnectionString(WideString(u"Provider=") + JetProviderName + u";Data Source=" + FileName +
                          u";Persist Security Info=False");
    Open();
  } catch (...) {
    FLastError = CurrentExceptionMessage();
  }
  return Connected();
}
