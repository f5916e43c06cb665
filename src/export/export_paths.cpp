#include "export/export_paths.h"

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
  name = name.substr(0, name.rfind('.'));
  std::string path(imagePath);
  path += WithExtension(name, extension);
  return path;
}

}  // namespace korvenix
