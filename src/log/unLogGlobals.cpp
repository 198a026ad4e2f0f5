/*
 * Compile-time checks that each bit table matches its name table in length, and that lWindow and
 * lLogSystem map to bits 32 and 1.
 */
#include "unLogGlobals.h"

static_assert(LogGroupBits.size() == LogGroupShortNames.size());
static_assert(LogTypeMessageBits.size() == LogTypeLetters.size());
static_assert(BitOfEnum(LogTypeBits, lWindow) == 32 && BitOfEnum(LogTypeBits, lLogSystem) == 1);
