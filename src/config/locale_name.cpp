/*
 * Returns the first of LC_ALL, LC_NUMERIC and LANG that the lookup gives non-null and non-empty,
 * else "C".
 */
#include "config/locale_name.h"

namespace korvenix {

std::string NumericLocaleName(const EnvironmentLookup& lookup) {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = lookup(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace korvenix
