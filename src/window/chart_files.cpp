/*
 * Saves what the chart shows, either its visible records as CSV or a rendered image, when the
 * chart emits SaveDataRequested or SaveImageRequested. ChooseTarget suggests a name built from the
 * first charted channel and asks the injected choose_ function for a path. It adds the chosen
 * filter's extension and lets the session refuse the path. Each save then reports its success or
 * failure through StatusText.
 */
#include "window/chart_files.h"

#include "io/atomic_file.h"
#include "window/channel_chart.h"
#include "window/path_names.h"
#include "window/qt_text.h"
#include "window_logic/dialog_answer.h"
#include "window_logic/image_format.h"
#include "window_logic/window_texts.h"

namespace korvenix {
namespace {

const char* const kDataFilter = "CSV file (*.csv)";
// Qt file dialog filter syntax: entries separated by ";;", each with its patterns in brackets.
const char* const kImageFilter = "PNG image (*.png);;PDF document (*.pdf);;SVG drawing (*.svg)";

// Reports the path when the write succeeded, and the write's error text when it did not.
QString Outcome(const std::string& path, const WriteOutcome& outcome) {
  return Text(StatusText(outcome.ok ? path + " has been written" : NotWrittenText(outcome.error)));
}

}  // namespace

ChartFiles::ChartFiles(ChannelChart& chart, const Session& session, ChoosePath choose,
                       QObject* parent)
    : QObject(parent), chart_(chart), session_(session), choose_(std::move(choose)) {
  connect(&chart, &ChannelChart::SaveDataRequested, this, &ChartFiles::SaveData);
  connect(&chart, &ChannelChart::SaveImageRequested, this, &ChartFiles::SaveImage);
}

std::optional<std::string> ChartFiles::ChooseTarget(const char* caption, const char* filter,
                                                    const char* extension) {
  const std::vector<int> channels = chart_.Channels();
  const std::string channel =
      channels.empty() ? std::string("chart") : std::string(ChannelAt(channels.front()).name);
  const SaveAnswer answer =
      choose_(caption, filter, PathText(session_.ChartSavePath(channel, extension)));
  // An empty path ends the save without a status message.
  if (answer.path.isEmpty()) return std::nullopt;
  // A capture or log of the current load is never replaced by a save.
  const ExportTarget target =
      session_.ExportTargetAt(WithFilterExtension(PathBytes(answer.path), Utf8(answer.filter)));
  if (const auto refusal = ExportRefusalText(target)) {
    emit StatusText(Text(*refusal));
    return std::nullopt;
  }
  return target.path;
}

void ChartFiles::SaveData() {
  const auto path = ChooseTarget("Save chart data as CSV", kDataFilter, "csv");
  if (!path) return;
  // Channels and visible records are read after the dialog closes, so the CSV holds what the chart
  // shows at that moment.
  const std::vector<int> channels = chart_.Channels();
  emit StatusText(Outcome(*path, session_.WriteSeries(*path, channels, chart_.VisibleRecords())));
}

void ChartFiles::SaveImage() {
  const auto path = ChooseTarget("Save chart image", kImageFilter, "png");
  if (!path) return;
  // Rendered to bytes first, so that the file is replaced whole or not at all.
  const auto bytes = chart_.ImageBytes(ImageFormatOf(*path));
  const WriteOutcome outcome =
      bytes ? WriteFileAtomically(*path, std::string_view(bytes->constData(),
                                                          static_cast<std::size_t>(bytes->size())))
            : WriteOutcome{false, *path + ": the image could not be made"};
  emit StatusText(Outcome(*path, outcome));
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_chart_files.cpp"
