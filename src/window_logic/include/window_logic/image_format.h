#pragma once
// The format of a chart image by the file name the user chose.

#include <string_view>

namespace korvenix {

enum class ImageFormat { kPng, kPdf, kSvg };

// ".pdf" and ".svg" in any letter case; PNG for every other name, with or without extension.
ImageFormat ImageFormatOf(std::string_view path);

}  // namespace korvenix
