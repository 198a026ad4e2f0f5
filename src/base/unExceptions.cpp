/*
 * Rethrows the exception being handled to read its message or class name. Outside a catch block,
 * the rethrow terminates the program.
 */
#include "unExceptions.h"

AnsiString CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

const char* CurrentExceptionClassName() {
  try {
    throw;
  } catch (const Exception& e) {
    return e.ClassName();
  } catch (const std::bad_alloc&) {
    return "EOutOfMemory";
  } catch (...) {
    return "Exception";
  }
}
