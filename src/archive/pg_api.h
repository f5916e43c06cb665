#pragma once
// The functions of libpq that the PostgreSQL archive calls, loaded when the first connection is
// made rather than linked: libpq brings some twenty libraries (TLS, Kerberos, LDAP) whose loading
// and start-up cost every run of the programs about 20 ms, while most runs use a SQLite archive
// or none. The declarations are libpq's own, so a call is checked as if it were linked.

#include <libpq-fe.h>

#include <memory>

#include "io/shared_library.h"

namespace korvenix {

#define KORVENIX_PG_FUNCTIONS(X)                                                                \
  X(PQclear)                                                                                    \
  X(PQconnectdbParams) X(PQerrorMessage) X(PQexec) X(PQexecParams) X(PQfinish) X(PQgetisnull)   \
      X(PQgetlength) X(PQgetResult) X(PQgetvalue) X(PQntuples) X(PQputCopyData) X(PQputCopyEnd) \
          X(PQresultErrorField) X(PQresultStatus) X(PQsetNoticeProcessor) X(PQstatus)

struct PgApi {
#define KORVENIX_PG_POINTER(name) decltype(&::name) name = nullptr;
  KORVENIX_PG_FUNCTIONS(KORVENIX_PG_POINTER)
#undef KORVENIX_PG_POINTER

  std::unique_ptr<SharedLibrary> library;
};

// libpq's functions; throws PgFailure when the library or one of them cannot be loaded.
std::shared_ptr<const PgApi> LoadPgApi();

}  // namespace korvenix
