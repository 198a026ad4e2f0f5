/*
 * Answers of a window that shows nothing: no handler, 0 from the reserved calls, and -1 from
 * WriteToLog, which is also what TLogForm answers without a window.
 */
#include "unLogShablon.h"

TVornMessage TfmLogShablon::GetCommandHandler() { return {}; }
int32_t TfmLogShablon::Reserved67() { return 0; }
int32_t TfmLogShablon::Reserved68() { return 0; }
void TfmLogShablon::SetCommandHandler(const TVornMessage&) {}
void TfmLogShablon::Reserved70() {}
int32_t TfmLogShablon::WriteToLog(TLogGroupMessage, TLogTypeMessage, const WideString&, const TVarRecs&) { return -1; }
