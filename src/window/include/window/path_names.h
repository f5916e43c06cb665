#pragma once
// File names as the system gives them: bytes, not necessarily UTF-8 (inv\xFF\xFEutf8.kss is a
// good name here). Qt's own conversion (QFile::decodeName) turns such bytes into U+FFFD and cannot
// give them back, so that the file is "not found" while it is there. Where a path has to pass
// through a QString (a dialog's answer, a list of paths to open), these keep its bytes: valid UTF-8
// becomes its characters and every other byte b the lone surrogate U+DC00 + b, which no UTF-8 text
// makes; PathBytes turns both back. Paths are shown only escaped (StatusText), never as such.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace korvenix {

QString PathText(std::string_view bytes);
std::string PathBytes(const QString& text);

QStringList PathTexts(const std::vector<std::string>& paths);
std::vector<std::string> PathBytesOf(const QStringList& paths);

// The bytes of the local file a URL names, from its percent-encoding (a drop or a desktop's file
// dialog gives a name that is no UTF-8 as "%FF%FE"); nothing for a URL of no local file.
std::optional<std::string> LocalPathOfUrl(const QUrl& url);
QUrl UrlOfPath(std::string_view bytes);

// The folder of a path ("/data/a.kss" -> "/data"; "a.kss" -> ""), as bytes.
std::string FolderOfPath(std::string_view path);

}  // namespace korvenix
