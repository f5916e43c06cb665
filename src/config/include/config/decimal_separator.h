#pragma once
// The user's decimal separator, from Qt's locale data, so that a German setting gives ","
// even where the C library has no German locale installed. The data is a table generated from
// Qt, so that the batch decoder needs no Qt to read it.

#include <string_view>

namespace korvenix {

// The separator Qt gives for a locale of this name ("de_DE.UTF-8", "pt-BR", "sr_RS@latin"), '.'
// where Qt's is not ASCII and for the names Qt does not know ("C", "POSIX", "xx_YY").
char DecimalSeparatorOfLocale(std::string_view localeName);

// For the locale the environment names (LC_ALL, LC_NUMERIC, LANG).
char UserDecimalSeparator();

}  // namespace korvenix
