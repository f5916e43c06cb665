// The SQLite back end of the archive storage, through SQLiteCpp: prepared statements made once and
// re-bound per row, one write transaction per import (BEGIN IMMEDIATE, so that a second writer
// waits at its start and never half-way), WAL so that readers never wait for the writer.

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <map>
#include <thread>

#include "archive/archive_schema.h"
#include "archive/sqlite_archive.h"
#include "decoding/decoder.h"
#include "sqlite_errors.h"
#include "sqlite_storage.h"
#include "storage_sql.h"

namespace korvenix {
namespace {

// Maximum rows per TimelineCursor query. A batch shorter than this means the timeline has no more
// rows.
constexpr int kBatchRows = 512;

std::vector<std::uint8_t> BlobOf(const SQLite::Column& column) {
  const auto* bytes = static_cast<const std::uint8_t*>(column.getBlob());
  return std::vector<std::uint8_t>(bytes, bytes + column.getBytes());
}

// A NULL column becomes an empty optional, not 0.
std::optional<std::int64_t> OptionalInt(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getInt64();
}

// An empty value is bound as SQL NULL by the index-only bind.
void BindOptional(SQLite::Statement& statement, int index, const std::optional<std::int64_t>& v) {
  if (v) {
    statement.bind(index, *v);
  } else {
    statement.bind(index);
  }
}

// Binds the three parts of the key in the order of the row-value comparisons "(r.t, r.seq,
// r.frame_hash)" that every timeline query uses.
void BindKey(SQLite::Statement& statement, int first, const TimelineKey& key) {
  statement.bind(first, key.t);
  statement.bind(first + 1, key.seq);
  statement.bind(first + 2, key.frameHash);
}

// "r.t >= ? AND r.t < ?" for the ends the range has, bound from index first on.
std::string RangeCondition(const TimeRange& range) {
  // The leading test keeps untimed records out even when the range has neither end. Only from is
  // inclusive, so from 100 to 200 takes t = 100 but not t = 200.
  std::string sql = "r.t IS NOT NULL";
  if (range.from) sql += " AND r.t >= ?";
  if (range.to) sql += " AND r.t < ?";
  return sql;
}

// Returns the next free parameter index so a caller can bind more after the range. With both ends
// set it binds 1 and 2 and returns 3; with neither it returns index unchanged.
int BindRange(SQLite::Statement& statement, int index, const TimeRange& range) {
  if (range.from) statement.bind(index++, *range.from);
  if (range.to) statement.bind(index++, *range.to);
  return index;
}

// Reads the set's columns from index first on (unit, rtc, the channels given); none when they
// are NULL (a LEFT JOIN missed).
std::optional<DerivedRecord> ReadDerived(const SQLite::Statement& statement, int first,
                                         RecordSet set, std::span<const int> channels) {
  // unit is NOT NULL in the set tables, so a NULL here can only come from an unmatched LEFT JOIN.
  // Any unit text other than "FU4" is read as FU3.
  if (statement.getColumn(first).isNull()) return std::nullopt;
  DerivedRecord record;
  record.set = set;
  record.unit =
      statement.getColumn(first).getString() == "FU4" ? FlightUnit::kFu4 : FlightUnit::kFu3;
  const SQLite::Column rtc = statement.getColumn(first + 1);
  // A clock of any other length is dropped, leaving record.clock empty rather than partly filled.
  if (!rtc.isNull() && rtc.getBytes() == static_cast<int>(kRtcBytes)) {
    RtcBytes bytes;
    std::copy_n(static_cast<const std::uint8_t*>(rtc.getBlob()), kRtcBytes, bytes.begin());
    record.clock = bytes;
  }
  // Channel columns follow unit and rtc, in the order of channels. Each raw value is cut to 32
  // bits before it is stored in the fields.
  int column = first + 2;
  for (const int channel : channels) {
    const auto raw = statement.getColumn(column++).getInt64();
    SetRawField(record.fields, ChannelAt(channel), static_cast<std::uint32_t>(raw));
  }
  RestoreRtcField(record);
  return record;
}

std::optional<DerivedRecord> ReadDerived(const SQLite::Statement& statement, int first,
                                         RecordSet set) {
  return ReadDerived(statement, first, set, ChannelsRead(set, {}));
}

// The column order follows kRecordColumns: id, frame_hash, frame, t, seq, last_t. A NULL last_t,
// which InsertRecords writes for untimed records, reads back as 0.
ArchiveRecord ReadRecord(const SQLite::Statement& statement) {
  ArchiveRecord record;
  record.id = statement.getColumn(0).getInt64();
  record.frameHash = statement.getColumn(1).getInt64();
  record.frame = BlobOf(statement.getColumn(2));
  record.t = OptionalInt(statement.getColumn(3));
  record.seq = statement.getColumn(4).getInt64();
  record.lastT = statement.getColumn(5).isNull() ? 0 : statement.getColumn(5).getInt64();
  return record;
}

// Rows of a query, read a batch at a time: the statement is done with before the caller writes,
// and the next batch starts after the key of the last row.
class TimelineCursor final : public RowCursor<TimelineEntry> {
 public:
  // With inclusive set, a record whose key equals key is returned first. Otherwise reading starts
  // strictly after it.
  TimelineCursor(SQLite::Database& db, const TimelineKey& key, bool inclusive, std::string path)
      : db_(db), key_(key), inclusive_(inclusive), path_(std::move(path)) {}

  // A new query runs only once the batch is used up. With 1024 rows, two full batches are read,
  // then a third Fill finds nothing and the cursor ends.
  std::optional<TimelineEntry> Next() override {
    if (next_ == batch_.size()) {
      if (done_) return std::nullopt;
      try {
        Fill();
      } catch (const SQLite::Exception& error) {
        throw SqliteArchiveError(path_, error);
      }
      if (batch_.empty()) return std::nullopt;
    }
    return std::move(batch_[next_++]);
  }

 private:
  // The statement is local, so it is finalized before Next returns and no read is open while the
  // caller writes. Each batch resumes by comparing against the last key instead of an OFFSET, so
  // rows inserted or deleted before that key do not shift the next batch.
  void Fill() {
    batch_.clear();
    next_ = 0;
    SQLite::Statement query(
        db_, std::string("SELECT ") + kRecordColumns + ", " + SetColumns(RecordSet::kPower, "p") +
                 ", " + SetColumns(RecordSet::kTelemetry, "m") +
                 " FROM records r LEFT JOIN power p ON p.record_id = r.id"
                 " LEFT JOIN telemetry m ON m.record_id = r.id WHERE r.t IS NOT NULL AND"
                 " (r.t, r.seq, r.frame_hash) " +
                 (inclusive_ ? ">=" : ">") + " (?, ?, ?)" + kKeyOrder + " LIMIT " +
                 std::to_string(kBatchRows));
    BindKey(query, 1, key_);
    // Set columns start right after the record columns, power first, then telemetry after all
    // power columns.
    const int power = kRecordColumnCount;
    const int telemetry = power + SetColumnCount(RecordSet::kPower);
    while (query.executeStep()) {
      TimelineEntry entry{ReadRecord(query), ReadDerived(query, power, RecordSet::kPower)};
      // Power is tried first, so a record with rows in both tables is read as power.
      if (!entry.derived) entry.derived = ReadDerived(query, telemetry, RecordSet::kTelemetry);
      batch_.push_back(std::move(entry));
    }
    // After the first Fill the resume key is the last row already returned, so later batches must
    // exclude it or it would repeat.
    done_ = batch_.size() < static_cast<std::size_t>(kBatchRows);
    if (!batch_.empty()) key_ = batch_.back().record.Key();
    inclusive_ = false;
  }

  SQLite::Database& db_;
  TimelineKey key_;
  bool inclusive_;
  std::string path_;
  bool done_ = false;
  std::vector<TimelineEntry> batch_;
  std::size_t next_ = 0;
};

// A query's rows as they come: for outputs, which write nothing while they read.
template <typename Row, typename ReadRow>
class StatementCursor final : public RowCursor<Row> {
 public:
  // Unlike TimelineCursor, the statement stays open between Next calls until the rows run out.
  StatementCursor(std::unique_ptr<SQLite::Statement> statement, ReadRow readRow, std::string path)
      : statement_(std::move(statement)), readRow_(std::move(readRow)), path_(std::move(path)) {}

  std::optional<Row> Next() override {
    if (done_) return std::nullopt;
    try {
      // After an error done_ stays set, so a later Next returns nothing instead of stepping the
      // failed statement again.
      done_ = !statement_->executeStep();
      if (done_) return std::nullopt;
      return readRow_(*statement_);
    } catch (const SQLite::Exception& error) {
      done_ = true;
      throw SqliteArchiveError(path_, error);
    }
  }

 private:
  std::unique_ptr<SQLite::Statement> statement_;
  ReadRow readRow_;
  std::string path_;
  bool done_ = false;
};

// Deduces ReadRow from the lambda, so callers only name Row.
template <typename Row, typename ReadRow>
std::unique_ptr<RowCursor<Row>> MakeCursor(std::unique_ptr<SQLite::Statement> statement,
                                           ReadRow readRow, const std::string& path) {
  return std::make_unique<StatementCursor<Row, ReadRow>>(std::move(statement), std::move(readRow),
                                                         path);
}

// Rows of a statement per record, grouped into hearings.
class HearingCursor final : public RowCursor<RecordHearing> {
 public:
  // Steps to the first row in the constructor, so Read always finds the current row loaded. An
  // error here is outside Next's try and reaches the caller raw; Hearings runs this inside
  // Guarded.
  HearingCursor(std::unique_ptr<SQLite::Statement> statement, std::string path)
      : statement_(std::move(statement)), path_(std::move(path)) {
    more_ = statement_->executeStep();
  }

  std::optional<RecordHearing> Next() override {
    try {
      return Read();
    } catch (const SQLite::Exception& error) {
      more_ = false;
      throw SqliteArchiveError(path_, error);
    }
  }

 private:
  // Collects consecutive rows with the same record id into one hearing, so it relies on a record's
  // rows arriving together. Set and unit come from whichever of power or telemetry unit is
  // present; with neither, they keep their defaults. A reception with no time (column 5 NULL) adds
  // no copy, but its record still yields a hearing.
  std::optional<RecordHearing> Read() {
    if (!more_) return std::nullopt;
    RecordHearing hearing;
    hearing.recordId = statement_->getColumn(0).getInt64();
    hearing.t = statement_->getColumn(1).getInt64();
    if (!statement_->getColumn(2).isNull()) {
      hearing.set = RecordSet::kPower;
      hearing.unit =
          statement_->getColumn(2).getString() == "FU4" ? FlightUnit::kFu4 : FlightUnit::kFu3;
    } else if (!statement_->getColumn(3).isNull()) {
      hearing.set = RecordSet::kTelemetry;
      hearing.unit =
          statement_->getColumn(3).getString() == "FU4" ? FlightUnit::kFu4 : FlightUnit::kFu3;
    }
    while (more_ && statement_->getColumn(0).getInt64() == hearing.recordId) {
      if (!statement_->getColumn(5).isNull()) {
        hearing.copies.push_back(
            {statement_->getColumn(4).getInt64(), statement_->getColumn(5).getInt64()});
      }
      more_ = statement_->executeStep();
    }
    return hearing;
  }

  std::unique_ptr<SQLite::Statement> statement_;
  std::string path_;
  bool more_ = false;
};

class SqliteStorage final : public ArchiveStorage {
 public:
  // keepAlive owns the context that the connection's busy and progress handlers point to. Members
  // are destroyed in reverse order, so the connection closes before that context goes.
  SqliteStorage(std::unique_ptr<SQLite::Database> db, std::string path,
                std::shared_ptr<void> keepAlive)
      : keepAlive_(std::move(keepAlive)), db_(std::move(db)), path_(std::move(path)) {}

  // Cached statements are finalized before the rollback and before the connection closes. An
  // import left open without Commit or Rollback is undone here, and tryExec keeps the destructor
  // from throwing.
  ~SqliteStorage() override {
    statements_.clear();
    if (inTransaction_) db_->tryExec("ROLLBACK");
  }

  std::string Name() const override { return path_; }

  // IMMEDIATE takes the write lock at the start, so a second writer waits here in the busy handler
  // and not at its first write. The flag is set only if BEGIN succeeded.
  void BeginWrite() override {
    Guarded([&] { db_->exec("BEGIN IMMEDIATE"); });
    inTransaction_ = true;
  }
  // The flag is cleared only after COMMIT succeeds. If the commit throws, the destructor still
  // rolls back.
  void Commit() override {
    Guarded([&] { db_->exec("COMMIT"); });
    inTransaction_ = false;
  }
  // The flag is cleared before ROLLBACK, so if ROLLBACK throws the destructor does not try it
  // again.
  void Rollback() override {
    inTransaction_ = false;
    Guarded([&] { db_->exec("ROLLBACK"); });
  }

  // Finds the station by its unique name, adding it on first use. Both paths return the row id.
  std::int64_t StationId(std::string_view name) override {
    return Guarded([&] {
      auto& find = Prepared("SELECT id FROM stations WHERE name = ?");
      find.bind(1, std::string(name));
      if (find.executeStep()) return find.getColumn(0).getInt64();
      auto& add = Prepared("INSERT INTO stations(name) VALUES (?)");
      add.bind(1, std::string(name));
      add.exec();
      return db_->getLastInsertRowid();
    });
  }

  // sha256 is UNIQUE in sources, so the first row is the only one.
  std::optional<SourceInfo> SourceWithHash(std::string_view sha256) override {
    return Guarded([&]() -> std::optional<SourceInfo> {
      for (SourceInfo& source : ReadSources(" WHERE s.sha256 = ?", std::string(sha256))) {
        return std::move(source);
      }
      return std::nullopt;
    });
  }

  // The station is looked up or added first. An empty hash is stored as NULL, and because SQLite's
  // UNIQUE allows many NULLs, any number of sources may lack a hash. ReadSources turns NULL back
  // into an empty string.
  std::int64_t AddSource(const SourceInfo& source) override {
    return Guarded([&] {
      const std::int64_t station = StationId(source.station);
      auto& add = Prepared(
          "INSERT INTO sources(station_id, kind, path, size, sha256, imported_at, frames)"
          " VALUES (?, ?, ?, ?, ?, ?, ?)");
      add.bind(1, station);
      add.bind(2, source.kind);
      add.bind(3, source.path);
      BindOptional(add, 4, source.size);
      if (source.sha256.empty()) {
        add.bind(5);
      } else {
        add.bind(5, source.sha256);
      }
      add.bind(6, source.importedAt);
      add.bind(7, source.frames);
      add.exec();
      return db_->getLastInsertRowid();
    });
  }

  // size may become NULL when no size is given.
  void SetSourceFrames(std::int64_t sourceId, std::int64_t frames,
                       std::optional<std::int64_t> size) override {
    Guarded([&] {
      auto& update = Prepared("UPDATE sources SET frames = ?, size = ? WHERE id = ?");
      update.bind(1, frames);
      BindOptional(update, 2, size);
      update.bind(3, sourceId);
      update.exec();
    });
  }

  // Stations that no longer have any source are removed along with the source.
  void DeleteSource(std::int64_t sourceId) override {
    Guarded([&] {
      auto& remove = Prepared("DELETE FROM sources WHERE id = ?");
      remove.bind(1, sourceId);
      remove.exec();
      db_->exec("DELETE FROM stations WHERE id NOT IN (SELECT station_id FROM sources)");
    });
  }

  // A hash may match several records, and all of them are returned, grouped in the order of
  // hashes. Untimed records are never matched. reset after each hash lets the same statement run
  // again with the next binding.
  std::vector<ArchiveRecord> RecordsWithHashes(std::span<const std::int64_t> hashes) override {
    return Guarded([&] {
      std::vector<ArchiveRecord> records;
      auto& find = Prepared(std::string("SELECT ") + kRecordColumns +
                            " FROM records r WHERE r.frame_hash = ? AND r.t IS NOT NULL");
      for (const std::int64_t hash : hashes) {
        find.bind(1, hash);
        while (find.executeStep()) records.push_back(ReadRecord(find));
        find.reset();
      }
      return records;
    });
  }

  // bindNoCopy hands SQLite the frame's own bytes, so they must stay unchanged until exec, which
  // happens before the next record. Each record's id is set from the new row id. last_t is NULL
  // for untimed records.
  void InsertRecords(std::span<ArchiveRecord> records) override {
    Guarded([&] {
      auto& insert =
          Prepared("INSERT INTO records(frame_hash, frame, t, seq, last_t) VALUES (?, ?, ?, ?, ?)");
      for (ArchiveRecord& record : records) {
        insert.bind(1, record.frameHash);
        insert.bindNoCopy(2, record.frame.data(), static_cast<int>(record.frame.size()));
        BindOptional(insert, 3, record.t);
        insert.bind(4, record.seq);
        BindOptional(insert, 5, record.t ? std::optional(record.lastT) : std::nullopt);
        insert.exec();
        insert.reset();
        record.id = db_->getLastInsertRowid();
      }
    });
  }

  // last_t is bound as given, even when t is empty.
  void UpdateRecordTimes(std::span<const ArchiveRecord> records) override {
    Guarded([&] {
      auto& update = Prepared("UPDATE records SET t = ?, seq = ?, last_t = ? WHERE id = ?");
      for (const ArchiveRecord& record : records) {
        BindOptional(update, 1, record.t);
        update.bind(2, record.seq);
        update.bind(3, record.lastT);
        update.bind(4, record.id);
        update.exec();
        update.reset();
      }
    });
  }

  // Set rows go first because they reference the record. The record's receptions are left
  // untouched.
  void DeleteRecords(std::span<const std::int64_t> ids) override {
    Guarded([&] {
      for (const std::int64_t id : ids) {
        ExecWithId("DELETE FROM power WHERE record_id = ?", id);
        ExecWithId("DELETE FROM telemetry WHERE record_id = ?", id);
        ExecWithId("DELETE FROM records WHERE id = ?", id);
      }
    });
  }

  // timeText is bound without a copy and must outlive the exec that follows.
  void InsertReceptions(std::span<const FrameReception> receptions) override {
    Guarded([&] {
      auto& insert = Prepared(
          "INSERT INTO receptions(record_id, source_id, station_id, t, time_text, place)"
          " VALUES (?, ?, ?, ?, ?, ?)");
      for (const FrameReception& reception : receptions) {
        insert.bind(1, reception.recordId);
        insert.bind(2, reception.sourceId);
        insert.bind(3, reception.stationId);
        BindOptional(insert, 4, reception.t);
        insert.bindNoCopy(5, reception.timeText);
        insert.bind(6, reception.place);
        insert.exec();
        insert.reset();
      }
    });
  }

  // Moves every reception of fromRecord to toRecord in one statement.
  void MoveReceptions(std::int64_t fromRecord, std::int64_t toRecord) override {
    Guarded([&] {
      auto& move = Prepared("UPDATE receptions SET record_id = ? WHERE record_id = ?");
      move.bind(1, toRecord);
      move.bind(2, fromRecord);
      move.exec();
      move.reset();
    });
  }

  // Returns (record id, station id) pairs for stations that received each record through any
  // source other than exceptSource, with each station once per record.
  std::vector<std::pair<std::int64_t, std::int64_t>> StationsOfRecords(
      std::span<const std::int64_t> recordIds, std::int64_t exceptSource) override {
    return Guarded([&] {
      std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
      auto& find = Prepared(
          "SELECT DISTINCT station_id FROM receptions WHERE record_id = ? AND source_id != ?");
      for (const std::int64_t id : recordIds) {
        find.bind(1, id);
        find.bind(2, exceptSource);
        while (find.executeStep()) pairs.emplace_back(id, find.getColumn(0).getInt64());
        find.reset();
      }
      return pairs;
    });
  }

  // Each record appears once, however many copies the source holds.
  std::vector<std::int64_t> RecordsOfSource(std::int64_t sourceId) override {
    return Guarded([&] {
      std::vector<std::int64_t> ids;
      SQLite::Statement find(*db_, "SELECT DISTINCT record_id FROM receptions WHERE source_id = ?");
      find.bind(1, sourceId);
      while (find.executeStep()) ids.push_back(find.getColumn(0).getInt64());
      return ids;
    });
  }

  void DeleteReceptionsOfSource(std::int64_t sourceId) override {
    Guarded([&] { ExecWithId("DELETE FROM receptions WHERE source_id = ?", sourceId); });
  }

  // Ids with no record are skipped, so the result can be shorter than ids. Untimed records are
  // included.
  std::vector<ArchiveRecord> RecordsWithIds(std::span<const std::int64_t> ids) override {
    return Guarded([&] {
      std::vector<ArchiveRecord> records;
      auto& find =
          Prepared(std::string("SELECT ") + kRecordColumns + " FROM records r WHERE r.id = ?");
      for (const std::int64_t id : ids) {
        find.bind(1, id);
        if (find.executeStep()) records.push_back(ReadRecord(find));
        find.reset();
      }
      return records;
    });
  }

  std::vector<FrameReception> ReceptionsOfRecord(std::int64_t recordId) override {
    return Guarded([&] {
      std::vector<FrameReception> receptions;
      auto& find = Prepared(
          "SELECT id, record_id, source_id, station_id, t, time_text, place FROM receptions"
          " WHERE record_id = ?");
      find.bind(1, recordId);
      while (find.executeStep()) {
        receptions.push_back(
            FrameReception{find.getColumn(0).getInt64(), find.getColumn(1).getInt64(),
                           find.getColumn(2).getInt64(), find.getColumn(3).getInt64(),
                           OptionalInt(find.getColumn(4)), find.getColumn(5).getString(),
                           find.getColumn(6).getInt64()});
      }
      find.reset();
      return receptions;
    });
  }

  // Each pair moves one reception, given by id, to the record paired with it.
  void MoveReceptionsTo(
      std::span<const std::pair<std::int64_t, std::int64_t>> receptionToRecord) override {
    Guarded([&] {
      auto& move = Prepared("UPDATE receptions SET record_id = ? WHERE id = ?");
      for (const auto& [reception, record] : receptionToRecord) {
        move.bind(1, record);
        move.bind(2, reception);
        move.exec();
        move.reset();
      }
    });
  }

  // fresh means the records have no set rows yet, so the deletes are skipped. Otherwise both
  // tables are cleared first, so a record that changes set leaves no old row behind. An empty
  // derived leaves the record with no set row at all.
  void WriteDerived(std::span<const DerivedWrite> rows, bool fresh) override {
    Guarded([&] {
      for (const auto& [id, derived] : rows) {
        if (!fresh) {
          ExecWithId("DELETE FROM power WHERE record_id = ?", id);
          ExecWithId("DELETE FROM telemetry WHERE record_id = ?", id);
        }
        if (derived) InsertDerived(id, *derived);
      }
    });
  }

  // On a conflict the day's figures widen. Stored count 10, min 2, max 7 merged with count 5, min
  // 1, max 6 gives count 15, min 1, max 7.
  void MergeRollups(std::span<const Rollup> rollups) override {
    Guarded([&] {
      auto& merge = Prepared(
          "INSERT INTO rollups(channel, day, count, min, max) VALUES (?, ?, ?, ?, ?)"
          " ON CONFLICT(channel, day) DO UPDATE SET count = count + excluded.count,"
          " min = min(min, excluded.min), max = max(max, excluded.max)");
      for (const Rollup& rollup : rollups) BindRollup(merge, rollup);
    });
  }

  // Clears every channel from 0 to kChannelCount - 1 for each listed day, then inserts rollups as
  // given. A listed day that gets no rollup ends up with none.
  void ReplaceRollups(std::span<const std::int64_t> days,
                      std::span<const Rollup> rollups) override {
    Guarded([&] {
      auto& remove = Prepared("DELETE FROM rollups WHERE day = ? AND channel = ?");
      for (const std::int64_t day : days) {
        for (int channel = 0; channel < kChannelCount; ++channel) {
          remove.bind(1, day);
          remove.bind(2, channel);
          remove.exec();
          remove.reset();
        }
      }
      auto& insert =
          Prepared("INSERT INTO rollups(channel, day, count, min, max) VALUES (?, ?, ?, ?, ?)");
      for (const Rollup& rollup : rollups) BindRollup(insert, rollup);
    });
  }

  std::unique_ptr<RowCursor<TimelineEntry>> Timeline(const TimelineKey& key,
                                                     bool inclusive) override {
    return std::make_unique<TimelineCursor>(*db_, key, inclusive, path_);
  }

  // Rows come nearest first, going back in time from key, at most count of them.
  std::vector<ArchiveRecord> RecordsBefore(const TimelineKey& key, int count) override {
    return Guarded([&] {
      std::vector<ArchiveRecord> records;
      SQLite::Statement find(*db_, std::string("SELECT ") + kRecordColumns +
                                       " FROM records r WHERE r.t IS NOT NULL AND"
                                       " (r.t, r.seq, r.frame_hash) < (?, ?, ?)" +
                                       kKeyOrderDescending + " LIMIT ?");
      BindKey(find, 1, key);
      find.bind(4, count);
      while (find.executeStep()) records.push_back(ReadRecord(find));
      return records;
    });
  }

  std::optional<TimelineKey> LastKey() override {
    return Guarded([&]() -> std::optional<TimelineKey> {
      SQLite::Statement find(*db_, std::string("SELECT r.t, r.seq, r.frame_hash FROM records r"
                                               " WHERE r.t IS NOT NULL") +
                                       kKeyOrderDescending + " LIMIT 1");
      if (!find.executeStep()) return std::nullopt;
      return TimelineKey{find.getColumn(0).getInt64(), find.getColumn(1).getInt64(),
                         find.getColumn(2).getInt64()};
    });
  }

  // Returns 0 for an empty archive.
  std::int64_t MaxRecordId() override {
    return Guarded([&] {
      SQLite::Statement find(*db_, "SELECT coalesce(max(id), 0) FROM records");
      find.executeStep();
      return find.getColumn(0).getInt64();
    });
  }

  // Only the single latest telemetry record before key counts. If its clock is NULL or of the
  // wrong length, the result is empty rather than an older clock.
  std::optional<RtcBytes> TelemetryRtcBefore(const TimelineKey& key) override {
    return Guarded([&]() -> std::optional<RtcBytes> {
      SQLite::Statement find(*db_, std::string("SELECT m.rtc FROM records r JOIN telemetry m"
                                               " ON m.record_id = r.id WHERE r.t IS NOT NULL AND"
                                               " (r.t, r.seq, r.frame_hash) < (?, ?, ?)") +
                                       kKeyOrderDescending + " LIMIT 1");
      BindKey(find, 1, key);
      if (!find.executeStep()) return std::nullopt;
      const SQLite::Column rtc = find.getColumn(0);
      if (rtc.isNull() || rtc.getBytes() != static_cast<int>(kRtcBytes)) return std::nullopt;
      RtcBytes bytes;
      std::copy_n(static_cast<const std::uint8_t*>(rtc.getBlob()), kRtcBytes, bytes.begin());
      return bytes;
    });
  }

  // SQLite needs a LIMIT to take an OFFSET, and -1 means no limit, so skip only drops the first
  // rows. Its index follows the range parameters: 3 with both ends, 1 with none. The lambda takes
  // copies of channels and path because the cursor outlives this call.
  std::unique_ptr<RowCursor<DecodedRow>> Decoded(RecordSet set, const TimeRange& range,
                                                 std::int64_t skip,
                                                 std::span<const int> wanted) override {
    return Guarded([&] {
      std::vector<int> channels = ChannelsRead(set, wanted);
      auto query = std::make_unique<SQLite::Statement>(
          *db_, "SELECT r.id, r.t, r.seq, r.frame_hash, " + SetColumns(channels, "d") +
                    " FROM records r JOIN " + std::string(SetTableName(set)) +
                    " d ON d.record_id = r.id WHERE " + RangeCondition(range) + kKeyOrder +
                    " LIMIT -1 OFFSET ?");
      query->bind(BindRange(*query, 1, range), skip);
      return MakeCursor<DecodedRow>(
          std::move(query),
          [set, channels = std::move(channels), path = path_](const SQLite::Statement& row) {
            return DecodedRow{row.getColumn(0).getInt64(),
                              {row.getColumn(1).getInt64(), row.getColumn(2).getInt64(),
                               row.getColumn(3).getInt64()},
                              DecodedOrDamage(ReadDerived(row, 4, set, channels), path)};
          },
          path_);
    });
  }

  std::int64_t CountDecoded(RecordSet set, const TimeRange& range) override {
    return Guarded([&] {
      // Only timed records are decoded: over all time, the set's table alone counts them.
      const std::string table(SetTableName(set));
      SQLite::Statement count(*db_, range.from || range.to
                                        ? "SELECT count(*) FROM records r JOIN " + table +
                                              " d ON d.record_id = r.id WHERE " +
                                              RangeCondition(range)
                                        : "SELECT count(*) FROM " + table);
      // With neither end set, nothing is bound, matching the plain count.
      BindRange(count, 1, range);
      count.executeStep();
      return count.getColumn(0).getInt64();
    });
  }

  // The second column is 1 when no power row matched, which the WHERE clause leaves to a telemetry
  // row. Records with no row in either set are excluded.
  std::unique_ptr<RowCursor<DecodedFrame>> DecodedFrames(const TimeRange& range) override {
    return Guarded([&] {
      auto query = std::make_unique<SQLite::Statement>(
          *db_,
          "SELECT r.frame, p.record_id IS NULL FROM records r"
          " LEFT JOIN power p ON p.record_id = r.id"
          " LEFT JOIN telemetry m ON m.record_id = r.id WHERE " +
              RangeCondition(range) + " AND (p.record_id IS NOT NULL OR m.record_id IS NOT NULL)" +
              kKeyOrder);
      BindRange(*query, 1, range);
      return MakeCursor<DecodedFrame>(
          std::move(query),
          [](const SQLite::Statement& row) {
            return DecodedFrame{
                row.getColumn(1).getInt() != 0 ? RecordSet::kTelemetry : RecordSet::kPower,
                BlobOf(row.getColumn(0))};
          },
          path_);
    });
  }

  // The inner join gives one row per reception, so records without receptions yield no hearing.
  // HearingCursor folds each record's rows back into one.
  std::unique_ptr<RowCursor<RecordHearing>> Hearings(const TimeRange& range) override {
    return Guarded([&] {
      auto query = std::make_unique<SQLite::Statement>(
          *db_,
          "SELECT r.id, r.t, p.unit, m.unit, c.station_id, c.t FROM records r"
          " LEFT JOIN power p ON p.record_id = r.id"
          " LEFT JOIN telemetry m ON m.record_id = r.id"
          " JOIN receptions c ON c.record_id = r.id WHERE " +
              RangeCondition(range) + kKeyOrder);
      BindRange(*query, 1, range);
      return std::unique_ptr<RowCursor<RecordHearing>>(
          std::make_unique<HearingCursor>(std::move(query), path_));
    });
  }

  // Copies come in reception id order, which is the order InsertReceptions added them.
  std::unique_ptr<RowCursor<SourceCopy>> CopiesOfSource(std::int64_t sourceId) override {
    return Guarded([&] {
      auto query = std::make_unique<SQLite::Statement>(
          *db_,
          "SELECT r.frame, c.time_text, c.place FROM receptions c JOIN records r"
          " ON r.id = c.record_id WHERE c.source_id = ? ORDER BY c.id");
      query->bind(1, sourceId);
      return MakeCursor<SourceCopy>(
          std::move(query),
          [](const SQLite::Statement& row) {
            return SourceCopy{BlobOf(row.getColumn(0)), row.getColumn(1).getString(),
                              row.getColumn(2).getInt64()};
          },
          path_);
    });
  }

  // Stations with no untimed reception are absent from the result.
  std::vector<UntimedTally> UntimedTallies() override {
    return Guarded([&] {
      std::vector<UntimedTally> tallies;
      SQLite::Statement query(*db_,
                              "SELECT station_id, count(*) FROM receptions WHERE t IS NULL"
                              " GROUP BY station_id");
      while (query.executeStep()) {
        tallies.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64()});
      }
      return tallies;
    });
  }

  std::vector<std::pair<std::int64_t, std::string>> Stations() override {
    return Guarded([&] {
      std::vector<std::pair<std::int64_t, std::string>> stations;
      SQLite::Statement query(*db_, "SELECT id, name FROM stations ORDER BY name");
      while (query.executeStep()) {
        stations.emplace_back(query.getColumn(0).getInt64(), query.getColumn(1).getString());
      }
      return stations;
    });
  }

  std::vector<SourceInfo> Sources() override {
    return Guarded([&] { return ReadSources(" ORDER BY s.id", {}); });
  }

  // Both ends are inclusive. Days without a row are missing, not zero, and channel is filled in
  // from the argument.
  std::vector<Rollup> Rollups(int channel, std::int64_t firstDay, std::int64_t lastDay) override {
    return Guarded([&] {
      std::vector<Rollup> rollups;
      auto& query = Prepared(
          "SELECT day, count, min, max FROM rollups WHERE channel = ? AND day BETWEEN ? AND ?"
          " ORDER BY day");
      query.bind(1, channel);
      query.bind(2, firstDay);
      query.bind(3, lastDay);
      while (query.executeStep()) {
        rollups.push_back({channel, query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                           query.getColumn(2).getDouble(), query.getColumn(3).getDouble()});
      }
      query.reset();
      return rollups;
    });
  }

  // Each raw value is converted with the conversion for its row's unit. onValue runs while the
  // statement is still stepping.
  void ForEachValue(int channel, const TimeRange& range,
                    const std::function<void(std::int64_t, double)>& onValue) override {
    Guarded([&] {
      const RecordSet set = RecordSetOf(channel);
      SQLite::Statement query(*db_, "SELECT r.t, d.unit, d." + QuotedName(ChannelColumn(channel)) +
                                        " FROM records r JOIN " + std::string(SetTableName(set)) +
                                        " d ON d.record_id = r.id WHERE " + RangeCondition(range) +
                                        kKeyOrder);
      BindRange(query, 1, range);
      const Channel& facts = ChannelAt(channel);
      while (query.executeStep()) {
        const FlightUnit unit =
            query.getColumn(1).getString() == "FU4" ? FlightUnit::kFu4 : FlightUnit::kFu3;
        const auto raw = static_cast<double>(query.getColumn(2).getInt64());
        onValue(query.getColumn(0).getInt64(), facts.ConversionFor(unit).Apply(raw));
      }
    });
  }

  Totals CountAll() override {
    return Guarded([&] {
      Totals totals;
      SQLite::Statement query(
          *db_,
          "SELECT (SELECT count(*) FROM receptions), (SELECT count(*) FROM records),"
          " (SELECT count(*) FROM records WHERE t IS NULL), (SELECT count(*) FROM power),"
          " (SELECT count(*) FROM telemetry)");
      query.executeStep();
      totals.receptions = query.getColumn(0).getInt64();
      totals.records = query.getColumn(1).getInt64();
      totals.untimed = query.getColumn(2).getInt64();
      totals.power = query.getColumn(3).getInt64();
      totals.telemetry = query.getColumn(4).getInt64();
      return totals;
    });
  }

  // min(t) is NULL only when no record is timed, and that gives an empty result.
  std::optional<std::pair<std::int64_t, std::int64_t>> TimeSpan() override {
    return Guarded([&]() -> std::optional<std::pair<std::int64_t, std::int64_t>> {
      SQLite::Statement query(*db_, "SELECT min(t), max(t) FROM records WHERE t IS NOT NULL");
      query.executeStep();
      if (query.getColumn(0).isNull()) return std::nullopt;
      return std::pair(query.getColumn(0).getInt64(), query.getColumn(1).getInt64());
    });
  }

 private:
  // Every SQLite exception becomes an archive error. The connection's system errno is read at that
  // moment, before any other call can overwrite it.
  template <typename Work>
  auto Guarded(Work&& work) -> decltype(work()) {
    try {
      return work();
    } catch (const SQLite::Exception& error) {
      throw SqliteArchiveError(path_, error, sqlite3_system_errno(db_->getHandle()));
    }
  }

  // Statements are cached by their exact SQL text and reset before being handed out, so one left
  // half-stepped by an earlier error starts over. A reset keeps old bindings, so callers bind
  // every parameter again.
  SQLite::Statement& Prepared(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
      found = statements_.emplace(sql, std::make_unique<SQLite::Statement>(*db_, sql)).first;
    }
    found->second->reset();
    return *found->second;
  }

  // reset after exec lets the cached statement run again with another id.
  void ExecWithId(const std::string& sql, std::int64_t id) {
    auto& statement = Prepared(sql);
    statement.bind(1, id);
    statement.exec();
    statement.reset();
  }

  void BindRollup(SQLite::Statement& statement, const Rollup& rollup) {
    statement.bind(1, rollup.channel);
    statement.bind(2, rollup.day);
    statement.bind(3, rollup.count);
    statement.bind(4, rollup.min);
    statement.bind(5, rollup.max);
    statement.exec();
    statement.reset();
  }

  // Each set's INSERT text is built once and kept in insertSql_, at index 0 for power and 1 for
  // telemetry. Channel c binds at 4 + c - span.first, so a span of 10 to 12 binds channels 10 to
  // 12 at 4 to 6.
  void InsertDerived(std::int64_t id, const DerivedRecord& derived) {
    const ChannelSpan span = ChannelsOf(derived.set);
    std::string& sql = insertSql_[derived.set == RecordSet::kPower ? 0 : 1];
    if (sql.empty()) {
      sql = "INSERT INTO " + std::string(SetTableName(derived.set)) + " VALUES (?, ?, ?";
      for (int channel = span.first; channel <= span.last; ++channel) sql += ", ?";
      sql += ")";
    }
    auto& insert = Prepared(sql);
    insert.bind(1, id);
    insert.bind(2, derived.unit == FlightUnit::kFu4 ? "FU4" : "FU3");
    if (derived.clock) {
      insert.bind(3, derived.clock->data(), static_cast<int>(kRtcBytes));
    } else {
      insert.bind(3);
    }
    for (int channel = span.first; channel <= span.last; ++channel) {
      insert.bind(4 + channel - span.first,
                  static_cast<std::int64_t>(RawField(derived.fields, ChannelAt(channel))));
    }
    insert.exec();
    insert.reset();
  }

  // condition is appended after the join, so it must begin with a space. value is bound to the
  // first parameter only when it is non-empty.
  std::vector<SourceInfo> ReadSources(const std::string& condition, const std::string& value) {
    std::vector<SourceInfo> sources;
    SQLite::Statement query(*db_,
                            "SELECT s.id, st.name, s.kind, s.path, s.size, s.sha256,"
                            " s.imported_at, s.frames FROM sources s JOIN stations st"
                            " ON st.id = s.station_id" +
                                condition);
    if (!value.empty()) query.bind(1, value);
    while (query.executeStep()) {
      SourceInfo source;
      source.id = query.getColumn(0).getInt64();
      source.station = query.getColumn(1).getString();
      source.kind = query.getColumn(2).getString();
      source.path = query.getColumn(3).getString();
      source.size = OptionalInt(query.getColumn(4));
      source.sha256 = query.getColumn(5).isNull() ? "" : query.getColumn(5).getString();
      source.importedAt = query.getColumn(6).getString();
      source.frames = query.getColumn(7).getInt64();
      sources.push_back(std::move(source));
    }
    return sources;
  }

  std::shared_ptr<void> keepAlive_;  // declared first: it outlives the database
  std::unique_ptr<SQLite::Database> db_;
  std::string path_;
  bool inTransaction_ = false;
  // Owns every statement Prepared has made, keyed by SQL text. The destructor clears it before the
  // connection goes.
  std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
  std::string insertSql_[2];
};

}  // namespace

// keepAlive is stored as the storage's first member, so it is released only after the connection
// has closed.
std::unique_ptr<ArchiveStorage> MakeSqliteStorage(std::unique_ptr<SQLite::Database> db,
                                                  const std::string& path,
                                                  std::shared_ptr<void> keepAlive) {
  return std::make_unique<SqliteStorage>(std::move(db), path, std::move(keepAlive));
}

}  // namespace korvenix
