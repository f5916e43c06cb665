#pragma once
// Copying a finished text over a file in its place: the file keeps its inode, and so its other
// hard links, its owner and its mode.

#include <string>

namespace korvenix {

// Copies all of the open file from over the file name in folder. Room for the new length is
// taken first, where the file system can reserve it, so that a full disk fails before a byte of
// the old text is overwritten. Stop signals do not cut the copy short: a half-copied file is
// worse than a late stop. 0, or the errno of the step that failed.
int CopyOverInPlace(int from, int folder, const std::string& name);

}  // namespace korvenix
