/*
 * Runs the built korvenix-decode as a child process in a test folder, with its output logged
 * there. The log is polled by counting how often a text occurs in it, and getrusage supplies peak
 * resident sizes.
 */
#include "live/decoder_run.h"

#include <sys/resource.h>

#include "support/temp_folder.h"

#ifndef KORVENIX_DECODE_PROGRAM
#error "KORVENIX_DECODE_PROGRAM must name the built korvenix-decode"
#endif

namespace korvenix::live {
namespace {

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> line{KORVENIX_DECODE_PROGRAM};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

}  // namespace

DecoderRun::DecoderRun(const std::filesystem::path& folder,
                       const std::vector<std::string>& arguments)
    : logPath_(folder / "korvenix-decode.log"),
      process_(ChildOptions{CommandLine(arguments), folder, logPath_}) {}

std::string DecoderRun::Log() const {
  return testing::ReadWholeFile(logPath_.string());
}

bool DecoderRun::WaitForLog(std::string_view text, std::size_t count, Milliseconds timeout) const {
  // The whole log file is reread on each poll, so text written between polls is counted.
  return WaitUntil(timeout, [&] { return CountOf(Log(), text) >= count; });
}

std::size_t CountOf(std::string_view log, std::string_view text) {
  std::size_t count = 0;
  // Searching again from at + 1 counts overlapping occurrences, so "aa" is found twice in "aaa".
  for (auto at = log.find(text); at != std::string_view::npos; at = log.find(text, at + 1)) {
    ++count;
  }
  return count;
}

long PeakResidentKibOfReapedChildren() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

long PeakResidentKibOfThisProcess() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace korvenix::live
