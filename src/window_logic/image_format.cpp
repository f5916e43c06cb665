/*
 * Picks a save path's image format from its extension, compared without regard to case: ".pdf"
 * gives PDF, ".svg" gives SVG, and any other ending gives PNG.
 */
#include "window_logic/image_format.h"

#include <algorithm>
#include <cctype>

namespace korvenix {
namespace {

// Both sides are lowered through unsigned char, so either may be written in any case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), text.end() - static_cast<long>(ending.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace

ImageFormat ImageFormatOf(std::string_view path) {
  if (EndsWithIgnoringCase(path, ".pdf")) return ImageFormat::kPdf;
  if (EndsWithIgnoringCase(path, ".svg")) return ImageFormat::kSvg;
  // A path with no extension falls through to PNG too.
  return ImageFormat::kPng;
}

}  // namespace korvenix
