// Fuzz target: the text of conf.ini through the line cutting, the comment test, the key and
// value trimming and the two settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/conf_ini.h"
#include "fuzz_support.h"

namespace korvenix::fuzz_conf_ini {

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Require;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string defaultPath = "/opt/korvenix/";
  ConfSettings settings{defaultPath, true};
  ApplyConfIni(text, settings);

  const std::string& path = settings.imagePath;
  Require(path.find('\n') == std::string::npos, "a setting never spans lines");
  Require(path == defaultPath || text.find('=') != std::string_view::npos,
          "the folder changes only through a setting line");
  Require(path == defaultPath || (!path.starts_with(' ') && !path.ends_with(' ')),
          "blanks around the value are dropped");
  Require(path == defaultPath || path.size() <= size, "the value is part of the text");
  Require(settings.screenshotButtonShown || text.find('=') != std::string_view::npos,
          "the button hides only through a setting line");

  // Reading the text twice applies the same settings again: the last line wins either way.
  ConfSettings again = settings;
  ApplyConfIni(text, again);
  Require(again.imagePath == settings.imagePath &&
              again.screenshotButtonShown == settings.screenshotButtonShown,
          "applying the file is idempotent");
  return 0;
}

}  // namespace korvenix::fuzz_conf_ini
