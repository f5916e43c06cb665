#pragma once
// The window's settings: Open Recent, the TNC dialog's answers, the window's size and place, in
// the user's settings file (~/.config/korvenix/korvenix.conf). Qt's settings class writes a new
// file and renames it over whatever the path leads to: a link to /dev/null, a common way to keep
// a program from saving settings, would make /dev/null a regular file for the whole machine when
// the window runs as root. So the settings are read once (from a regular file only: a FIFO would
// block), kept here for the session, and written only while the file is missing or a regular file
// (a link to one is followed); otherwise the first refused write says why, once.

#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace korvenix {

class WindowSettings {
 public:
  // The application's settings file (QSettings' default for its name and organisation).
  WindowSettings();
  explicit WindowSettings(QString path);

  const QString& FileName() const { return path_; }

  QVariant Value(const QString& key, const QVariant& fallback = {}) const;
  void SetValue(const QString& key, const QVariant& value);
  // Removes the key and every key under it ("group/...").
  void Remove(const QString& key);

  // Writes what changed since the last write. Returns, for the status line, why nothing is
  // written: the first time a write is refused, and never again in this session.
  std::optional<QString> Save();

  // Whether the file at the path may be written: missing (nor a dangling link), or a regular file.
  static bool MayWrite(const QString& path);

 private:
  QString path_;
  QVariantMap values_;
  std::vector<std::pair<QString, QVariant>> changes_;  // in order; an invalid value removes
  bool refusalTold_ = false;
};

}  // namespace korvenix
