/*
 * Makes the installed program's user configuration folder and, when missing, an empty knowledge
 * base, throwing EInOutError when a folder cannot be made.
 */
#include "unUserFiles.h"

#include "unExceptions.h"
#include "unFormat.h"
#include "unGlobals.h"
#include "unKbFiles.h"
#include "unPaths.h"
#include "unRunLayout.h"

namespace {
void MakeFolder(const WideString& AFolder) {
  if (!ForceFolder(AFolder)) throw EInOutError(Format("Не удалось создать папку \"%s\""_ansi, {AFolder}));
}
}  // namespace

void PrepareUserFiles(const WideString& AConfigFolder, const WideString& AKnowledgeBaseFile) {
  if (!RunsInstalled()) return;
  MakeFolder(AConfigFolder);
  // An existing base is returned early and never replaced.
  if (FileExists(AKnowledgeBaseFile)) return;
  MakeFolder(ExtractFilePath(AKnowledgeBaseFile));
  // Empty, as vxkb create makes it.
  CreateDataDatabase(AKnowledgeBaseFile);
}
