// The PostgreSQL back end of the archive storage: a round trip per batch, never per frame. New
// rows go in by COPY, changes to many rows as one statement over arrays (unnest, = ANY), the
// roll-ups by INSERT ... ON CONFLICT; reads go in batches by the timeline's key (keyset
// pagination), so that no cursor stays open on the server while the import writes. One
// transaction per import, which holds the archive's writer lock (pg_errors.h) until it ends.

#include "pg_storage.h"

#include <algorithm>

#include "archive/archive_schema.h"
#include "decoding/decoder.h"
#include "pg_schema.h"
#include "storage_sql.h"

namespace korvenix {
namespace {

// An import that grows the tables to four times what they held (and by at least this many
// records) has them analysed on the way, so that the server never plans for tables far smaller
// than they are.
constexpr std::int64_t kLeastRecordsToAnalyze = 20'000;

// Batches of a read start small (a re-decoding often stops after a few records) and grow.
constexpr int kFirstBatchRows = 32;
// With kFirstBatchRows and BatchCursor's factor of four, a cursor's limits run 32, 128, 512 and
// 2048, then 8192 for every later batch.
constexpr int kMostBatchRows = 8192;

std::string P(std::int64_t value) {
  return std::to_string(value);
}

// Parameters are numbered by the order of the calls, so the SQL pieces must be built in the order
// their text appears. RangeCondition with both bounds on an empty list yields $1 and $2, and a
// KeyCondition after it yields $3 to $5.
std::string Placeholder(PgParams& params, std::string value) {
  params.push_back(std::move(value));
  return "$" + std::to_string(params.size());
}

// Untimed records never match. The range is half-open: from 100 to 200 gives "r.t IS NOT NULL AND
// r.t >= $1 AND r.t < $2" with parameters "100" and "200". With no bounds only the NULL test is
// left.
std::string RangeCondition(const TimeRange& range, PgParams& params) {
  std::string sql = "r.t IS NOT NULL";
  if (range.from) sql += " AND r.t >= " + Placeholder(params, P(*range.from));
  if (range.to) sql += " AND r.t < " + Placeholder(params, P(*range.to));
  return sql;
}

// "(r.t, r.seq, r.frame_hash) OP ($a, $b, $c)"
std::string KeyCondition(const TimelineKey& key, std::string_view op, PgParams& params) {
  // PostgreSQL compares row values left to right, so (5, 2, 9) > (5, 1, 99). This is the order of
  // t, then seq, then frame_hash, the same columns as the index records_by_time.
  std::string sql = "(r.t, r.seq, r.frame_hash) " + std::string(op) + " (";
  sql += Placeholder(params, P(key.t)) + ", ";
  sql += Placeholder(params, P(key.seq)) + ", ";
  return sql + Placeholder(params, P(key.frameHash)) + ")";
}

TimelineKey KeyAt(const PgRows& rows, int row, int first) {
  return {rows.Int(row, first), rows.Int(row, first + 1), rows.Int(row, first + 2)};
}

// The span points into the result's memory, which is freed with rows, so the bytes are copied.
std::vector<std::uint8_t> BytesAt(const PgRows& rows, int row, int column) {
  const auto bytes = rows.Bytes(row, column);
  return {bytes.begin(), bytes.end()};
}

// Any text other than FU4 reads as FU3; AddDerivedRow writes only these two.
FlightUnit UnitAt(const PgRows& rows, int row, int column) {
  return rows.Text(row, column) == "FU4" ? FlightUnit::kFu4 : FlightUnit::kFu3;
}

// Expects the columns id, frame_hash, frame, t, seq and last_t from column 0. A NULL last_t reads
// as 0, the inverse of InsertRecords, which writes it only for timed records.
ArchiveRecord ReadRecord(const PgRows& rows, int row) {
  ArchiveRecord record;
  record.id = rows.Int(row, 0);
  record.frameHash = rows.Int(row, 1);
  record.frame = BytesAt(rows, row, 2);
  record.t = rows.OptionalInt(row, 3);
  record.seq = rows.Int(row, 4);
  record.lastT = rows.OptionalInt(row, 5).value_or(0);
  return record;
}

// The set's columns from first on (unit, rtc, the channels given); none when they are NULL (a
// LEFT JOIN missed).
std::optional<DerivedRecord> ReadDerived(const PgRows& rows, int row, int first, RecordSet set,
                                         std::span<const int> channels) {
  // The unit column is NOT NULL in the set's tables, so NULL here can only mean that no row of the
  // set joined.
  if (rows.IsNull(row, first)) return std::nullopt;
  DerivedRecord record;
  record.set = set;
  record.unit = UnitAt(rows, row, first);
  // A clock of any other length, or none at all, leaves record.clock unset rather than failing the
  // read.
  if (!rows.IsNull(row, first + 1) && rows.Bytes(row, first + 1).size() == kRtcBytes) {
    RtcBytes bytes;
    std::copy_n(rows.Bytes(row, first + 1).begin(), kRtcBytes, bytes.begin());
    record.clock = bytes;
  }
  // The channel columns follow unit and rtc in the order of channels, so the SELECT must list them
  // in that same order.
  int column = first + 2;
  for (const int channel : channels) {
    const auto raw = rows.Int(row, column++);
    SetRawField(record.fields, ChannelAt(channel), static_cast<std::uint32_t>(raw));
  }
  RestoreRtcField(record);
  return record;
}

// The columns read must be those that ChannelsRead gives the set for an empty wanted list, in that
// order.
std::optional<DerivedRecord> ReadDerived(const PgRows& rows, int row, int first, RecordSet set) {
  return ReadDerived(rows, row, first, set, ChannelsRead(set, {}));
}

// COPY power FROM STDIN names no columns, so the row follows the table's own order as
// PgSetTableSql creates it: record_id, unit, rtc, then each channel from span.first to span.last.
// Each channel is given the width of its column, which the binary format needs. A record without a
// clock gets NULL in rtc.
void AddDerivedRow(PgCopyRows& rows, std::int64_t id, const DerivedRecord& derived) {
  rows.Int(id).Text(derived.unit == FlightUnit::kFu4 ? "FU4" : "FU3");
  if (derived.clock) {
    rows.Bytes(*derived.clock);
  } else {
    rows.Null();
  }
  const ChannelSpan span = ChannelsOf(derived.set);
  for (int channel = span.first; channel <= span.last; ++channel) {
    const Channel& facts = ChannelAt(channel);
    rows.Int(RawField(derived.fields, facts), PgColumnBytes(facts.width));
  }
  rows.EndRow();
}

// Builds the text form of a bigint array with NULLs: {5, none, 7} gives "{5,NULL,7}", and no
// values at all give "{}". A size above 1 means an element is already written.
std::string OptionalBigintArray(std::span<const std::optional<std::int64_t>> values) {
  std::string text = "{";
  for (const auto& value : values) {
    if (text.size() > 1) text += ',';
    text += value ? std::to_string(*value) : "NULL";
  }
  return text + "}";
}

// %.17g prints enough digits for the value to parse back to the same double: 0.1 gives
// 0.10000000000000001. The 32 bytes hold the longest such output.
std::string DoubleArray(std::span<const double> values) {
  std::string text = "{";
  char number[32];
  for (const double value : values) {
    if (text.size() > 1) text += ',';
    text += std::string(
        number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%.17g", value)));
  }
  return text + "}";
}

// Rows read a batch at a time; fetch returns up to the given number, fewer at the end.
template <typename Row>
class BatchCursor final : public RowCursor<Row> {
 public:
  using Fetch = std::function<std::vector<Row>(int limit)>;
  explicit BatchCursor(Fetch fetch) : fetch_(std::move(fetch)) {}

  std::optional<Row> Next() override {
    if (next_ == batch_.size()) {
      if (done_) return std::nullopt;
      batch_ = fetch_(limit_);
      next_ = 0;
      // A short batch is the last, so no query follows it. A full batch that happens to end the
      // rows costs one more fetch, which comes back empty.
      done_ = batch_.size() < static_cast<std::size_t>(limit_);
      // Limits grow fourfold with each batch up to kMostBatchRows, so a reader that stops early
      // has paid for few rows.
      limit_ = std::min(limit_ * 4, kMostBatchRows);
      if (batch_.empty()) return std::nullopt;
    }
    // Moved out: each row is handed over once and its slot left empty.
    return std::move(batch_[next_++]);
  }

 private:
  Fetch fetch_;
  std::vector<Row> batch_;
  std::size_t next_ = 0;
  int limit_ = kFirstBatchRows;
  bool done_ = false;
};

class PgStorage final : public ArchiveStorage {
 public:
  PgStorage(std::unique_ptr<PgConnection> db, PgArchiveName name, ArchiveOpenOptions options)
      : db_(std::move(db)), name_(std::move(name)), options_(std::move(options)) {}

  // Rolls back a transaction still open, as after a failed commit or an exception between
  // BeginWrite and Commit. On a broken connection there is nothing to send.
  ~PgStorage() override {
    if (!inTransaction_ || db_->Broken()) return;
    try {
      db_->Exec("ROLLBACK");
    } catch (const PgFailure&) {
      // The server ends the transaction with the connection anyway.
    }
  }

  std::string Name() const override { return name_.name; }

  void BeginWrite() override {
    Guarded([&] {
      db_->Exec("BEGIN");
      // Set before the lock is taken, so that a lock wait ending in kBusy or kInterrupted still
      // leaves the destructor to roll back.
      inTransaction_ = true;
      AcquireWriterLock(*db_, name_, options_);
    });
  }
  void Commit() override {
    Guarded([&] { db_->Exec("COMMIT"); });
    // Cleared only after COMMIT returned: a failed commit leaves the flag set, and the destructor
    // then sends ROLLBACK.
    inTransaction_ = false;
  }
  void Rollback() override {
    // Cleared first, so that a ROLLBACK that throws is not sent again by the destructor.
    inTransaction_ = false;
    Guarded([&] { db_->Exec("ROLLBACK"); });
  }

  // Looks the name up and inserts it when missing. The UNIQUE constraint on stations.name makes a
  // second insert of the same name fail rather than duplicate it.
  std::int64_t StationId(std::string_view name) override {
    return Guarded([&] {
      const PgRows found =
          db_->Query("SELECT id FROM stations WHERE name = $1", {std::string(name)});
      if (found.Count() > 0) return found.Int(0, 0);
      return db_->Query("INSERT INTO stations(name) VALUES ($1) RETURNING id", {std::string(name)})
          .Int(0, 0);
    });
  }

  std::optional<SourceInfo> SourceWithHash(std::string_view sha256) override {
    return Guarded([&]() -> std::optional<SourceInfo> {
      // sha256 is UNIQUE, so at most one source matches.
      std::vector<SourceInfo> sources = ReadSources(" WHERE s.sha256 = $1", std::string(sha256));
      if (sources.empty()) return std::nullopt;
      return std::move(sources.front());
    });
  }

  // StationId runs its own Guarded inside this one, so a stop request is checked twice. An empty
  // sha256 is stored as NULL, which UNIQUE lets any number of sources share, and ReadSources turns
  // it back into an empty string.
  std::int64_t AddSource(const SourceInfo& source) override {
    return Guarded([&] {
      const std::int64_t station = StationId(source.station);
      return db_
          ->Query(
              "INSERT INTO sources(station_id, kind, path, size, sha256, imported_at, frames)"
              " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
              {P(station), source.kind, source.path,
               source.size ? PgParam(P(*source.size)) : std::nullopt,
               source.sha256.empty() ? std::nullopt : PgParam(source.sha256), source.importedAt,
               P(source.frames)})
          .Int(0, 0);
    });
  }

  void SetSourceFrames(std::int64_t sourceId, std::int64_t frames,
                       std::optional<std::int64_t> size) override {
    Guarded([&] {
      db_->Query("UPDATE sources SET frames = $1, size = $2 WHERE id = $3",
                 {P(frames), size ? PgParam(P(*size)) : std::nullopt, P(sourceId)});
    });
  }

  void DeleteSource(std::int64_t sourceId) override {
    Guarded([&] {
      db_->Query("DELETE FROM sources WHERE id = $1", {P(sourceId)});
      // Stations left without any source are deleted too, so Stations lists only stations that
      // have sources.
      db_->Query("DELETE FROM stations WHERE id NOT IN (SELECT station_id FROM sources)");
    });
  }

  std::vector<ArchiveRecord> RecordsWithHashes(std::span<const std::int64_t> hashes) override {
    if (hashes.empty()) return {};
    return Guarded([&] {
      // Untimed records are left out; the rest come ordered by id.
      return ReadRecords(db_->Query(std::string("SELECT ") + kRecordColumns +
                                        " FROM records r WHERE r.frame_hash = ANY($1::bigint[])"
                                        " AND r.t IS NOT NULL ORDER BY r.id",
                                    {PgBigintArray(hashes)}));
    });
  }

  void InsertRecords(std::span<ArchiveRecord> records) override {
    if (records.empty()) return;
    Guarded([&] {
      // Ids are drawn from the records' sequence in one round trip, so that each record has its id
      // before the COPY and the caller's records carry it afterwards. The COPY then sets id itself
      // instead of leaving it to the column's default.
      const PgRows ids =
          db_->Query("SELECT nextval('records_id_seq') FROM generate_series(1, $1::integer)",
                     {P(static_cast<std::int64_t>(records.size()))});
      PgCopyRows& rows = recordRows_;
      rows.Clear();
      for (std::size_t i = 0; i < records.size(); ++i) {
        ArchiveRecord& record = records[i];
        record.id = ids.Int(static_cast<int>(i), 0);
        rows.Int(record.id).Int(record.frameHash).Bytes(record.frame).OptionalInt(record.t);
        // last_t goes in only with a time; untimed records get NULL, which ReadRecord reads back
        // as 0.
        rows.Int(record.seq).OptionalInt(record.t ? std::optional(record.lastT) : std::nullopt);
        rows.EndRow();
      }
      db_->Copy("COPY records(id, frame_hash, frame, t, seq, last_t) FROM STDIN", rows);
      // The count feeds KeepStatistics, which may run ANALYZE once enough rows have gone in.
      recordsWritten_ += static_cast<std::int64_t>(records.size());
      KeepStatistics();
    });
  }

  void UpdateRecordTimes(std::span<const ArchiveRecord> records) override {
    if (records.empty()) return;
    Guarded([&] {
      // Four arrays of equal length are unnested in step, so that element i of each describes one
      // record. times may hold NULL for a record that loses its time.
      std::vector<std::int64_t> ids, seqs, lastTs;
      std::vector<std::optional<std::int64_t>> times;
      for (const ArchiveRecord& record : records) {
        ids.push_back(record.id);
        times.push_back(record.t);
        seqs.push_back(record.seq);
        lastTs.push_back(record.lastT);
      }
      db_->Query(
          "UPDATE records r SET t = v.t, seq = v.seq, last_t = v.last_t FROM"
          " unnest($1::bigint[], $2::bigint[], $3::bigint[], $4::bigint[]) AS v(id, t, seq, last_t)"
          " WHERE r.id = v.id",
          {PgBigintArray(ids), OptionalBigintArray(times), PgBigintArray(seqs),
           PgBigintArray(lastTs)});
    });
  }

  void DeleteRecords(std::span<const std::int64_t> ids) override {
    if (ids.empty()) return;
    Guarded([&] {
      const PgParams params{PgBigintArray(ids)};
      // Derived rows go before the records they belong to. Both set tables are cleared, since the
      // caller does not say which one holds each id.
      db_->Query("DELETE FROM power WHERE record_id = ANY($1::bigint[])", params);
      db_->Query("DELETE FROM telemetry WHERE record_id = ANY($1::bigint[])", params);
      db_->Query("DELETE FROM records WHERE id = ANY($1::bigint[])", params);
    });
  }

  void InsertReceptions(std::span<const FrameReception> receptions) override {
    if (receptions.empty()) return;
    Guarded([&] {
      PgCopyRows& rows = receptionRows_;
      rows.Clear();
      // Text COPY: each row's fields go in the column order record_id, source_id, station_id, t,
      // time_text, place.
      for (const FrameReception& reception : receptions) {
        rows.Int(reception.recordId).Int(reception.sourceId).Int(reception.stationId);
        // As received, whatever bytes: a log's time field need not be UTF-8.
        const auto* text = reinterpret_cast<const std::uint8_t*>(reception.timeText.data());
        rows.OptionalInt(reception.t).Bytes({text, reception.timeText.size()});
        rows.Int(reception.place);
        rows.EndRow();
      }
      db_->Copy("COPY receptions(record_id, source_id, station_id, t, time_text, place) FROM STDIN",
                rows);
    });
  }

  void MoveReceptions(std::int64_t fromRecord, std::int64_t toRecord) override {
    Guarded([&] {
      db_->Query("UPDATE receptions SET record_id = $1 WHERE record_id = $2",
                 {P(toRecord), P(fromRecord)});
    });
  }

  std::vector<std::pair<std::int64_t, std::int64_t>> StationsOfRecords(
      std::span<const std::int64_t> recordIds, std::int64_t exceptSource) override {
    if (recordIds.empty()) return {};
    return Guarded([&] {
      // Pairs are distinct and sorted by record, then station. Receptions of the source
      // exceptSource are ignored.
      const PgRows rows = db_->Query(
          "SELECT DISTINCT record_id, station_id FROM receptions"
          " WHERE record_id = ANY($1::bigint[]) AND source_id <> $2 ORDER BY 1, 2",
          {PgBigintArray(recordIds), P(exceptSource)});
      std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
      for (int i = 0; i < rows.Count(); ++i) pairs.emplace_back(rows.Int(i, 0), rows.Int(i, 1));
      return pairs;
    });
  }

  std::vector<std::int64_t> RecordsOfSource(std::int64_t sourceId) override {
    return Guarded([&] {
      const PgRows rows =
          db_->Query("SELECT DISTINCT record_id FROM receptions WHERE source_id = $1 ORDER BY 1",
                     {P(sourceId)});
      std::vector<std::int64_t> ids;
      for (int i = 0; i < rows.Count(); ++i) ids.push_back(rows.Int(i, 0));
      return ids;
    });
  }

  void DeleteReceptionsOfSource(std::int64_t sourceId) override {
    Guarded([&] { db_->Query("DELETE FROM receptions WHERE source_id = $1", {P(sourceId)}); });
  }

  std::vector<ArchiveRecord> RecordsWithIds(std::span<const std::int64_t> ids) override {
    if (ids.empty()) return {};
    return Guarded([&] {
      return ReadRecords(db_->Query(std::string("SELECT ") + kRecordColumns +
                                        " FROM records r WHERE r.id = ANY($1::bigint[])"
                                        " ORDER BY r.id",
                                    {PgBigintArray(ids)}));
    });
  }

  std::vector<FrameReception> ReceptionsOfRecord(std::int64_t recordId) override {
    return Guarded([&] {
      // time_text is bytea and is read in binary, so the string gets its bytes as stored, the
      // inverse of InsertReceptions.
      const PgRows rows = db_->Query(
          "SELECT id, record_id, source_id, station_id, t, time_text, place FROM receptions"
          " WHERE record_id = $1 ORDER BY id",
          {P(recordId)});
      std::vector<FrameReception> receptions;
      for (int i = 0; i < rows.Count(); ++i) {
        receptions.push_back(FrameReception{rows.Int(i, 0), rows.Int(i, 1), rows.Int(i, 2),
                                            rows.Int(i, 3), rows.OptionalInt(i, 4), rows.Text(i, 5),
                                            rows.Int(i, 6)});
      }
      return receptions;
    });
  }

  void MoveReceptionsTo(
      std::span<const std::pair<std::int64_t, std::int64_t>> receptionToRecord) override {
    if (receptionToRecord.empty()) return;
    Guarded([&] {
      // Two parallel arrays: element i moves reception receptions[i] to record records[i].
      std::vector<std::int64_t> receptions, records;
      for (const auto& [reception, record] : receptionToRecord) {
        receptions.push_back(reception);
        records.push_back(record);
      }
      db_->Query(
          "UPDATE receptions c SET record_id = v.record_id FROM"
          " unnest($1::bigint[], $2::bigint[]) AS v(id, record_id) WHERE c.id = v.id",
          {PgBigintArray(receptions), PgBigintArray(records)});
    });
  }

  void WriteDerived(std::span<const DerivedWrite> rows, bool fresh) override {
    if (rows.empty()) return;
    Guarded([&] {
      // Unless the records are new, their derived rows are first removed from both tables, since a
      // record may now decode into the other set or into nothing.
      if (!fresh) {
        std::vector<std::int64_t> ids;
        for (const auto& row : rows) ids.push_back(row.first);
        const PgParams params{PgBigintArray(ids)};
        db_->Query("DELETE FROM power WHERE record_id = ANY($1::bigint[])", params);
        db_->Query("DELETE FROM telemetry WHERE record_id = ANY($1::bigint[])", params);
      }
      PgCopyRows& power = powerRows_;
      PgCopyRows& telemetry = telemetryRows_;
      power.Clear();
      telemetry.Clear();
      for (const auto& [id, derived] : rows) {
        // A record that decodes to nothing gets no row; every other record goes to the table of
        // its set.
        if (derived)
          AddDerivedRow(derived->set == RecordSet::kPower ? power : telemetry, id, *derived);
      }
      // A COPY with no rows is skipped, which saves a round trip.
      if (!power.Empty()) db_->Copy("COPY power FROM STDIN", power);
      if (!telemetry.Empty()) db_->Copy("COPY telemetry FROM STDIN", telemetry);
    });
  }

  void MergeRollups(std::span<const Rollup> rollups) override {
    if (rollups.empty()) return;
    Guarded([&] {
      // Counts add up, and the extremes widen with the stored row of the same channel and day. ON
      // CONFLICT cannot touch one row twice in a statement, so each (channel, day) may appear only
      // once in rollups.
      db_->Query("INSERT INTO rollups AS o(channel, day, count, min, max) SELECT * FROM " +
                     std::string(kRollupArrays) +
                     " ON CONFLICT (channel, day) DO UPDATE SET count = o.count + excluded.count,"
                     " min = least(o.min, excluded.min), max = greatest(o.max, excluded.max)",
                 RollupParams(rollups));
    });
  }

  void ReplaceRollups(std::span<const std::int64_t> days,
                      std::span<const Rollup> rollups) override {
    Guarded([&] {
      if (!days.empty()) {
        // Every channel's roll-up of the given days is removed, not only those in rollups, so a
        // day whose values vanished is left with none.
        db_->Query("DELETE FROM rollups WHERE day = ANY($1::bigint[])", {PgBigintArray(days)});
      }
      if (rollups.empty()) return;
      db_->Query("INSERT INTO rollups(channel, day, count, min, max) SELECT * FROM " +
                     std::string(kRollupArrays),
                 RollupParams(rollups));
    });
  }

  std::unique_ptr<RowCursor<TimelineEntry>> Timeline(const TimelineKey& key,
                                                     bool inclusive) override {
    // The start key lives in a shared_ptr that the fetch updates after each batch. The first fetch
    // asks for keys >= key when inclusive; later fetches ask for keys after the last key returned.
    auto from = std::make_shared<std::pair<TimelineKey, bool>>(key, inclusive);
    // The fetch captures this, so the cursor must not outlive the storage.
    return std::make_unique<BatchCursor<TimelineEntry>>([this, from](int limit) {
      return Guarded([&] {
        PgParams params;
        const std::string sql =
            std::string("SELECT ") + kRecordColumns + ", " + SetColumns(RecordSet::kPower, "p") +
            ", " + SetColumns(RecordSet::kTelemetry, "m") +
            " FROM records r LEFT JOIN power p ON p.record_id = r.id"
            " LEFT JOIN telemetry m ON m.record_id = r.id WHERE r.t IS NOT NULL AND " +
            KeyCondition(from->first, from->second ? ">=" : ">", params) + kKeyOrder + " LIMIT " +
            std::to_string(limit);
        const PgRows rows = db_->Query(sql, params);
        // Column offsets: the record's columns come first, then power's set columns, then
        // telemetry's.
        const int power = kRecordColumnCount;
        const int telemetry = power + SetColumnCount(RecordSet::kPower);
        std::vector<TimelineEntry> entries;
        for (int i = 0; i < rows.Count(); ++i) {
          // Power is read first, and telemetry only when no power row joined, so a record with
          // rows in both sets would show power.
          TimelineEntry entry{ReadRecord(rows, i), ReadDerived(rows, i, power, RecordSet::kPower)};
          if (!entry.derived)
            entry.derived = ReadDerived(rows, i, telemetry, RecordSet::kTelemetry);
          entries.push_back(std::move(entry));
        }
        if (!entries.empty()) *from = {entries.back().record.Key(), false};
        return entries;
      });
    });
  }

  std::vector<ArchiveRecord> RecordsBefore(const TimelineKey& key, int count) override {
    return Guarded([&] {
      PgParams params;
      // Selects records strictly before key, limited to count, in the same descending order that
      // LastKey uses with LIMIT 1 to take the newest key.
      const std::string sql =
          std::string("SELECT ") + kRecordColumns + " FROM records r WHERE r.t IS NOT NULL AND " +
          KeyCondition(key, "<", params) + kKeyOrderDescending + " LIMIT " + std::to_string(count);
      return ReadRecords(db_->Query(sql, params));
    });
  }

  std::optional<TimelineKey> LastKey() override {
    return Guarded([&]() -> std::optional<TimelineKey> {
      const PgRows rows = db_->Query(
          std::string("SELECT r.t, r.seq, r.frame_hash FROM records r WHERE r.t IS NOT NULL") +
          kKeyOrderDescending + " LIMIT 1");
      // None when no record has a time.
      if (rows.Count() == 0) return std::nullopt;
      return KeyAt(rows, 0, 0);
    });
  }

  std::int64_t MaxRecordId() override {
    // Returns 0 when the table is empty, through coalesce.
    return Guarded(
        [&] { return db_->Query("SELECT coalesce(max(id), 0) FROM records").Int(0, 0); });
  }

  std::optional<RtcBytes> TelemetryRtcBefore(const TimelineKey& key) override {
    return Guarded([&]() -> std::optional<RtcBytes> {
      PgParams params;
      const PgRows rows = db_->Query(
          "SELECT m.rtc FROM records r JOIN telemetry m ON m.record_id = r.id"
          " WHERE r.t IS NOT NULL AND " +
              KeyCondition(key, "<", params) + kKeyOrderDescending + " LIMIT 1",
          params);
      // Also none when the nearest telemetry row has no clock or one of the wrong length; it does
      // not look further back.
      if (rows.Count() == 0 || rows.IsNull(0, 0) || rows.Bytes(0, 0).size() != kRtcBytes) {
        return std::nullopt;
      }
      RtcBytes bytes;
      std::copy_n(rows.Bytes(0, 0).begin(), kRtcBytes, bytes.begin());
      return bytes;
    });
  }

  std::unique_ptr<RowCursor<DecodedRow>> Decoded(RecordSet set, const TimeRange& range,
                                                 std::int64_t skip,
                                                 std::span<const int> wanted) override {
    // The place to start from (inclusive at first), found on the first batch.
    struct Place {
      std::optional<TimelineKey> key;
      bool inclusive = false;
      bool found = false;
    };
    // Shared with the fetch, which moves it to the last key of each batch. found keeps the skip
    // from being resolved again.
    auto place = std::make_shared<Place>();
    std::vector<int> channels = ChannelsRead(set, wanted);
    return std::make_unique<BatchCursor<DecodedRow>>([this, set, range, skip, place,
                                                      channels = std::move(channels)](int limit) {
      return Guarded([&] {
        if (!place->found) {
          place->found = true;
          if (skip > 0) {
            // The skip is resolved once, by key alone, and the batch then starts at that record
            // inclusive: skip 100 starts at the 101st decoded record of the range.
            place->key = KeyAtPlace(set, range, skip);
            place->inclusive = true;
            // Skipping past the end returns an empty batch, which ends the cursor.
            if (!place->key) return std::vector<DecodedRow>{};
          }
        }
        PgParams params;
        // Columns 0 to 3 are id and the key; the set's columns start at 4, as ReadDerived is told.
        std::string sql = "SELECT r.id, r.t, r.seq, r.frame_hash, " + SetColumns(channels, "d") +
                          " FROM records r JOIN " + std::string(SetTableName(set)) +
                          " d ON d.record_id = r.id WHERE " + RangeCondition(range, params);
        if (place->key) {
          sql += " AND " + KeyCondition(*place->key, place->inclusive ? ">=" : ">", params);
        }
        sql += kKeyOrder + std::string(" LIMIT ") + std::to_string(limit);
        const PgRows rows = db_->Query(sql, params);
        std::vector<DecodedRow> decoded;
        for (int i = 0; i < rows.Count(); ++i) {
          decoded.push_back(
              DecodedRow{rows.Int(i, 0), KeyAt(rows, i, 1),
                         DecodedOrDamage(ReadDerived(rows, i, 4, set, channels), Name())});
        }
        if (!decoded.empty()) *place = {decoded.back().key, false, true};
        return decoded;
      });
    });
  }

  std::int64_t CountDecoded(RecordSet set, const TimeRange& range) override {
    return Guarded([&] {
      // Only timed records are decoded: over all time, the set's table alone counts them.
      const std::string table(SetTableName(set));
      if (!range.from && !range.to) return db_->Query("SELECT count(*) FROM " + table).Int(0, 0);
      PgParams params;
      const std::string sql = "SELECT count(*) FROM records r JOIN " + table +
                              " d ON d.record_id = r.id WHERE " + RangeCondition(range, params);
      return db_->Query(sql, params).Int(0, 0);
    });
  }

  std::unique_ptr<RowCursor<DecodedFrame>> DecodedFrames(const TimeRange& range) override {
    auto after = std::make_shared<std::optional<TimelineKey>>();
    return std::make_unique<BatchCursor<DecodedFrame>>([this, range, after](int limit) {
      return Guarded([&] {
        PgParams params;
        // Selects records with a derived row in either set. Column 4 is true when no power row
        // joined, which marks the frame as telemetry.
        std::string sql =
            "SELECT r.t, r.seq, r.frame_hash, r.frame, p.record_id IS NULL FROM records r"
            " LEFT JOIN power p ON p.record_id = r.id"
            " LEFT JOIN telemetry m ON m.record_id = r.id WHERE " +
            RangeCondition(range, params) +
            " AND (p.record_id IS NOT NULL OR m.record_id IS NOT NULL)";
        // Keys strictly after the last key of the previous batch; the first batch has no key
        // condition.
        if (*after) sql += " AND " + KeyCondition(**after, ">", params);
        sql += kKeyOrder + std::string(" LIMIT ") + std::to_string(limit);
        const PgRows rows = db_->Query(sql, params);
        std::vector<DecodedFrame> frames;
        for (int i = 0; i < rows.Count(); ++i) {
          frames.push_back(
              DecodedFrame{rows.Int(i, 4) != 0 ? RecordSet::kTelemetry : RecordSet::kPower,
                           BytesAt(rows, i, 3)});
        }
        if (rows.Count() > 0) *after = KeyAt(rows, rows.Count() - 1, 0);
        return frames;
      });
    });
  }

  std::unique_ptr<RowCursor<RecordHearing>> Hearings(const TimeRange& range) override {
    auto after = std::make_shared<std::optional<TimelineKey>>();
    return std::make_unique<BatchCursor<RecordHearing>>([this, range, after](int limit) {
      return Guarded([&] { return ReadHearings(range, *after, limit); });
    });
  }

  std::unique_ptr<RowCursor<SourceCopy>> CopiesOfSource(std::int64_t sourceId) override {
    // Pages by reception id rather than by timeline key. Ids from bigserial start at 1, so 0
    // admits all.
    auto after = std::make_shared<std::int64_t>(0);
    return std::make_unique<BatchCursor<SourceCopy>>([this, sourceId, after](int limit) {
      return Guarded([&] {
        const PgRows rows = db_->Query(
            "SELECT c.id, r.frame, c.time_text, c.place FROM receptions c JOIN records r"
            " ON r.id = c.record_id WHERE c.source_id = $1 AND c.id > $2 ORDER BY c.id LIMIT " +
                std::to_string(limit),
            {P(sourceId), P(*after)});
        std::vector<SourceCopy> copies;
        for (int i = 0; i < rows.Count(); ++i) {
          copies.push_back(SourceCopy{BytesAt(rows, i, 1), rows.Text(i, 2), rows.Int(i, 3)});
          *after = rows.Int(i, 0);
        }
        return copies;
      });
    });
  }

  std::vector<UntimedTally> UntimedTallies() override {
    return Guarded([&] {
      const PgRows rows = db_->Query(
          "SELECT station_id, count(*) FROM receptions WHERE t IS NULL GROUP BY station_id"
          " ORDER BY station_id");
      std::vector<UntimedTally> tallies;
      for (int i = 0; i < rows.Count(); ++i) tallies.push_back({rows.Int(i, 0), rows.Int(i, 1)});
      return tallies;
    });
  }

  std::vector<std::pair<std::int64_t, std::string>> Stations() override {
    return Guarded([&] {
      // Byte order, as SQLite sorts, whatever the database's collation.
      const PgRows rows = db_->Query("SELECT id, name FROM stations ORDER BY name COLLATE \"C\"");
      std::vector<std::pair<std::int64_t, std::string>> stations;
      for (int i = 0; i < rows.Count(); ++i) stations.emplace_back(rows.Int(i, 0), rows.Text(i, 1));
      return stations;
    });
  }

  std::vector<SourceInfo> Sources() override {
    return Guarded([&] { return ReadSources(" ORDER BY s.id", std::nullopt); });
  }

  std::vector<Rollup> Rollups(int channel, std::int64_t firstDay, std::int64_t lastDay) override {
    return Guarded([&] {
      // BETWEEN includes both firstDay and lastDay.
      const PgRows rows = db_->Query(
          "SELECT day, count, min, max FROM rollups WHERE channel = $1 AND day BETWEEN $2 AND $3"
          " ORDER BY day",
          {P(channel), P(firstDay), P(lastDay)});
      std::vector<Rollup> rollups;
      for (int i = 0; i < rows.Count(); ++i) {
        rollups.push_back(
            {channel, rows.Int(i, 0), rows.Int(i, 1), rows.Double(i, 2), rows.Double(i, 3)});
      }
      return rollups;
    });
  }

  // All values of the range come in one result, not in batches. Each raw value is converted by the
  // conversion for its record's unit.
  void ForEachValue(int channel, const TimeRange& range,
                    const std::function<void(std::int64_t, double)>& onValue) override {
    Guarded([&] {
      const RecordSet set = RecordSetOf(channel);
      PgParams params;
      const std::string sql = "SELECT r.t, d.unit, d." + QuotedName(ChannelColumn(channel)) +
                              " FROM records r JOIN " + std::string(SetTableName(set)) +
                              " d ON d.record_id = r.id WHERE " + RangeCondition(range, params) +
                              kKeyOrder;
      const PgRows rows = db_->Query(sql, params);
      const Channel& facts = ChannelAt(channel);
      for (int i = 0; i < rows.Count(); ++i) {
        const auto raw = static_cast<double>(rows.Int(i, 2));
        onValue(rows.Int(i, 0), facts.ConversionFor(UnitAt(rows, i, 1)).Apply(raw));
      }
    });
  }

  Totals CountAll() override {
    return Guarded([&] {
      const PgRows rows = db_->Query(
          "SELECT (SELECT count(*) FROM receptions), (SELECT count(*) FROM records),"
          " (SELECT count(*) FROM records WHERE t IS NULL), (SELECT count(*) FROM power),"
          " (SELECT count(*) FROM telemetry)");
      return Totals{rows.Int(0, 0), rows.Int(0, 1), rows.Int(0, 2), rows.Int(0, 3), rows.Int(0, 4)};
    });
  }

  std::optional<std::pair<std::int64_t, std::int64_t>> TimeSpan() override {
    return Guarded([&]() -> std::optional<std::pair<std::int64_t, std::int64_t>> {
      const PgRows rows = db_->Query("SELECT min(t), max(t) FROM records WHERE t IS NOT NULL");
      // min is NULL only when no record has a time, and then max is NULL too.
      if (rows.IsNull(0, 0)) return std::nullopt;
      return std::pair(rows.Int(0, 0), rows.Int(0, 1));
    });
  }

 private:
  // Five arrays are unnested in step into rows of rollups, in the column order channel, day,
  // count, min, max. The integer array takes the text of PgBigintArray, whose elements parse as
  // integers.
  static constexpr char kRollupArrays[] =
      "unnest($1::integer[], $2::bigint[], $3::bigint[], $4::double precision[],"
      " $5::double precision[])";

  // Splits the roll-ups into one array per column, as kRollupArrays reads them as $1 to $5.
  static PgParams RollupParams(std::span<const Rollup> rollups) {
    std::vector<std::int64_t> channels, days, counts;
    std::vector<double> mins, maxes;
    for (const Rollup& rollup : rollups) {
      channels.push_back(rollup.channel);
      days.push_back(rollup.day);
      counts.push_back(rollup.count);
      mins.push_back(rollup.min);
      maxes.push_back(rollup.max);
    }
    return {PgBigintArray(channels), PgBigintArray(days), PgBigintArray(counts), DoubleArray(mins),
            DoubleArray(maxes)};
  }

  // Every call checks for a stop request first: a batch is the longest the server works.
  template <typename Work>
  auto Guarded(Work&& work) -> decltype(work()) {
    // The check comes before the work, so a stop request never interrupts a statement already
    // sent.
    if (options_.stopRequested && options_.stopRequested()) {
      throw ArchiveError(ArchiveErrorKind::kInterrupted, name_.name + ": interrupted");
    }
    try {
      return work();
    } catch (const PgFailure& failure) {
      // Every PgFailure leaves as an ArchiveError worded with the archive's name; an ArchiveError
      // thrown inside passes through unchanged.
      throw PgArchiveError(name_, failure);
    }
  }

  // The server analyses tables now and then; an import that outgrows what the statistics say
  // analyses them itself (inside its transaction, which ANALYZE counts).
  void KeepStatistics() {
    if (!recordsKnown_) {
      // reltuples is read once per storage and clamped at 0, since PostgreSQL gives -1 for a table
      // never analysed.
      recordsKnown_ = std::max<std::int64_t>(
          0, db_->Query("SELECT reltuples::bigint FROM pg_catalog.pg_class WHERE oid = "
                        "'records'::regclass")
                 .Int(0, 0));
    }
    // The table is analysed once the writes reach three times the known rows, so that it holds
    // four times as many, and never before 20 000 writes. With 10 000 rows known this happens at
    // 30 000 written; with none known, at 20 000.
    if (recordsWritten_ < std::max(kLeastRecordsToAnalyze, 3 * *recordsKnown_)) return;
    // The columns that joins and ranges read: the channels' statistics would cost far more.
    db_->Exec(
        "ANALYZE records(id, frame_hash, t, seq), receptions(record_id, source_id),"
        " power(record_id), telemetry(record_id)");
    *recordsKnown_ += recordsWritten_;
    // The rows analysed join the known rows and counting starts again, so the next ANALYZE waits
    // for the table to grow fourfold once more.
    recordsWritten_ = 0;
  }

  // The key of the decoded record of the set after skip others of the range; none past the end.
  // Skipping reads the keys alone, never the wide columns of the records skipped.
  std::optional<TimelineKey> KeyAtPlace(RecordSet set, const TimeRange& range, std::int64_t skip) {
    // OFFSET skips skip rows and LIMIT 1 takes the next: skip 100 gives the key of the 101st
    // record, and none when the range has 100 or fewer.
    PgParams params;
    const std::string sql = "SELECT r.t, r.seq, r.frame_hash FROM records r JOIN " +
                            std::string(SetTableName(set)) + " d ON d.record_id = r.id WHERE " +
                            RangeCondition(range, params) + kKeyOrder + " LIMIT 1 OFFSET " +
                            std::to_string(skip);
    const PgRows rows = db_->Query(sql, params);
    if (rows.Count() == 0) return std::nullopt;
    return KeyAt(rows, 0, 0);
  }

  static std::vector<ArchiveRecord> ReadRecords(const PgRows& rows) {
    std::vector<ArchiveRecord> records;
    records.reserve(static_cast<std::size_t>(rows.Count()));
    for (int i = 0; i < rows.Count(); ++i) records.push_back(ReadRecord(rows, i));
    return records;
  }

  // Up to limit records of the range after the key, with their copies.
  std::vector<RecordHearing> ReadHearings(const TimeRange& range, std::optional<TimelineKey>& after,
                                          int limit) {
    PgParams params;
    // The CTE chooses up to limit records by key. The join with receptions then gives one row per
    // copy, so the result can exceed limit rows while the records stay at most limit. A chosen
    // record with no reception drops out of the join.
    std::string chosen = "SELECT r.id, r.t, r.seq, r.frame_hash FROM records r WHERE " +
                         RangeCondition(range, params);
    if (after) chosen += " AND " + KeyCondition(*after, ">", params);
    chosen += kKeyOrder + std::string(" LIMIT ") + std::to_string(limit);
    const PgRows rows = db_->Query(
        "WITH r AS (" + chosen +
            ") SELECT r.id, r.t, p.unit, m.unit, c.station_id, c.t, r.seq, r.frame_hash FROM r"
            " LEFT JOIN power p ON p.record_id = r.id LEFT JOIN telemetry m ON m.record_id = r.id"
            " JOIN receptions c ON c.record_id = r.id" +
            kKeyOrder + ", c.id",
        params);
    std::vector<RecordHearing> hearings;
    for (int i = 0; i < rows.Count(); ++i) {
      // Rows are ordered by key and then by reception id, so the copies of one record arrive
      // together and a change of id starts the next hearing.
      if (hearings.empty() || hearings.back().recordId != rows.Int(i, 0)) {
        RecordHearing hearing;
        hearing.recordId = rows.Int(i, 0);
        hearing.t = rows.Int(i, 1);
        // A hearing with no derived row in either set keeps the set and unit that RecordHearing's
        // defaults give it.
        if (!rows.IsNull(i, 2)) {
          hearing.set = RecordSet::kPower;
          hearing.unit = UnitAt(rows, i, 2);
        } else if (!rows.IsNull(i, 3)) {
          hearing.set = RecordSet::kTelemetry;
          hearing.unit = UnitAt(rows, i, 3);
        }
        hearings.push_back(std::move(hearing));
        // The caller's after moves to each new record's key, so the next batch starts after the
        // last record read.
        after = TimelineKey{rows.Int(i, 1), rows.Int(i, 6), rows.Int(i, 7)};
      }
      // Only timed copies are kept, each with its station and time.
      if (!rows.IsNull(i, 5)) hearings.back().copies.push_back({rows.Int(i, 4), rows.Int(i, 5)});
    }
    return hearings;
  }

  std::vector<SourceInfo> ReadSources(const std::string& condition, const PgParam& value) {
    PgParams params;
    // The condition may use only $1, the one value given.
    if (value) params.push_back(value);
    const PgRows rows = db_->Query(
        "SELECT s.id, st.name, s.kind, s.path, s.size, s.sha256, s.imported_at, s.frames"
        " FROM sources s JOIN stations st ON st.id = s.station_id" +
            condition,
        params);
    std::vector<SourceInfo> sources;
    for (int i = 0; i < rows.Count(); ++i) {
      SourceInfo source;
      source.id = rows.Int(i, 0);
      source.station = rows.Text(i, 1);
      source.kind = rows.Text(i, 2);
      source.path = rows.Text(i, 3);
      source.size = rows.OptionalInt(i, 4);
      // NULL reads as an empty string, the inverse of AddSource.
      source.sha256 = rows.IsNull(i, 5) ? "" : rows.Text(i, 5);
      source.importedAt = rows.Text(i, 6);
      source.frames = rows.Int(i, 7);
      sources.push_back(std::move(source));
    }
    return sources;
  }

  std::unique_ptr<PgConnection> db_;
  PgArchiveName name_;
  ArchiveOpenOptions options_;
  bool inTransaction_ = false;
  std::optional<std::int64_t> recordsKnown_;  // by the statistics, with what this one analysed
  std::int64_t recordsWritten_ = 0;           // since
  // The rows of each COPY, their memory kept from one batch to the next.
  PgCopyRows recordRows_{PgCopyRows::Format::kBinary};
  // Only records use the binary format, for their frames; receptions and the set tables use text.
  PgCopyRows receptionRows_{PgCopyRows::Format::kText};
  PgCopyRows powerRows_{PgCopyRows::Format::kText};
  PgCopyRows telemetryRows_{PgCopyRows::Format::kText};
};

}  // namespace

// The storage takes over the connection, which Look and Check have already examined and Migrate
// may have brought up to date.
std::unique_ptr<ArchiveStorage> MakePgStorage(std::unique_ptr<PgConnection> db, PgArchiveName name,
                                              ArchiveOpenOptions options) {
  return std::make_unique<PgStorage>(std::move(db), std::move(name), std::move(options));
}

}  // namespace korvenix
