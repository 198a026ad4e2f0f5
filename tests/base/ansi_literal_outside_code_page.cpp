// Must not compile: Windows-1251 has no "Ω". tests/base/CMakeLists.txt
// expects the compiler to stop on it.
#include "unStrings.h"

const char* const Omega = "Ω"_ansi;
