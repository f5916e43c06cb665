#pragma once
// Texts between the program's std::string and Qt's QString, by what the bytes are:
// - the program's own texts (messages, captions, channel names, numbers) are UTF-8;
// - texts made of received bytes (the records' time and RTC texts, and the chart's labels and
//   readouts built from them) hold one character per byte, read as Latin-1, so that whatever a
//   capture carries shows as one character each and never as U+FFFD.
// File names are neither: they keep their bytes through PathText and PathBytes (path_names.h).

#include <string>
#include <string_view>

#include <QString>

namespace korvenix {

inline QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string Utf8(const QString& text) {
  return text.toStdString();
}

inline QString ReceivedText(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace korvenix
