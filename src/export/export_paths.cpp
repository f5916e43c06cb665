#include "export/export_paths.h"

#include <algorithm>
#include <array>

namespace korvenix {
namespace {

// Only "/" separates folders: on this platform "\" is an ordinary character of a file name, and
// the file dialogs and the command line hand us "/" paths.
constexpr char kFolderSeparator = '/';

// Length of the folder part, separator included; 0 for a bare file name.
std::size_t FolderLength(std::string_view path) {
  const auto slash = path.rfind(kFolderSeparator);
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The screenshot's bitmap and the PNG the converter makes of it beside the bitmap.
constexpr std::array<std::string_view, 2> kScreenshotFormats{"bmp", "png"};

bool IsScreenshotFormat(std::string_view extension) {
  return std::find(kScreenshotFormats.begin(), kScreenshotFormats.end(), extension) !=
         kScreenshotFormats.end();
}

std::string WithExtension(std::string_view stem, std::string_view extension) {
  std::string path(stem);
  path += '.';
  path += extension;
  return path;
}

}  // namespace

std::string ExportPath(std::string_view inputPath, std::string_view extension) {
  const std::size_t nameStart = FolderLength(inputPath);
  const auto dot = inputPath.find('.', nameStart);
  return WithExtension(inputPath.substr(0, dot), extension);
}

std::string ScreenshotPath(std::string_view imagePath, std::string_view inputPath,
                           std::string_view extension) {
  std::string_view name = inputPath.substr(FolderLength(inputPath));
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos && !IsScreenshotFormat(name.substr(dot + 1))) {
    name = name.substr(0, dot);
  }
  std::string path(imagePath);
  path += WithExtension(name, extension);
  return path;
}

std::string ChartExportPath(std::string_view inputPath, std::string_view channelName,
                            std::string_view extension) {
  std::string stem;
  if (!inputPath.empty()) {
    const std::size_t nameStart = FolderLength(inputPath);
    stem = std::string(inputPath.substr(0, inputPath.find('.', nameStart))) + "-";
  }
  stem += channelName;
  return WithExtension(stem, extension);
}

std::string PathAsArgument(std::string_view path) {
  return path.starts_with('-') ? "./" + std::string(path) : std::string(path);
}

}  // namespace korvenix
