// The functions of libpq that the server provider calls. libpq comes with
// its Kerberos, LDAP and TLS libraries, which a knowledge base in a file
// never needs, so it is loaded on the first connection to a server.
#pragma once

#include <libpq-fe.h>

// Named as in libpq, without its "PQ".
struct TLibPq {
  decltype(&PQconnectdbParams) connectdbParams;
  decltype(&PQstatus) status;
  decltype(&PQerrorMessage) errorMessage;
  decltype(&PQfinish) finish;
  decltype(&PQexecParams) execParams;
  decltype(&PQresultStatus) resultStatus;
  decltype(&PQresultErrorField) resultErrorField;
  decltype(&PQresultErrorMessage) resultErrorMessage;
  decltype(&PQclear) clear;
  decltype(&PQntuples) ntuples;
  decltype(&PQnfields) nfields;
  decltype(&PQgetisnull) getisnull;
  decltype(&PQgetvalue) getvalue;
  decltype(&PQftype) ftype;
};

// libpq, loaded on the first call; raises EDatabaseError when it cannot be
// loaded (the next call tries again).
const TLibPq& LibPq();
