/*
 * Turns a LinkStatus into one line of status text. The phase picks the wording, and the address,
 * the packet count, the reason and the retry delay are filled in only where that phase uses them.
 */
#include "window_logic/link_texts.h"

namespace korvenix {
namespace {

std::string Retrying(int seconds) {
  // A delay of zero or less adds nothing, so a link that will not retry ends its line at the
  // reason.
  return seconds > 0 ? "; retrying in " + std::to_string(seconds) + " s" : std::string();
}

std::string Packets(int count) {
  return std::to_string(count) + (count == 1 ? " packet" : " packets");
}

}  // namespace

std::string LinkStatusText(const LinkStatus& status) {
  switch (status.phase) {
    case LinkPhase::kOff:
      // An idle link shows no text at all, so a caller can leave the status line empty.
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
  return {};
}

}  // namespace korvenix
