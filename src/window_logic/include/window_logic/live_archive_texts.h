#pragma once
// The window's texts of a live session recorded into a station archive as well, without any
// widget: what the TNC dialog accepts as a station, where frames go that the archive cannot take
// in time, and what the status line says of the recording while the link is up and once it ends.
// No text holds a password of the archive's location; the status line escapes what they name.

#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_recorder.h"

namespace korvenix {

// The station a live recording is archived as until the user names another.
inline constexpr std::string_view kDefaultStation = "local";

// Whether name may name the station: not empty, no control characters (as --station takes it).
bool IsStationName(std::string_view name);

// The status line while a server archive is being opened for the session, before the link
// starts: "opening the archive <location>…".
std::string OpeningArchiveText(std::string_view location);

// The status line while the link is up: the link's text, then the recording's tally:
// "connected to HOST:PORT: 5 packets; archive: 42 frames committed", with ", 12 waiting:
// <why>" while frames wait for a busy or unreachable archive and ", 300 spilled into <path>" once
// frames went into the local file instead. The link's text alone without an archive recording.
std::string LiveArchiveStatusText(std::string_view linkText,
                                  const std::optional<RecorderTally>& tally,
                                  std::string_view location);

// What the status line adds once the recording ended (after the link's "disconnected: ..."):
// "; archived 42 frames into <location>", then "; spilled 300 frames into <path>, to merge with
// korvenix-decode --archive <path> --merge-into <location>" and "; not archived, 12 frames:
// <why>" for frames the archive never took. Empty without a recording.
std::string ArchiveRecordingEndedText(const std::optional<RecorderTally>& tally,
                                      std::string_view location);

}  // namespace korvenix
