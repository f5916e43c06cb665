/*
 * Merges received frame copies into the archive. Copies collect in a chunk; each flush groups them
 * by hash and bytes, chains them in time with stored records of the same frame, and writes new
 * records, moved times, absorbed records and reception rows. Keys that move or arrive out of order
 * are marked dirty. Finish decodes again from each dirty place until the decoder's state matches
 * what is stored, then rebuilds the roll-ups of touched days. While new records only extend the
 * timeline, they are decoded at once with a decoder carried across chunks. Callers begin or
 * continue a source, add copies, end the source, then call Finish.
 */
#include "archive/archive_import.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include "archive/chains.h"
#include "capture/utc_time.h"
#include "frame_hash_filter.h"

namespace korvenix {
namespace {

// A flush happens once this many copies are pending, so the chunk's byte buffer is emptied at
// least this often.
constexpr std::size_t kChunkCopies = 4096;
// Rederive hands its changed decodings to storage in batches of this size.
constexpr std::size_t kWriteBatch = 512;
// Beyond this many scattered changes, everything between the first and the last is decoded again.
constexpr std::size_t kMostDirtyKeys = 100'000;

// Floor division, so times before the epoch fall in the day before: with D seconds per day, t = -1
// gives (-1 - D + 1) / D = -1, where plain division would give day 0.
std::int64_t DayOf(std::int64_t t) {
  return t >= 0 ? t / kSecondsPerDay : (t - kSecondsPerDay + 1) / kSecondsPerDay;
}

// Frames with equal hashes are treated as one frame only when this also holds.
bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

// Empty when the text does not parse as a civil time; such copies become records of their own
// without a time in Flush.
std::optional<std::int64_t> ReceptionInstant(std::string_view timeText) {
  const auto civil = ParseCivilTime(timeText);
  if (!civil) return std::nullopt;
  return UnixSecondsFromCivil(*civil);
}

// The copies of the current chunk.
struct ArchiveImport::Pending {
  // The frame lives in the shared bytes buffer at offset and size; t is empty when the time text
  // did not parse, and place, source and station are carried into the copy's reception row.
  struct Copy {
    std::int64_t hash;
    std::size_t offset;
    std::size_t size;
    std::optional<std::int64_t> t;
    std::string timeText;
    std::int64_t place;
    std::int64_t source;
    std::int64_t station;
  };

  // The span points into bytes, so it stays valid only until bytes grows again or the chunk is
  // cleared.
  std::span<const std::uint8_t> Frame(const Copy& copy) const {
    return std::span(bytes).subspan(copy.offset, copy.size);
  }
  void Clear() {
    bytes.clear();
    copies.clear();
  }

  std::vector<std::uint8_t> bytes;
  std::vector<Copy> copies;
  // While the archive held no record before this import: the hashes of the records it added.
  std::unique_ptr<FrameHashFilter> added;
};

// What must be decoded again, and the decoding at the timeline's end while records only extend it.
struct ArchiveImport::Dirty {
  // The least and greatest value of each channel of a day, and how many.
  struct DayRollups {
    // Indexed by channel number; a count of zero marks a channel without values yet, whose min and
    // max are then taken from the first value.
    std::array<Rollup, kChannelCount> channels{};

    // Builds a stored record at time t from the decoded values so channel values read as they do
    // for stored rows, then folds each channel of the record's set into the roll-ups.
    void Add(const DerivedRecord& derived, std::int64_t t) {
      const detail::StoredRecord stored = StoredFromDecoded(DecodedRow{0, {t, 0, 0}, derived});
      const Record record(stored);
      const ChannelSpan span = ChannelsOf(derived.set);
      for (int channel = span.first; channel <= span.last; ++channel) {
        Rollup& rollup = channels[static_cast<std::size_t>(channel)];
        const double value = record.Value(channel);
        rollup.min = rollup.count == 0 ? value : std::min(rollup.min, value);
        rollup.max = rollup.count == 0 ? value : std::max(rollup.max, value);
        ++rollup.count;
      }
    }

    // Only channels that saw values are emitted, each stamped with its channel number and the day.
    void AppendTo(std::vector<Rollup>& out, std::int64_t day) const {
      for (int channel = 0; channel < kChannelCount; ++channel) {
        Rollup rollup = channels[static_cast<std::size_t>(channel)];
        if (rollup.count == 0) continue;
        rollup.channel = channel;
        rollup.day = day;
        out.push_back(rollup);
      }
    }
  };

  // Cleared once it passes kMostDirtyKeys, after which only least and greatest say what to decode
  // again.
  std::set<TimelineKey> keys;
  bool overflow = false;  // too many keys: everything from the least to the greatest
  // Start at the extremes so the first NoteDirty sets both bounds.
  TimelineKey least{std::numeric_limits<std::int64_t>::max(), 0, 0};
  TimelineKey greatest{std::numeric_limits<std::int64_t>::min(), 0, 0};
  std::set<std::int64_t> days;  // whose roll-ups are computed again

  bool appending = true;  // every new record so far came after the timeline's end
  // end is read once, at the first flush, so it is the timeline's end before this import added
  // anything; each appended batch then moves it forward.
  bool endKnown = false;
  std::optional<TimelineKey> end;
  // Decoder state carried from one appended chunk to the next, built on first use.
  std::optional<TimelineDecoder> endDecoder;
  // Roll-ups of the records decoded in the current flush, by day, merged into storage and cleared
  // before the flush ends.
  std::map<std::int64_t, DayRollups> appendedDays;

  bool Any() const { return overflow || !keys.empty(); }
};

// Ids from firstNewId_ on belong to records this import inserted, which Flush tells apart from
// records known before; the filter of added hashes is kept only when no record id was in use
// before this import.
ArchiveImport::ArchiveImport(ArchiveStorage& storage)
    : storage_(storage), pending_(std::make_unique<Pending>()), dirty_(std::make_unique<Dirty>()) {
  firstNewId_ = storage_.MaxRecordId() + 1;
  if (firstNewId_ == 1) pending_->added = std::make_unique<FrameHashFilter>();
}

ArchiveImport::~ArchiveImport() = default;

// Starts a new source row whose frame count begins at zero.
void ArchiveImport::BeginSource(const SourceInfo& source) {
  stationId_ = storage_.StationId(source.station);
  sourceId_ = storage_.AddSource(source);
  sourceFrames_ = 0;
}

// Continues a source already stored, keeping its id and counting frames on from its stored total.
void ArchiveImport::ContinueSource(const SourceInfo& source) {
  stationId_ = storage_.StationId(source.station);
  sourceId_ = source.id;
  sourceFrames_ = source.frames;
}

// The frame is copied into the chunk and hashed now; the copy takes the current source and
// station, so BeginSource or ContinueSource must come first.
void ArchiveImport::Add(const ReceivedCopy& copy) {
  Pending& pending = *pending_;
  const std::size_t offset = pending.bytes.size();
  pending.bytes.insert(pending.bytes.end(), copy.frame.begin(), copy.frame.end());
  pending.copies.push_back(Pending::Copy{
      FrameHash(copy.frame), offset, copy.frame.size(), ReceptionInstant(copy.timeText),
      std::string(copy.timeText), copy.place, sourceId_, stationId_});
  ++sourceFrames_;
  ++tally_.copies;
  if (pending.copies.size() >= kChunkCopies) Flush();
}

// The count includes copies still pending in the chunk, which a later Flush or Finish writes.
void ArchiveImport::EndSource(std::optional<std::int64_t> size) {
  storage_.SetSourceFrames(sourceId_, sourceFrames_, size);
}

// The bounds widen with every key, even after overflow; the key itself is kept until the set
// passes the limit. A given day marks that day's roll-ups for rebuilding.
void ArchiveImport::NoteDirty(const TimelineKey& key, std::optional<std::int64_t> day) {
  Dirty& dirty = *dirty_;
  dirty.least = std::min(dirty.least, key);
  dirty.greatest = std::max(dirty.greatest, key);
  if (!dirty.overflow) {
    dirty.keys.insert(key);
    if (dirty.keys.size() > kMostDirtyKeys) {
      dirty.overflow = true;
      dirty.keys.clear();
    }
  }
  if (day) dirty.days.insert(*day);
}

void ArchiveImport::Flush() {
  Pending& pending = *pending_;
  if (pending.copies.empty()) return;
  Dirty& dirty = *dirty_;
  // Read before this import's first records are inserted, so later flushes can tell whether new
  // records fall after it.
  if (!dirty.endKnown) {
    dirty.end = storage_.LastKey();
    dirty.endKnown = true;
  }

  // The chunk's copies grouped by frame: by hash, then by bytes, should two frames share one.
  std::unordered_map<std::int64_t, std::vector<std::size_t>> byHash;
  std::vector<ArchiveRecord> added;
  std::vector<std::vector<std::size_t>> addedCopies;
  for (std::size_t i = 0; i < pending.copies.size(); ++i) {
    const Pending::Copy& copy = pending.copies[i];
    if (copy.t) {
      byHash[copy.hash].push_back(i);
      continue;
    }
    // Without a usable time a copy has no place in time: a record of its own, never merged.
    const auto frame = pending.Frame(copy);
    added.push_back(
        ArchiveRecord{0, copy.hash, {frame.begin(), frame.end()}, std::nullopt, copy.place, 0});
    addedCopies.push_back({i});
    ++tally_.untimed;
  }
  std::vector<std::int64_t> hashes;
  hashes.reserve(byHash.size());
  // Every record this import adds goes into the filter, so when the archive started empty a hash
  // that MayHold rules out is not queried.
  for (const auto& entry : byHash) {
    if (!pending.added || pending.added->MayHold(entry.first)) hashes.push_back(entry.first);
  }
  std::vector<ArchiveRecord> existing = storage_.RecordsWithHashes(hashes);
  std::unordered_map<std::int64_t, std::vector<const ArchiveRecord*>> existingByHash;
  for (const ArchiveRecord& record : existing) existingByHash[record.frameHash].push_back(&record);

  std::vector<ArchiveRecord> updates;
  std::vector<std::pair<std::int64_t, std::int64_t>> absorbed;  // (absorbed, survivor)
  std::vector<std::pair<std::size_t, std::int64_t>> joined;     // (copy, record)
  std::vector<std::int64_t> knownSurvivors;
  bool keysMoved = false;

  for (auto& [hash, indexes] : byHash) {
    // Each pass takes the copies whose bytes equal the first remaining copy's and leaves the rest
    // for the next pass, so two frames sharing a hash stay apart.
    while (!indexes.empty()) {
      // One frame: the copies whose bytes equal the first one's.
      const auto frame = pending.Frame(pending.copies[indexes.front()]);
      std::vector<ChainCopy> copies;
      std::vector<std::size_t> others;
      for (const std::size_t i : indexes) {
        const Pending::Copy& copy = pending.copies[i];
        if (SameBytes(pending.Frame(copy), frame)) {
          copies.push_back({*copy.t, copy.place, i});
        } else {
          others.push_back(i);
        }
      }
      indexes = std::move(others);
      std::vector<ChainRecord> records;
      std::unordered_map<std::int64_t, const ArchiveRecord*> recordById;
      // Only stored records with the very same bytes take part in chaining.
      for (const ArchiveRecord* record : existingByHash[hash]) {
        if (!SameBytes(record->frame, frame)) continue;
        records.push_back({record->id, *record->t, record->seq, record->lastT});
        recordById[record->id] = record;
      }
      // A group without a survivor becomes a new record; otherwise its copies join the survivor,
      // which takes the group's t, seq and lastT, and the group's other stored records are
      // absorbed into it.
      for (const ChainGroup& group : ChainCopies(records, copies)) {
        if (!group.survivor) {
          added.push_back(ArchiveRecord{
              0, hash, {frame.begin(), frame.end()}, group.t, group.seq, group.lastT});
          addedCopies.push_back(group.copies);
          ++tally_.newRecords;
          // The first copy makes the record and the others count as repeats: a group of three
          // copies adds one record and two repeats.
          tally_.repeats += static_cast<std::int64_t>(group.copies.size()) - 1;
          continue;
        }
        const ArchiveRecord& survivor = *recordById.at(*group.survivor);
        const auto copyCount = static_cast<std::int64_t>(group.copies.size());
        // A survivor inserted earlier in this import counts its copies as repeats; one stored
        // before the import counts them as copies of known records.
        if (survivor.id < firstNewId_) {
          tally_.copiesOfKnown += copyCount;
          knownSurvivors.push_back(survivor.id);
        } else {
          tally_.repeats += copyCount;
        }
        for (const std::size_t i : group.copies) joined.emplace_back(i, survivor.id);
        ArchiveRecord moved = survivor;
        moved.t = group.t;
        moved.seq = group.seq;
        moved.lastT = group.lastT;
        // A changed key moves the record in the timeline, so both its old and new places, and
        // their days, need decoding again.
        if (moved.Key() != survivor.Key()) {
          NoteDirty(survivor.Key(), DayOf(*survivor.t));
          NoteDirty(moved.Key(), DayOf(group.t));
          keysMoved = true;
        }
        // Only records whose key or lastT changed are written back.
        if (moved.Key() != survivor.Key() || moved.lastT != survivor.lastT) {
          updates.push_back(std::move(moved));
        }
        // An absorbed record's place loses a frame, so it is marked; its receptions move to the
        // survivor before it is deleted.
        for (const std::int64_t id : group.absorbed) {
          const ArchiveRecord& gone = *recordById.at(id);
          NoteDirty(gone.Key(), DayOf(*gone.t));
          absorbed.emplace_back(id, survivor.id);
          keysMoved = true;
        }
      }
    }
  }

  // Who had the records that copies joined, before this source.
  if (!knownSurvivors.empty()) {
    std::sort(knownSurvivors.begin(), knownSurvivors.end());
    knownSurvivors.erase(std::unique(knownSurvivors.begin(), knownSurvivors.end()),
                         knownSurvivors.end());
    std::map<std::int64_t, std::int64_t> byStation;
    // Counted per returned pair, so a record had by two stations adds one to each.
    for (const auto& [record, station] : storage_.StationsOfRecords(knownSurvivors, sourceId_)) {
      ++byStation[station];
    }
    if (!byStation.empty()) {
      std::map<std::int64_t, std::string> names;
      for (auto& [id, name] : storage_.Stations()) names[id] = std::move(name);
      for (const auto& [station, count] : byStation) tally_.knownBy[names[station]] += count;
    }
  }

  // Insertion gives the added records the ids that the reception rows below read, so it must come
  // first.
  storage_.InsertRecords(added);
  if (pending.added) {
    for (const ArchiveRecord& record : added) pending.added->Add(record.frameHash);
  }
  // Receptions move to their survivors before the absorbed records are deleted.
  for (const auto& [gone, survivor] : absorbed) storage_.MoveReceptions(gone, survivor);
  std::vector<std::int64_t> goneIds;
  for (const auto& pair : absorbed) goneIds.push_back(pair.first);
  storage_.DeleteRecords(goneIds);
  storage_.UpdateRecordTimes(updates);

  std::vector<FrameReception> receptions;
  receptions.reserve(pending.copies.size());
  // Builds one reception row for a copy, pointing at the record it made or joined.
  const auto receive = [&](std::size_t i, std::int64_t record) {
    const Pending::Copy& copy = pending.copies[i];
    receptions.push_back(
        FrameReception{0, record, copy.source, copy.station, copy.t, copy.timeText, copy.place});
  };
  for (std::size_t r = 0; r < added.size(); ++r) {
    for (const std::size_t i : addedCopies[r]) receive(i, added[r].id);
  }
  for (const auto& [i, record] : joined) receive(i, record);
  storage_.InsertReceptions(receptions);

  // The new timed records: decoded now when they all extend the timeline, else marked.
  std::vector<const ArchiveRecord*> timed;
  for (const ArchiveRecord& record : added) {
    if (record.t) timed.push_back(&record);
  }
  // In key order, so the end decoder sees the new records in timeline order and the last one
  // becomes the new end.
  std::sort(timed.begin(), timed.end(),
            [](const ArchiveRecord* a, const ArchiveRecord* b) { return a->Key() < b->Key(); });
  // Once false it stays false for the rest of the import: a moved key, any dirty mark, or a new
  // record not sorting after the end turns it off.
  dirty.appending = dirty.appending && !keysMoved && !dirty.Any() &&
                    (timed.empty() || !dirty.end || timed.front()->Key() > *dirty.end);
  if (dirty.appending && !timed.empty()) {
    // Built from the records before the first appended key, then kept so later chunks decode with
    // the state earlier ones left.
    if (!dirty.endDecoder)
      dirty.endDecoder = TimelineDecoder::Before(storage_, timed.front()->Key());
    std::vector<ArchiveStorage::DerivedWrite> writes;
    writes.reserve(timed.size());
    for (const ArchiveRecord* record : timed) {
      auto derived = dirty.endDecoder->Decode(record->frame);
      // A record that decodes to nothing is still written, without derived values, and adds
      // nothing to the roll-ups.
      if (derived) dirty.appendedDays[DayOf(*record->t)].Add(*derived, *record->t);
      writes.emplace_back(record->id, std::move(derived));
    }
    storage_.WriteDerived(writes, true);
    dirty.end = timed.back()->Key();
    std::vector<Rollup> rollups;
    for (const auto& [day, days] : dirty.appendedDays) days.AppendTo(rollups, day);
    // The appended records' roll-ups are merged into the stored ones of their days rather than
    // replacing them.
    storage_.MergeRollups(rollups);
    dirty.appendedDays.clear();
  } else {
    // These places are decoded again in Rederive, and their days rebuilt.
    for (const ArchiveRecord* record : timed) NoteDirty(record->Key(), DayOf(*record->t));
  }
  pending.Clear();
}

// The last chunk must be written before decoding again, and days are rebuilt after Rederive has
// added those whose decoding changed.
void ArchiveImport::Finish() {
  Flush();
  Rederive();
  RecomputeDays();
}

// From each dirty key not yet passed, decodes forward with the state of the records before it and
// writes rows whose decoding differs; it stops once, past the last dirty place, a frame has filled
// the packet positions and decoding agrees with what is stored, then starts again at the next
// dirty key.
void ArchiveImport::Rederive() {
  Dirty& dirty = *dirty_;
  if (!dirty.Any()) return;
  std::vector<TimelineKey> keys(dirty.keys.begin(), dirty.keys.end());
  // After overflow the least key is the only start, and every record up to greatest counts as
  // dirty.
  if (dirty.overflow) keys = {dirty.least};
  std::vector<ArchiveStorage::DerivedWrite> writes;
  const auto flush = [&] {
    storage_.WriteDerived(writes, false);
    writes.clear();
  };
  std::size_t next = 0;
  while (next < keys.size()) {
    TimelineDecoder decoder = TimelineDecoder::Before(storage_, keys[next]);
    auto cursor = storage_.Timeline(keys[next], true);
    bool filled = false;  // a frame since the last dirty place filled the buffer
    bool settled = false;
    while (auto entry = cursor->Next()) {
      const TimelineKey key = entry->record.Key();
      bool dirtyHere = dirty.overflow && key <= dirty.greatest;
      // Dirty keys at or before this record are passed; a key of a deleted record marks the first
      // record after it.
      for (; next < keys.size() && keys[next] <= key; ++next) dirtyHere = true;
      const std::span<const std::uint8_t> frame = entry->record.frame;
      auto derived = decoder.Decode(frame);
      const bool same = derived == entry->derived;
      if (!same) {
        dirty.days.insert(DayOf(key.t));
        writes.emplace_back(entry->record.id, std::move(derived));
        if (writes.size() >= kWriteBatch) flush();
      }
      // A dirty place resets filled unless this very frame fills the positions.
      filled = (filled && !dirtyHere) || FillsPacketPositions(frame);
      // From here on the buffer and the last RTC are what they were before: nothing differs.
      if (!dirtyHere && filled && same && entry->derived) {
        settled = true;
        break;
      }
    }
    flush();
    if (!settled) break;  // the end of the timeline: every later place was passed
  }
  // Every mark has been decoded, so later flushes start clean.
  dirty.keys.clear();
  dirty.overflow = false;
}

// Each marked day is rebuilt from all its decoded rows of both sets, and its roll-ups are replaced
// even when none remain.
void ArchiveImport::RecomputeDays() {
  Dirty& dirty = *dirty_;
  std::vector<std::int64_t> days(dirty.days.begin(), dirty.days.end());
  dirty.days.clear();
  for (const std::int64_t day : days) {
    Dirty::DayRollups rollups;
    // Half-open range of the day's seconds: with D seconds per day, day 2 covers [2D, 3D).
    const TimeRange range{day * kSecondsPerDay, (day + 1) * kSecondsPerDay};
    for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
      auto rows = storage_.Decoded(set, range, 0, {});
      while (auto row = rows->Next()) rollups.Add(row->record, row->key.t);
    }
    std::vector<Rollup> replaced;
    rollups.AppendTo(replaced, day);
    const std::int64_t oneDay[] = {day};
    storage_.ReplaceRollups(oneDay, replaced);
  }
}

// The source's receptions are deleted first, so each of its records is judged by the copies other
// sources left.
void ArchiveImport::Forget(std::int64_t sourceId) {
  const std::vector<std::int64_t> ids = storage_.RecordsOfSource(sourceId);
  std::vector<ArchiveRecord> records = storage_.RecordsWithIds(ids);
  storage_.DeleteReceptionsOfSource(sourceId);
  std::vector<std::int64_t> gone;
  std::vector<ArchiveRecord> updates;
  for (const ArchiveRecord& record : records) {
    std::vector<FrameReception> left = storage_.ReceptionsOfRecord(record.id);
    if (left.empty() || !record.t) {
      // Only a timed record has a place in the timeline to mark.
      if (record.t) NoteDirty(record.Key(), DayOf(*record.t));
      gone.push_back(record.id);
      continue;
    }
    // The copies left, chained again: the record may lose its earliest copy or break in two.
    std::vector<ChainCopy> copies;
    // Copies are indexed by their position in left, so each group maps back to its reception ids.
    for (std::size_t i = 0; i < left.size(); ++i) copies.push_back({*left[i].t, left[i].place, i});
    const std::vector<ChainGroup> groups = ChainCopies({}, copies);
    NoteDirty(record.Key(), DayOf(*record.t));
    // The first group keeps the record's id with new times; each later group becomes a new record,
    // inserted to get its id, and its receptions move to it.
    for (std::size_t g = 0; g < groups.size(); ++g) {
      ArchiveRecord chain = record;
      chain.t = groups[g].t;
      chain.seq = groups[g].seq;
      chain.lastT = groups[g].lastT;
      NoteDirty(chain.Key(), DayOf(groups[g].t));
      if (g == 0) {
        updates.push_back(chain);
        continue;
      }
      std::vector<ArchiveRecord> split{chain};
      storage_.InsertRecords(split);
      std::vector<std::pair<std::int64_t, std::int64_t>> moves;
      for (const std::size_t i : groups[g].copies) moves.emplace_back(left[i].id, split[0].id);
      storage_.MoveReceptionsTo(moves);
    }
  }
  storage_.DeleteRecords(gone);
  storage_.UpdateRecordTimes(updates);
  storage_.DeleteSource(sourceId);
  pending_->added.reset();  // the splits above are records this filter never saw
  // Later chunks of this import are marked rather than decoded at the end.
  dirty_->appending = false;
  // Rederives and rebuilds the days that the removal marked.
  Finish();
}

}  // namespace korvenix
