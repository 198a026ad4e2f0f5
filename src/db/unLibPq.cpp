#include "unLibPq.h"

#include "unExceptions.h"
#include "unLibraryOnDemand.h"

namespace {

// The library's name with the version of its interface, which libpq has kept
// since PostgreSQL 8.
constexpr char LibPqFileName[] = "libpq.so.5";

#define VX_LIBPQ_FUNCTION(Name) .Name = library.Function<decltype(&PQ##Name)>("PQ" #Name)

// A library that is missing or incomplete is the server connection's failure.
TLibPq LoadLibPq() try {
  const TLibraryOnDemand library(LibPqFileName);
  return {VX_LIBPQ_FUNCTION(connectdbParams),  VX_LIBPQ_FUNCTION(status),
          VX_LIBPQ_FUNCTION(errorMessage),     VX_LIBPQ_FUNCTION(finish),
          VX_LIBPQ_FUNCTION(execParams),       VX_LIBPQ_FUNCTION(resultStatus),
          VX_LIBPQ_FUNCTION(resultErrorField), VX_LIBPQ_FUNCTION(resultErrorMessage),
          VX_LIBPQ_FUNCTION(clear),            VX_LIBPQ_FUNCTION(ntuples),
          VX_LIBPQ_FUNCTION(nfields),          VX_LIBPQ_FUNCTION(getisnull),
          VX_LIBPQ_FUNCTION(getvalue),         VX_LIBPQ_FUNCTION(ftype)};
} catch (const EInOutError& error) {
  throw EDatabaseError(error.Message());
}

#undef VX_LIBPQ_FUNCTION

}  // namespace

const TLibPq& LibPq() {
  static const TLibPq libPq = LoadLibPq();
  return libPq;
}
