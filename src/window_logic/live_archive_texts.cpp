/*
 * Builds the status texts for recording into an archive while the link is live, and the closing
 * note when recording ends. A RecorderTally gives the committed, held and spilled frame counts.
 * The location is shown with its password removed, and every reason the archive gives is blotted
 * of the same passwords before it is shown.
 */
#include "window_logic/live_archive_texts.h"

#include <algorithm>

#include "archive/open_archive.h"
#include "archive/server_location.h"
#include "window_logic/archive_texts.h"

namespace korvenix {
namespace {

std::string Frames(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

// A reason the archive gave may repeat the location it was asked for, password and all.
std::string Reason(std::string_view why, std::string_view location) {
  return Blotted(std::string(why), PasswordsIn(location));
}

}  // namespace

// Rejects empty names and any byte below 0x20 or equal to 0x7F. Bytes above 0x7F pass because of
// the unsigned cast, so UTF-8 names are accepted.
bool IsStationName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  });
}

std::string OpeningArchiveText(std::string_view location) {
  return "opening the archive " + LocationWithoutPassword(location) + "\u2026";
}

std::string LiveArchiveStatusText(std::string_view linkText,
                                  const std::optional<RecorderTally>& tally,
                                  std::string_view location) {
  std::string text(linkText);
  // With no tally, nothing is being archived and the link text stands alone.
  if (!tally) return text;
  // The separator goes in only after a non-empty link text, so an idle link gives a line that
  // starts with "archive:".
  if (!text.empty()) text += "; ";
  text += "archive: " + Frames(tally->committed) + " committed";
  // Frames wait between commits all the time; only a refusing archive is news.
  if (tally->held > 0 && !tally->waitingFor.empty()) {
    text += ", " + std::to_string(tally->held) + " waiting: " + Reason(tally->waitingFor, location);
  }
  if (tally->spilled > 0) {
    text += ", " + std::to_string(tally->spilled) + " spilled into " + tally->spillPath;
  }
  return text;
}

std::string ArchiveRecordingEndedText(const std::optional<RecorderTally>& tally,
                                      std::string_view location) {
  if (!tally) return {};
  const std::string shown = LocationWithoutPassword(location);
  // Starts with "; " because this text is meant to be appended to another line, not shown on its
  // own.
  std::string text = "; archived " + Frames(tally->committed) + " into " + shown;
  if (tally->spilled > 0) {
    text += "; spilled " + Frames(tally->spilled) + " into " + tally->spillPath +
            ", to merge with korvenix-decode --archive " + tally->spillPath + " --merge-into " +
            shown;
  }
  // Unlike the live line, held frames are reported here whether or not the archive gave a reason.
  if (tally->held > 0) {
    text += "; not archived, " + Frames(tally->held) + ": " + Reason(tally->waitingFor, location);
  }
  return text;
}

}  // namespace korvenix
