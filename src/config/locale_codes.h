#pragma once
// A locale name read the way Qt's QLocale reads one, so that the table made from Qt's data
// answers for any name as Qt would.

#include <optional>
#include <string>
#include <string_view>

namespace korvenix {

// In the letter case of the table's rows, e.g. "sr", "Latn", "RS"; script and territory may be
// empty.
struct LocaleCodes {
  std::string language;
  std::string script;
  std::string territory;
};

// The name is read as tags separated by any of "_-.@", up to the first tag that is empty or holds
// anything but ASCII letters and digits. The first tag is the language, two or three characters
// in any case; another code Qt accepts for it ("deu", "no") becomes the table's ("de", "nb").
// The next is the script if it is one of Qt's script codes written exactly so, else the
// territory; after a script comes the territory. Tags after the territory are ignored, so
// "de_DE.UTF-8" is de_DE and "sr_RS@latin" is sr_RS; a territory that is not two or three
// characters long is dropped. No value where Qt falls back to its C locale whatever the tables
// say: "", "C", "POSIX", "C.UTF-8".
std::optional<LocaleCodes> ReadLocaleName(std::string_view name);

}  // namespace korvenix
