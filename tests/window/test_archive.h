#pragma once
// Station archives for window tests, made with the archive's own import from server logs of the
// sample generator's passes, and what korvenix-decode's archive outputs give for them.

#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "archive/import_inputs.h"
#include "archive/open_archive.h"
#include "archive_decode.h"
#include "capture/frame_copies.h"
#include "capture/utc_time.h"
#include "command_line.h"
#include "tools/sample_generator.h"
#include "window/qt_text.h"

namespace korvenix::testing {

// One pass of the sample generator, hoursLater after the first sample time.
struct PassPlan {
  int power = 0;
  int telemetry = 0;
  int hoursLater = 0;
};

inline constexpr std::int64_t kSecondsPerHour = 3600;

inline std::int64_t PassStart(const PassPlan& plan) {
  return SampleStartSeconds() + plan.hoursLater * kSecondsPerHour;
}

// The passes as one server log of station, in time order.
inline std::string PassesLog(const std::vector<PassPlan>& plans) {
  std::string log;
  std::uint32_t seed = 1;
  for (const PassPlan& plan : plans) {
    SampleOptions options{plan.power, plan.telemetry, seed++};
    for (const SamplePacket& packet : MakeSamplePass(options)) {
      const std::int64_t t = packet.receivedAt + plan.hoursLater * kSecondsPerHour;
      AppendLogLine(log, FormatCivilTime(CivilFromUnixSeconds(t)), packet.frame);
    }
  }
  return log;
}

// An archive at path (created) holding the passes, heard by station; empty when all went well,
// else what failed.
inline std::string MakeArchive(const QString& path, const std::vector<PassPlan>& plans,
                               const std::string& station = "DL0ABC") {
  const QString log = path + ".log";
  QFile file(log);
  if (!file.open(QIODevice::WriteOnly)) return "cannot write " + Utf8(log);
  const std::string text = PassesLog(plans);
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.close();
  try {
    ArchiveOpenOptions options;
    options.write = true;
    auto storage = OpenArchive(Utf8(path), options);
    ArchiveImportRequest request;
    request.inputs = {Utf8(log)};
    request.serverLog = true;
    request.station = station;
    request.importedAt = "2026-12-13 12:00:00";
    const ArchiveImportOutcome outcome = ImportInputs(*storage, request);
    QFile::remove(log);
    return outcome.failure;
  } catch (const ArchiveError& error) {
    return error.what();
  }
}

// "2016-03-17T09:00:00", as --from and --to take it.
inline std::string IsoTime(std::int64_t seconds) {
  std::string text = FormatCivilTime(CivilFromUnixSeconds(seconds));
  text[10] = 'T';
  return text;
}

// Runs korvenix-decode's archive command line; returns its standard error, empty when it
// succeeded.
inline std::string DecodeArchive(const std::vector<std::string>& arguments) {
  std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const CommandLine line = ParseCommandLine(views);
  if (line.kind != CommandKind::kRun) return "usage: " + line.error;
  std::ostringstream err;
  const int status = RunArchiveDecode(line.options, '.', err, "2026-12-13 12:00:00");
  return status == kExitSuccess ? std::string()
                                : err.str() + "(status " + std::to_string(status) + ")";
}

}  // namespace korvenix::testing
