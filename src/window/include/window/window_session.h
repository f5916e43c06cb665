#pragma once
// The session the window reads into: the user's decimal separator, and regular files only, since
// a FIFO or a device would block the window while it waits for bytes.

#include "config/decimal_separator.h"
#include "session/session.h"

namespace korvenix {

inline SessionOptions WindowSessionOptions() {
  SessionOptions options;
  options.decimalSeparator = UserDecimalSeparator();
  options.input.regularFileOnly = true;
  return options;
}

}  // namespace korvenix
