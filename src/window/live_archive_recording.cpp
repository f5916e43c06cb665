/*
 * Keeps the TNC dialog's archive choice in the window settings and carries a chosen station
 * archive from its opening into the live session. Prepare, or Adopt given storage opened
 * elsewhere, holds the open storage with its location, station and spill folder. Start then hands
 * that storage to the session. StatusText and EndedText describe the session's live archive under
 * the held location.
 */
#include "window/live_archive_recording.h"

#include "archive/archive_recorder.h"
#include "archive/open_archive.h"
#include "window/qt_text.h"
#include "window_logic/archive_texts.h"
#include "window_logic/live_archive_texts.h"

namespace korvenix {
namespace {

const char* const kRecordKey = "tnc/archive";
const char* const kLocationKey = "tnc/archiveLocation";
const char* const kStationKey = "tnc/station";

}  // namespace

void RememberArchiveChoice(WindowSettings& settings, const TncArchiveChoice& choice) {
  settings.SetValue(kRecordKey, choice.record);
  // The location is trimmed and stored without its password, so the settings file does not keep
  // one; the station is stored as typed.
  settings.SetValue(kLocationKey, Text(LocationWithoutPassword(Utf8(choice.location.trimmed()))));
  settings.SetValue(kStationKey, choice.station);
}

TncArchiveChoice RememberedArchiveChoice(const WindowSettings& settings) {
  // With nothing stored, no archive is recorded, the location is empty and the station is
  // kDefaultStation.
  return TncArchiveChoice{settings.Value(kRecordKey, false).toBool(),
                          settings.Value(kLocationKey).toString(),
                          settings.Value(kStationKey, Text(kDefaultStation)).toString()};
}

std::string LiveArchiveRecording::LocationOf(const TncChoice& choice) {
  // Empty when recording is off, and Prepare then opens nothing.
  return choice.archive.record ? ArchiveLocationOf(Utf8(choice.archive.location)) : std::string();
}

LiveArchiveRecording::Opened LiveArchiveRecording::Open(const std::string& location) {
  try {
    return {OpenArchive(location, Session::LiveArchiveOptions()), {}};
  } catch (const ArchiveError& error) {
    return {nullptr, ArchiveFaultText(location, error.what())};
  }
}

std::optional<std::string> LiveArchiveRecording::Prepare(const TncChoice& choice) {
  const std::string location = LocationOf(choice);
  // With no archive, Opened{} has no storage and no refusal, so Prepare returns nothing and Adopt
  // drops any earlier preparation.
  Opened opened = location.empty() ? Opened{} : Open(location);
  Adopt(choice, std::move(opened.storage));
  if (!opened.refusal.empty()) return opened.refusal;
  return std::nullopt;
}

void LiveArchiveRecording::Adopt(const TncChoice& choice, std::unique_ptr<ArchiveStorage> storage) {
  prepared_ = std::move(storage);
  location_.clear();
  // Without storage the location is cleared, so the status texts name no archive; station and
  // spill folder keep their earlier values, which Start does not use then.
  if (!prepared_) return;
  location_ = LocationOf(choice);
  station_ = Utf8(choice.archive.station);
  spillFolder_ = LiveSpillFolder(location_, Utf8(choice.folder));
}

void LiveArchiveRecording::Start(Session& session, const TncAddress& address,
                                 std::int64_t startSeconds) {
  if (!prepared_) return;
  // Moving the storage away empties prepared_, so a second Start does nothing until the next
  // Prepare or Adopt.
  session.RecordLiveIntoArchive(std::move(prepared_), station_, TncAddressText(address),
                                spillFolder_, startSeconds);
}

std::string LiveArchiveRecording::StatusText(const Session& session,
                                             std::string_view linkText) const {
  return LiveArchiveStatusText(linkText, session.LiveArchive(), location_);
}

std::string LiveArchiveRecording::EndedText(const Session& session) const {
  return ArchiveRecordingEndedText(session.LiveArchive(), location_);
}

}  // namespace korvenix
