/*
 * Keeps, per thread, the local time of the last second asked for.
 */
#include "unLogTime.h"

const tm& LocalTimeOf(time_t ASecond) {
  thread_local time_t cachedSecond = -1;
  thread_local tm cached{};
  if (ASecond != cachedSecond) {
    localtime_r(&ASecond, &cached);
    cachedSecond = ASecond;
  }
  return cached;
}
