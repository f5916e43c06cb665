#pragma once
// The station archive that a live session of File > Connect to TNC… is recorded into as well:
// its part of the dialog's remembered answers (the location never with a password), opening it
// for the session, and what the status line says of it while the link is up and once it ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_storage.h"
#include "session/session.h"
#include "session/tnc_address.h"
#include "window/window_dialogs.h"
#include "window/window_settings.h"

namespace korvenix {

void RememberArchiveChoice(WindowSettings& settings, const TncArchiveChoice& choice);
// The last choice; the station "local" until one was chosen.
TncArchiveChoice RememberedArchiveChoice(const WindowSettings& settings);

class LiveArchiveRecording {
 public:
  // An archive opened for a live session, or the status line's text of why it was not.
  struct Opened {
    std::unique_ptr<ArchiveStorage> storage;
    std::string refusal;
  };

  // The archive the dialog's answer chose, as OpenArchive takes it; empty when it chose none.
  static std::string LocationOf(const TncChoice& choice);
  // Opens location for a live session; in any thread (a server may take its connect timeout).
  static Opened Open(const std::string& location);

  // Takes the dialog's answer and opens the archive before the live session starts, so that one
  // that cannot be opened for writing leaves the window as it was; the status line's text then.
  std::optional<std::string> Prepare(const TncChoice& choice);
  // As Prepare, with the archive that Open gave for the answer's location.
  void Adopt(const TncChoice& choice, std::unique_ptr<ArchiveStorage> storage);
  // Records the session that StartLive began into the archive that Prepare opened (nothing when
  // none was chosen), which the session then holds.
  void Start(Session& session, const TncAddress& address, std::int64_t startSeconds);

  // The status line while the link is up: linkText, then the recording's tally.
  std::string StatusText(const Session& session, std::string_view linkText) const;
  // What the status line adds once the session ended: where the frames went.
  std::string EndedText(const Session& session) const;

 private:
  std::unique_ptr<ArchiveStorage> prepared_;  // opened by Prepare, until Start
  std::string location_;                      // empty: no archive
  std::string station_;
  std::string spillFolder_;
};

}  // namespace korvenix
