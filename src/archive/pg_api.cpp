/*
 * Loads libpq at run time and binds each function named in KORVENIX_PG_FUNCTIONS to PgApi's
 * matching pointer. A missing library or symbol throws PgFailure.
 */
#include "pg_api.h"

#include "pg_connection.h"

namespace korvenix {
namespace {

// The run-time library of libpq-dev's libpq.so, as Debian's libpq5 installs it.
constexpr const char* kLibPq = "libpq.so.5";

template <typename Function>
void Bind(const SharedLibrary& library, Function& function, const char* name) {
  // The address is cast to the pointer type PgApi declared from libpq's own prototype, so every
  // later call is type-checked.
  function = reinterpret_cast<Function>(library.Symbol(name));
  if (function == nullptr) {
    throw PgFailure{"", std::string(kLibPq) + " has no function " + name, true};
  }
}

}  // namespace

std::shared_ptr<const PgApi> LoadPgApi() {
  auto api = std::make_shared<PgApi>();
  std::string error;
  api->library = SharedLibrary::Load(kLibPq, error);
  if (!api->library) {
    throw PgFailure{"", "PostgreSQL's client library is missing: " + error, true};
  }
// Expands to one Bind per listed name, with the name's text as the symbol looked up.
#define KORVENIX_PG_BIND(name) Bind(*api->library, api->name, #name);
  KORVENIX_PG_FUNCTIONS(KORVENIX_PG_BIND)
#undef KORVENIX_PG_BIND
  return api;
}

}  // namespace korvenix
