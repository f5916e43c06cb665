#include "config/decimal_separator.h"

#include <QLocale>
#include <QString>
#include <cstdlib>

#include "config/locale_name.h"

namespace korvenix {

char UserDecimalSeparator() {
  const std::string name = NumericLocaleName([](const char* key) { return std::getenv(key); });
  if (name == "C" || name == "POSIX") return '.';
  const QString point = QLocale(QString::fromStdString(name)).decimalPoint();
  // Every locale Qt knows uses a single ASCII or Arabic separator; the files are 8-bit text.
  const char16_t c = point.isEmpty() ? u'.' : point.front().unicode();
  return c < 128 ? static_cast<char>(c) : '.';
}

}  // namespace korvenix
