/*
 * Writes dump lines to a stream, each ending in kLineEnd: WriteDump from a DumpLog already in
 * memory, DumpWriter one line per Add call.
 */
#include "export/dump_text.h"

#include <string>

#include "export/line_end.h"

namespace korvenix {

void WriteDump(std::ostream& out, const DumpLog& dump) {
  std::string line;
  for (std::size_t i = 0; i < dump.LineCount(); ++i) {
    // The buffer is cleared and reused, so its memory carries over from line to line.
    line.clear();
    dump.AppendLine(i, line);
    line += kLineEnd;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

void DumpWriter::Add(DumpStyle style, std::span<const std::uint8_t> bytes,
                     std::uint64_t moreBytes) {
  line_.clear();
  AppendDumpLine(line_, style, bytes, moreBytes);
  line_ += kLineEnd;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

}  // namespace korvenix
