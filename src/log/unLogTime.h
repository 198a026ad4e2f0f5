// The local time stamped on log lines. The time-zone rules are consulted
// once a second per thread: offsets change only on whole seconds, and asking
// for them on every line costs more than the rest of the line.
#pragma once

#include <ctime>

// The local time of ASecond.
const tm& LocalTimeOf(time_t ASecond);
