/*
 * Builds the log root's outputs from the chosen kinds, each inside its own try, so a failing
 * output is left out and the rest are still built. The window and file outputs load their settings
 * and open before they are added. A failing service output is reported to the outputs added before
 * it, so the constructor's order decides who sees that report.
 */
#include "unLogDocumentsAll.h"

#include "unExceptions.h"
#include "unLogDocumentForm.h"
#include "unLogFile.h"
#include "unLogProgram.h"
#include "unLogSystem.h"
#include "unPaths.h"

WideString LogFileNameFor(const WideString& AExecutablePath, const WideString& ALogFilePath) {
  // The folder is prepended as it stands, so a non-empty ALogFilePath needs its trailing
  // separator.
  const WideString folder = ALogFilePath.empty() ? ExtractFilePath(AExecutablePath) : ALogFilePath;
  return folder + ProgramBaseName(AExecutablePath) + u".log";
}

TLogDocumentsAll::TLogDocumentsAll(TVornXmlNode1* AConfig, TLogTypeSet ALogTypeSet, const WideString& ALogFilePath,
                                   int32_t ALogID, const AnsiString& ALogName) {
  if (ALogTypeSet.Contains(lWindow)) AddWindowOutput(AConfig);
  if (ALogTypeSet.Contains(lFile)) AddFileOutput(ALogFilePath);
  if (ALogTypeSet.Contains(lLogSystem)) AddServiceOutput(ALogID, ALogName);
  if (ALogTypeSet.Contains(lProgram)) AddProgramOutput();
}

void TLogDocumentsAll::AddWindowOutput(TVornXmlNode1* AConfig) {
  try {
    // Without a configuration the window is built with no placement node.
    auto window = MakeLog<TLogForm>(AConfig ? AConfig->GetChild(u"LogForm") : nullptr);
    try {
      // Only the placement load may fail here; a failing Open still drops the window through the
      // outer try.
      window->LoadConfig();
    } catch (...) {
      // A bad placement record leaves the window as built.
    }
    window->Open();
    AddDocument(std::move(window));
  } catch (...) {
    // The root works without a window.
  }
}

void TLogDocumentsAll::AddFileOutput(const WideString& ALogFilePath) {
  try {
    auto file = MakeLog<TLogFileText>(LogFileNameFor(ExecutablePath(), ALogFilePath));
    // The whole build is in one try, so a failing LoadConfig or Open drops the file output.
    file->LoadConfig();
    file->Open();
    AddDocument(std::move(file));
  } catch (...) {
    // The root works without a file.
  }
}

// The service output reports its own failure to the outputs built so far.
void TLogDocumentsAll::AddServiceOutput(int32_t ALogID, const AnsiString& ALogName) {
  try {
    AddDocument(MakeLog<TLogSystem>(ALogID, ALogName));
  } catch (...) {
    // Reaches only the outputs that already exist, the window and the file when they were chosen
    // and built.
    WriteToLog(lgGeneral, ltError,
               AnsiToWide("Ошибка присоединения к системе логирования ID=%d Name=\"%s\" \"%s\" <%s.%s>"_ansi),
               {ALogID, ALogName, CurrentExceptionMessage(), ClassName(), "Create"});
  }
}

void TLogDocumentsAll::AddProgramOutput() {
  try {
    AddDocument(MakeLog<TLogProgram>());
  } catch (...) {
    // The root works without it.
  }
}
