#include "export/dump_text.h"

#include <string>

namespace korvenix {

void WriteDump(std::ostream& out, const DumpLog& dump) {
  std::string line;
  for (std::size_t i = 0; i < dump.LineCount(); ++i) {
    line.clear();
    dump.AppendLine(i, line);
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace korvenix
