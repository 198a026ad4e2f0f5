// Words that carry the form of a line, not what it is about: left out of
// the words a line mentions.
#pragma once

#include "unMeaning.h"

bool IsStopWord(const TWord& AWord);
