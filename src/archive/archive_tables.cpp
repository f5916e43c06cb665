/*
 * Writes the archive's text tables with ';' between fields: passes, stations with clock offsets,
 * and sources. Passes and station facts both come from walking the records' hearings over a time
 * range, with station ids turned into the names the archive lists.
 */
#include "archive/archive_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "archive/archive_error.h"
#include "capture/utc_time.h"
#include "export/line_end.h"
#include "export/record_list.h"

namespace korvenix {
namespace {

std::string TimeText(std::int64_t t) {
  return FormatCivilTime(CivilFromUnixSeconds(t));
}

// Fields are separated by ";", as in the header; texts are escaped as in the record list.
void Field(std::string& line, std::string_view text) {
  AppendEscapedField(line, text);
  line += ';';
}

void Field(std::string& line, std::int64_t number) {
  line += std::to_string(number);
  line += ';';
}

// The trailing separator left by the last Field is dropped, and line is cleared for the next row.
void WriteLine(std::ostream& out, std::string& line) {
  if (line.ends_with(';')) line.pop_back();
  line += kLineEnd;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  line.clear();
}

std::map<std::int64_t, std::string> StationNames(ArchiveStorage& storage) {
  std::map<std::int64_t, std::string> names;
  for (auto& [id, name] : storage.Stations()) names[id] = std::move(name);
  return names;
}

// A copy's station; a station the archive does not list is damage, reported as such.
const std::string& StationName(const ArchiveStorage& storage,
                               const std::map<std::int64_t, std::string>& names,
                               std::int64_t station) {
  const auto found = names.find(station);
  if (found == names.end()) {
    throw DamagedArchive(storage.Name(), "a copy of station " + std::to_string(station) +
                                             ", which it does not list");
  }
  return found->second;
}

// The stations of a record's copies, each once.
std::set<std::int64_t> StationsOf(const RecordHearing& hearing) {
  std::set<std::int64_t> stations;
  for (const auto& copy : hearing.copies) stations.insert(copy.stationId);
  return stations;
}

void WritePass(std::ostream& out, const PassSummary& pass) {
  std::string line;
  Field(line, TimeText(pass.start));
  Field(line, TimeText(pass.end));
  Field(line, pass.power);
  Field(line, pass.telemetry);
  std::string units;
  if (pass.fu3) units = "FU3";
  // Units read FU3, FU4 or FU3,FU4, or stay empty.
  if (pass.fu4) units += units.empty() ? "FU4" : ",FU4";
  Field(line, units);
  std::string stations;
  // Stations as name=count pairs, such as a=3,b=1.
  for (const auto& [name, count] : pass.stations) {
    if (!stations.empty()) stations += ',';
    stations += name + "=" + std::to_string(count);
  }
  Field(line, stations);
  Field(line, pass.heardByOne);
  WriteLine(out, line);
}

// The earliest copy of each station of a record.
std::map<std::int64_t, std::int64_t> EarliestCopies(const RecordHearing& hearing) {
  std::map<std::int64_t, std::int64_t> earliest;
  for (const auto& copy : hearing.copies) {
    auto [place, added] = earliest.emplace(copy.stationId, copy.t);
    if (!added) place->second = std::min(place->second, copy.t);
  }
  return earliest;
}

// Per station: copies heard, records heard by it alone, copies without time, and one clock offset
// per shared record.
struct StationFacts {
  std::int64_t frames = 0;
  std::int64_t onlyHere = 0;
  std::int64_t untimed = 0;
  std::vector<double> offsets;
};

// For a record heard by two or more stations, each station's offset is its earliest copy minus the
// median earliest copy of the others: earliest times 100, 102 and 103 give the first station 100 -
// 102.5 = -2.5.
void AddOffsets(const RecordHearing& hearing, std::map<std::int64_t, StationFacts>& facts) {
  const auto earliest = EarliestCopies(hearing);
  if (earliest.size() == 1) ++facts[earliest.begin()->first].onlyHere;
  if (earliest.size() < 2) return;
  for (const auto& [station, t] : earliest) {
    std::vector<double> others;
    for (const auto& [other, otherT] : earliest) {
      if (other != station) others.push_back(static_cast<double>(otherT));
    }
    facts[station].offsets.push_back(static_cast<double>(t) - SpreadOf(std::move(others)).median);
  }
}

}  // namespace

// Quantiles interpolate between sorted neighbours: for 1, 2, 3, 4 the median sits at place 1.5,
// giving 2.5, and the quartiles at 0.75 and 2.25 give 1.75 and 3.25, so the spread is 1.5; no
// values give the default Spread.
Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const auto quantile = [&values](double q) {
    const double place = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(place));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
  };
  return {quantile(0.5), quantile(0.75) - quantile(0.25)};
}

// One decimal with an explicit sign, such as +1.5 or -0.3.
std::string SignedSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", seconds);
  // Rounding to one decimal can leave "-0.0": no clock is late by nothing.
  if (std::string_view(text) == "-0.0") return "+0.0";
  return text;
}

// Hearings without a record set are skipped. A new pass starts when the gap since the previous
// pass's last hearing exceeds kPassGapSeconds; each station counts once per record, and a record
// with one station counts toward heardByOne.
std::vector<PassSummary> ListPasses(ArchiveStorage& storage, const TimeRange& range) {
  const auto names = StationNames(storage);
  std::vector<PassSummary> passes;
  auto hearings = storage.Hearings(range);
  while (const auto hearing = hearings->Next()) {
    if (!hearing->set) continue;
    if (passes.empty() || hearing->t - passes.back().end > kPassGapSeconds) {
      passes.emplace_back();
      passes.back().start = hearing->t;
    }
    PassSummary& pass = passes.back();
    pass.end = hearing->t;
    ++(*hearing->set == RecordSet::kPower ? pass.power : pass.telemetry);
    (hearing->unit == FlightUnit::kFu3 ? pass.fu3 : pass.fu4) = true;
    const auto stations = StationsOf(*hearing);
    for (const std::int64_t station : stations)
      ++pass.stations[StationName(storage, names, station)];
    if (stations.size() == 1) ++pass.heardByOne;
  }
  return passes;
}

void WritePassTable(std::ostream& out, ArchiveStorage& storage, const TimeRange& range) {
  out << "start;end;power;telemetry;units;stations;heard_by_one" << kLineEnd;
  for (const PassSummary& pass : ListPasses(storage, range)) WritePass(out, pass);
}

void WriteStationTable(std::ostream& out, ArchiveStorage& storage, const TimeRange& range) {
  out << "station;frames;only_here;without_time;clock_offset;spread" << kLineEnd;
  std::map<std::int64_t, StationFacts> facts;
  auto hearings = storage.Hearings(range);
  while (const auto hearing = hearings->Next()) {
    // Counts every timed copy here; copies without time are added from the tallies below.
    for (const auto& copy : hearing->copies) ++facts[copy.stationId].frames;
    AddOffsets(*hearing, facts);
  }
  for (const UntimedTally& tally : storage.UntimedTallies()) {
    facts[tally.stationId].frames += tally.frames;
    facts[tally.stationId].untimed += tally.frames;
  }
  std::string line;
  // Only stations the archive lists get a row.
  for (const auto& [id, name] : storage.Stations()) {
    const StationFacts& station = facts[id];
    Field(line, name);
    Field(line, station.frames);
    Field(line, station.onlyHere);
    Field(line, station.untimed);
    // With the separator after untimed, ';;' leaves ';;;', and WriteLine drops one, so the offset
    // and spread fields stay empty.
    if (station.offsets.empty()) {
      line += ";;";  // no clock offset without a shared record
    } else {
      const Spread spread = SpreadOf(station.offsets);
      Field(line, SignedSeconds(spread.median));
      // The spread is never negative, so its sign is cut: +1.5 prints as 1.5.
      Field(line, SignedSeconds(spread.interquartile).substr(1));
    }
    WriteLine(out, line);
  }
}

void WriteSourceList(std::ostream& out, ArchiveStorage& storage) {
  out << "source;station;kind;path;size;sha256;imported;frames" << kLineEnd;
  std::string line;
  for (const SourceInfo& source : storage.Sources()) {
    Field(line, source.id);
    Field(line, source.station);
    Field(line, source.kind);
    Field(line, source.path);
    if (source.size) {
      Field(line, *source.size);
    } else {
      line += ';';  // standard input, a device or a live link: no size
    }
    Field(line, source.sha256);
    Field(line, source.importedAt);
    Field(line, source.frames);
    WriteLine(out, line);
  }
}

}  // namespace korvenix
