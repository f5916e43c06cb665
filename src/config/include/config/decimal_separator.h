#pragma once
// The user's decimal separator, from Qt's own locale data, so that a German setting gives ","
// even where the C library has no German locale installed.

namespace korvenix {

// For the locale the environment names (LC_ALL, LC_NUMERIC, LANG).
char UserDecimalSeparator();

}  // namespace korvenix
