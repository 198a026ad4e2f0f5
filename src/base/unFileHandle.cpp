/*
 * Owns a descriptor: the destructor closes it unless Close already did, setting it to -1.
 */
#include "unFileHandle.h"

#include <unistd.h>

TFileHandle::~TFileHandle() {
  if (FHandle >= 0) ::close(FHandle);
}

bool TFileHandle::Close() noexcept {
  const int handle = FHandle;
  FHandle = -1;
  return ::close(handle) == 0;
}
