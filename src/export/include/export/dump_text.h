#pragma once
// The dump as a text file: every line of the dump followed by CR LF.

#include <ostream>
#include <string>

#include "decoding/dump_log.h"

namespace korvenix {

void WriteDump(std::ostream& out, const DumpLog& dump);

// Writes each line as the readers hand it over, so that a dump of any size never waits in memory.
class DumpWriter final : public DumpSink {
 public:
  explicit DumpWriter(std::ostream& out) : out_(out) {}
  void Add(DumpStyle style, std::span<const std::uint8_t> bytes, std::uint64_t moreBytes) override;

 private:
  std::ostream& out_;
  std::string line_;
};

}  // namespace korvenix
