// The open commands and the export paths of Session: the rules both front ends follow.

#include <new>

#include "capture/reading_order.h"
#include "export/dump_text.h"
#include "export/export_paths.h"
#include "io/output.h"
#include "session/session.h"

namespace korvenix {
namespace {

// Memory stays bounded whatever a file holds; should the system still refuse some (a limit set
// for the process), the load ends like an unreadable file, and what was read so far stays.
template <typename Load>
LoadResult WithinMemory(Load&& load) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
    return UnreadableFile("out of memory");
  }
}

// An open command that its caller ended before the file was read.
LoadResult NotStarted() {
  LoadResult result = UnreadableFile("interrupted");
  result.interrupted = true;
  return result;
}

}  // namespace

std::vector<FileLoad> Session::OpenCaptures(std::vector<std::string> paths,
                                            const OpenSteps& steps) {
  ResetCounts();
  std::vector<FileLoad> loads;
  for (const std::string& path : InReadingOrder(std::move(paths))) {
    if (steps.before && !steps.before(path)) break;
    inputPath_ = path;
    FileLoad load{path, WithinMemory([&] { return LoadKissFile(path); })};
    if (steps.after) steps.after(load);
    const bool interrupted = load.result.interrupted;
    loads.push_back(std::move(load));
    if (interrupted) break;
  }
  return loads;
}

FileLoad Session::OpenServerLog(const std::string& path, const OpenSteps& steps) {
  inputPath_ = path;
  if (steps.before && !steps.before(path)) return {path, NotStarted()};
  ResetCounts();
  FileLoad load{path, WithinMemory([&] { return LoadServerLog(path); })};
  if (steps.after) steps.after(load);
  return load;
}

LoadResult Session::OpenArchiveRanges(std::span<const TimeRange> ranges) {
  inputPath_ = archive_->Name();
  return WithinMemory([&] { return LoadArchiveRanges(ranges); });
}

WriteOutcome Session::StreamDumpInto(const std::string& path, const std::function<void()>& read) {
  bool done = false;
  const WriteOutcome outcome =
      WriteOutput(path, options_.dashMeansStandardOutput, [&](std::ostream& out) {
        DumpWriter writer(out);
        StreamDumpTo(&writer);
        read();
        StreamDumpTo(nullptr);
        done = true;
      });
  // A dump file that cannot even be started must not keep the load from happening.
  if (!done) read();
  return outcome;
}

ExportTarget Session::ExportPathFor(std::string_view extension) const {
  if (inputPath_.empty()) return {{}, ExportTarget::Refusal::kNoInputFile};
  // A capture named like its export ("pass.csv"), or another file of the load, stays untouched.
  return ExportTargetAt(ExportPath(inputPath_, extension));
}

ExportTarget Session::ExportTargetAt(std::string path) const {
  const bool input = IsLoadedInput(path);
  return {std::move(path),
          input ? ExportTarget::Refusal::kInputFile : ExportTarget::Refusal::kNone};
}

std::string Session::ChartSavePath(std::string_view channelName, std::string_view extension) const {
  return ChartExportPath(inputPath_, channelName, extension);
}

}  // namespace korvenix
