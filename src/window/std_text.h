#pragma once
// The text of the core (UTF-8 in a std::string) as the widgets take it.

#include <string>

#include <QString>

namespace korvenix {

inline QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace korvenix
