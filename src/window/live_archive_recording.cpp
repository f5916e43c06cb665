#include "window/live_archive_recording.h"

#include "archive/open_archive.h"
#include "window_logic/archive_texts.h"
#include "window_logic/live_archive_texts.h"

namespace korvenix {
namespace {

const char* const kRecordKey = "tnc/archive";
const char* const kLocationKey = "tnc/archiveLocation";
const char* const kStationKey = "tnc/station";

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

ArchiveOpenOptions ForWriting() {
  ArchiveOpenOptions options;
  options.write = true;
  options.wait = std::chrono::milliseconds(0);  // as the recorder opens it: never waiting
  return options;
}

}  // namespace

void RememberArchiveChoice(WindowSettings& settings, const TncArchiveChoice& choice) {
  settings.SetValue(kRecordKey, choice.record);
  settings.SetValue(kLocationKey,
                    Text(LocationWithoutPassword(choice.location.trimmed().toStdString())));
  settings.SetValue(kStationKey, choice.station);
}

TncArchiveChoice RememberedArchiveChoice(const WindowSettings& settings) {
  return TncArchiveChoice{settings.Value(kRecordKey, false).toBool(),
                          settings.Value(kLocationKey).toString(),
                          settings.Value(kStationKey, Text(kDefaultStation)).toString()};
}

std::optional<std::string> LiveArchiveRecording::Prepare(const TncChoice& choice) {
  location_.clear();
  if (!choice.archive.record) return std::nullopt;
  const std::string location = ArchiveLocationOf(choice.archive.location.toStdString());
  try {
    OpenArchive(location, ForWriting());
  } catch (const ArchiveError& error) {
    return ArchiveFaultText(location, error.what());
  }
  location_ = location;
  station_ = choice.archive.station.toStdString();
  spillFolder_ = LiveSpillFolder(location_, choice.folder.toStdString());
  return std::nullopt;
}

std::optional<std::string> LiveArchiveRecording::Start(Session& session, const TncAddress& address,
                                                       std::int64_t startSeconds) const {
  if (location_.empty()) return std::nullopt;
  try {
    session.RecordLiveIntoArchive(location_, station_, TncAddressText(address), spillFolder_,
                                  startSeconds);
  } catch (const ArchiveError& error) {
    return ArchiveFaultText(location_, error.what());
  }
  return std::nullopt;
}

std::string LiveArchiveRecording::StatusText(const Session& session,
                                             std::string_view linkText) const {
  return LiveArchiveStatusText(linkText, session.LiveArchive(), location_);
}

std::string LiveArchiveRecording::EndedText(const Session& session) const {
  return ArchiveRecordingEndedText(session.LiveArchive(), location_);
}

}  // namespace korvenix
