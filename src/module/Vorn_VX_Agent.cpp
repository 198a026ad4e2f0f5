/*
 * Default visibility operations for agents. Each one logs an error that names the concrete class,
 * through the virtual ClassName, and the operation, then answers false or does nothing.
 */
#include "Vorn_VX_Agent.h"

void TVXAgent::ReportNotOverridden(const char* AOperation) {
  AddToLog(lgGeneral, ltError, "Функция не переопределена \"%s.%s\""_ansi, {ClassName(), AOperation});
}

bool TVXAgent::GetVisible() {
  ReportNotOverridden("GetVisible");
  return false;
}

bool TVXAgent::Hide() {
  ReportNotOverridden("Hide");
  return false;
}

void TVXAgent::SetVisible(bool) { ReportNotOverridden("SetVisible"); }

bool TVXAgent::Show() {
  ReportNotOverridden("Show");
  return false;
}
