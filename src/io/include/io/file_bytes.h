#pragma once
// Reading a whole input file in one go, for the path variants of the readers.

#include <string>

namespace korvenix {

// Reads every byte of the file at path into contents (one char per byte). On failure contents
// is empty and error holds the reason as the system words it ("No such file or directory",
// "Is a directory", "Permission denied").
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error);

}  // namespace korvenix
