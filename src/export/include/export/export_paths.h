#pragma once
// File names derived from the input file. Folders are separated by "/" only: "\" is an
// ordinary character of a file name on this platform.

#include <string>
#include <string_view>

namespace korvenix {

// The export file beside the input file: the file name cut at its first "." and the extension
// appended (cap.part.kss -> cap.csv); the folder never changes, a name without "." keeps it whole.
// An input named like its export (pass.csv) gives its own path: the caller must refuse to write
// over an input. extension without the dot: "csv", "tlm".
std::string ExportPath(std::string_view inputPath, std::string_view extension);

// Where an export goes, or why it may not be written.
struct ExportTarget {
  enum class Refusal { kNone, kNoInputFile, kInputFile };
  std::string path;
  Refusal refusal = Refusal::kNone;

  bool Allowed() const { return refusal == Refusal::kNone; }
};

// The screenshot file: imagePath (used as the prefix it is) followed by the input file's name
// with its last extension replaced (a name without one gets it appended). A name whose last
// extension is "bmp" or "png", the screenshot's formats, keeps it (shot.png -> shot.png.bmp), so
// that neither the bitmap nor the converter's PNG beside it can replace the input.
std::string ScreenshotPath(std::string_view imagePath, std::string_view inputPath,
                           std::string_view extension);

// The file the chart's data or image is proposed to be saved into: beside the input, named after
// it (cut as ExportPath cuts it) and the chart's channel (pass.kss, SA2_V, "png" ->
// pass-SA2_V.png); the channel's name alone without an input.
std::string ChartExportPath(std::string_view inputPath, std::string_view channelName,
                            std::string_view extension);

// A path as another program's argument: one that begins with "-" would be read as an option, so
// it gets "./" before it, which names the same file.
std::string PathAsArgument(std::string_view path);

}  // namespace korvenix
