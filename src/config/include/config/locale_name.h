#pragma once
// Which locale decides the decimal separator: LC_ALL, then LC_NUMERIC, then LANG, the first that
// is set and not empty; "C" when none is.

#include <functional>
#include <string>

namespace korvenix {

using EnvironmentLookup = std::function<const char*(const char* name)>;

std::string NumericLocaleName(const EnvironmentLookup& lookup);

}  // namespace korvenix
