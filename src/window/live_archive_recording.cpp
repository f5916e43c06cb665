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
  settings.SetValue(kLocationKey, Text(LocationWithoutPassword(Utf8(choice.location.trimmed()))));
  settings.SetValue(kStationKey, choice.station);
}

TncArchiveChoice RememberedArchiveChoice(const WindowSettings& settings) {
  return TncArchiveChoice{settings.Value(kRecordKey, false).toBool(),
                          settings.Value(kLocationKey).toString(),
                          settings.Value(kStationKey, Text(kDefaultStation)).toString()};
}

std::optional<std::string> LiveArchiveRecording::Prepare(const TncChoice& choice) {
  location_.clear();
  prepared_.reset();
  if (!choice.archive.record) return std::nullopt;
  const std::string location = ArchiveLocationOf(Utf8(choice.archive.location));
  try {
    prepared_ = OpenArchive(location, Session::LiveArchiveOptions());
  } catch (const ArchiveError& error) {
    return ArchiveFaultText(location, error.what());
  }
  location_ = location;
  station_ = Utf8(choice.archive.station);
  spillFolder_ = LiveSpillFolder(location_, Utf8(choice.folder));
  return std::nullopt;
}

void LiveArchiveRecording::Start(Session& session, const TncAddress& address,
                                 std::int64_t startSeconds) {
  if (!prepared_) return;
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
