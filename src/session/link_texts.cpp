/*
 * Turns a link's state into the one line the user reads. Each phase gets its own sentence with the
 * address, reason, packet count and retry countdown. A recording failure is added when there is
 * one, and a closing line follows a disconnect.
 */
#include "session/link_texts.h"

namespace korvenix {
namespace {

// A countdown of zero or less adds nothing, so a link without a retry to come reads only
// "connection lost: " and its reason.
std::string Retrying(int seconds) {
  return seconds > 0 ? "; retrying in " + std::to_string(seconds) + " s" : std::string();
}

std::string Packets(int count) {
  return std::to_string(count) + (count == 1 ? " packet" : " packets");
}

std::string RecordingFailed(const std::string& error) {
  return error.empty() ? std::string() : "; recording failed: " + error;
}

}  // namespace

std::string LinkStatusText(const LinkStatus& status) {
  switch (status.phase) {
    case LinkPhase::kClosed:
      return {};
    case LinkPhase::kConnecting:
      return "connecting to " + status.address;
    case LinkPhase::kConnected:
      return "connected to " + status.address + ": " + Packets(status.packets);
    case LinkPhase::kLost:
      return "connection lost: " + status.reason + Retrying(status.retrySeconds);
    case LinkPhase::kCannotConnect:
      return "cannot connect to " + status.address + ": " + status.reason +
             Retrying(status.retrySeconds);
  }
  // Reached only for a phase value outside the named ones; such a status reads as empty, like
  // kClosed.
  return {};
}

std::string LiveStatusText(const LinkStatus& status, const std::string& recordingError) {
  return LinkStatusText(status) + RecordingFailed(recordingError);
}

std::string DisconnectedText(int packets, const std::string& recordingPath,
                             const std::string& recordingError) {
  const std::string text = "disconnected: " + Packets(packets);
  if (!recordingError.empty()) return text + RecordingFailed(recordingError);
  return recordingPath.empty() ? text : text + ", recorded in " + recordingPath;
}

}  // namespace korvenix
