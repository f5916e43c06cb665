#pragma once
// File names derived from the input file. Folders are separated by "/" only: "\" is an
// ordinary character of a file name on this platform.

#include <string>
#include <string_view>

namespace korvenix {

// The export file beside the input file: the file name cut at its first "." and the extension
// appended (cap.part.kss -> cap.csv); the folder never changes, a name without "." keeps it whole.
// extension without the dot: "csv", "tlm".
std::string ExportPath(std::string_view inputPath, std::string_view extension);

// The screenshot file: imagePath (used as the prefix it is) followed by the input file's name
// with its last extension replaced (a name without one gets it appended).
std::string ScreenshotPath(std::string_view imagePath, std::string_view inputPath,
                           std::string_view extension);

}  // namespace korvenix
