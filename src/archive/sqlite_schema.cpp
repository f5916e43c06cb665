/*
 * Builds the archive's schema as two migration steps. The first step creates the stations,
 * sources, records, receptions and rollups tables and one table per record set. The second creates
 * a view per set that shows its channels converted. Set tables and views get one column per
 * channel of the set's span, in channel order.
 */
#include "sqlite_schema.h"

#include "archive/archive_schema.h"
#include "archive/archive_types.h"

namespace korvenix {
namespace {

// The storage's INSERT lists no columns, so it relies on this order: record_id, unit, rtc, then
// each channel from first to last. A span of 3 to 5 gives three channel columns after rtc.
std::string SqliteSetTableSql(RecordSet set) {
  std::string sql = "CREATE TABLE " + std::string(SetTableName(set)) +
                    " (\n  record_id INTEGER PRIMARY KEY REFERENCES records(id),\n"
                    "  unit TEXT NOT NULL,\n  rtc BLOB";
  const ChannelSpan span = ChannelsOf(set);
  for (int channel = span.first; channel <= span.last; ++channel) {
    sql += ",\n  " + QuotedName(ChannelColumn(channel)) + " INTEGER NOT NULL";
  }
  return sql + ");\n";
}

// Each channel column is replaced by its converted value under the same name. The time column
// renders t with 'unixepoch', so t is read as seconds since the epoch.
std::string SqliteValuesViewSql(RecordSet set) {
  const std::string table(SetTableName(set));
  std::string sql = "CREATE VIEW " + table +
                    "_values AS SELECT d.record_id, r.t, datetime(r.t, 'unixepoch') AS time, "
                    "d.unit";
  const ChannelSpan span = ChannelsOf(set);
  for (int channel = span.first; channel <= span.last; ++channel) {
    const std::string column = QuotedName(ChannelColumn(channel));
    sql += ",\n  " + ConversionSql(channel, "d." + column, "d.unit") + " AS " + column;
  }
  return sql + "\nFROM " + table + " d JOIN records r ON r.id = d.record_id;\n";
}

}  // namespace

std::vector<std::string> SqliteMigrations() {
  std::string tables = R"sql(
CREATE TABLE stations (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE);
CREATE TABLE sources (
  id INTEGER PRIMARY KEY,
  station_id INTEGER NOT NULL REFERENCES stations(id),
  kind TEXT NOT NULL,
  path TEXT NOT NULL,
  size INTEGER,
  sha256 TEXT UNIQUE,
  imported_at TEXT NOT NULL,
  frames INTEGER NOT NULL DEFAULT 0);
CREATE TABLE records (
  id INTEGER PRIMARY KEY,
  frame_hash INTEGER NOT NULL,
  frame BLOB NOT NULL,
  t INTEGER,
  seq INTEGER NOT NULL,
  last_t INTEGER);
CREATE INDEX records_by_hash ON records(frame_hash);
CREATE INDEX records_by_time ON records(t, seq, frame_hash) WHERE t IS NOT NULL;
CREATE TABLE receptions (
  id INTEGER PRIMARY KEY,
  record_id INTEGER NOT NULL REFERENCES records(id),
  source_id INTEGER NOT NULL REFERENCES sources(id),
  station_id INTEGER NOT NULL REFERENCES stations(id),
  t INTEGER,
  time_text TEXT NOT NULL,
  place INTEGER NOT NULL);
CREATE INDEX receptions_by_record ON receptions(record_id);
CREATE TABLE rollups (
  channel INTEGER NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  min REAL NOT NULL,
  max REAL NOT NULL,
  PRIMARY KEY (channel, day)) WITHOUT ROWID;
)sql";
  tables += SqliteSetTableSql(RecordSet::kPower);
  tables += SqliteSetTableSql(RecordSet::kTelemetry);
  // The views are a step of their own, so an archive at format 1 gains only them when migrated.
  return {tables,
          SqliteValuesViewSql(RecordSet::kPower) + SqliteValuesViewSql(RecordSet::kTelemetry)};
}

}  // namespace korvenix
