#include "window/window_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "window/qt_text.h"
#include "window_logic/window_texts.h"

namespace korvenix {

namespace {

// Where QSettings keeps the application's settings on this platform, found without a QSettings
// object, which would read the file at once (and wait for a writer, were it a FIFO).
QString ApplicationSettingsPath() {
  QString organisation = QCoreApplication::organizationName();
  if (organisation.isEmpty()) organisation = QCoreApplication::organizationDomain();
  if (organisation.isEmpty()) organisation = QStringLiteral("Unknown Organization");
  const QString application = QCoreApplication::applicationName();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
         organisation + (application.isEmpty() ? QString() : "/" + application) + ".conf";
}

}  // namespace

WindowSettings::WindowSettings() : WindowSettings(ApplicationSettingsPath()) {}

WindowSettings::WindowSettings(QString path) : path_(std::move(path)) {
  // Reading a FIFO would wait for a writer; only a regular file holds settings.
  if (!QFileInfo(path_).isFile()) return;
  const QSettings file(path_, QSettings::IniFormat);
  for (const QString& key : file.allKeys()) values_.insert(key, file.value(key));
}

QVariant WindowSettings::Value(const QString& key, const QVariant& fallback) const {
  return values_.value(key, fallback);
}

void WindowSettings::SetValue(const QString& key, const QVariant& value) {
  values_.insert(key, value);
  changes_.emplace_back(key, value);
}

void WindowSettings::Remove(const QString& key) {
  const QString group = key + "/";
  for (auto it = values_.begin(); it != values_.end();) {
    it = it.key() == key || it.key().startsWith(group) ? values_.erase(it) : std::next(it);
  }
  changes_.emplace_back(key, QVariant());
}

bool WindowSettings::MayWrite(const QString& path) {
  const QFileInfo file(path);
  return file.exists() ? file.isFile() : !file.isSymLink();
}

std::optional<QString> WindowSettings::Save() {
  if (changes_.empty()) return std::nullopt;
  if (!MayWrite(path_)) {
    if (refusalTold_) return std::nullopt;
    refusalTold_ = true;
    return Text(SettingsNotSavedText(Utf8(path_)));
  }
  QSettings file(path_, QSettings::IniFormat);
  for (const auto& [key, value] : changes_) {
    if (value.isValid()) {
      file.setValue(key, value);
    } else {
      file.remove(key);
    }
  }
  changes_.clear();
  file.sync();
  return std::nullopt;
}

}  // namespace korvenix
