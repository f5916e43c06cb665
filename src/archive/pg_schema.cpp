#include "pg_schema.h"

#include "archive/archive_schema.h"
#include "archive/archive_types.h"

namespace korvenix {
namespace {

std::string ColumnType(FieldWidth width) {
  switch (PgColumnBytes(width)) {
    case 2:
      return "smallint";
    case 4:
      return "integer";
    default:
      return "bigint";
  }
}

std::string PgSetTableSql(RecordSet set) {
  std::string sql = "CREATE TABLE " + std::string(SetTableName(set)) +
                    " (\n  record_id bigint PRIMARY KEY,\n  unit text NOT NULL,\n  rtc bytea";
  const ChannelSpan span = ChannelsOf(set);
  for (int channel = span.first; channel <= span.last; ++channel) {
    sql += ",\n  " + QuotedName(ChannelColumn(channel)) + " " +
           ColumnType(ChannelAt(channel).width) + " NOT NULL";
  }
  return sql + ");\n";
}

// The instant of a record as dashboards show it.
constexpr char kInstant[] = "to_timestamp(r.t::double precision)";

// The engineering values of the channels: the set's own, or all (qualified names) with the other
// set's NULL.
std::string ValueColumns(RecordSet set, bool qualified) {
  std::string sql;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!qualified && RecordSetOf(channel) != set) continue;
    const std::string name = qualified ? QualifiedChannelColumn(channel) : ChannelColumn(channel);
    const std::string value =
        RecordSetOf(channel) == set
            ? ConversionSql(channel, "d." + QuotedName(ChannelColumn(channel)), "d.unit")
            : "NULL::double precision";
    sql += ",\n  " + value + " AS " + QuotedName(name);
  }
  return sql;
}

std::string PgValuesViewSql(RecordSet set) {
  const std::string table(SetTableName(set));
  return "CREATE VIEW " + table + "_values AS SELECT d.record_id, r.t, " + kInstant +
         " AS time, d.unit" + ValueColumns(set, false) + "\nFROM " + table +
         " d JOIN records r ON r.id = d.record_id;\n";
}

// Both sets in one view, every channel a column of its own: the set's name before the names
// both sets use (power_CMD_CNT, telemetry_CMD_CNT); the other set's columns are NULL.
std::string PgDecodedValuesViewSql() {
  std::string sql = "CREATE VIEW decoded_values AS\n";
  for (const RecordSet set : {RecordSet::kPower, RecordSet::kTelemetry}) {
    const std::string table(SetTableName(set));
    if (set == RecordSet::kTelemetry) sql += "\nUNION ALL\n";
    sql += "SELECT d.record_id, r.t, " + std::string(kInstant) + " AS time, '" + table +
           "'::text AS packet, d.unit" + ValueColumns(set, true) + "\nFROM " + table +
           " d JOIN records r ON r.id = d.record_id";
  }
  return sql + ";\n";
}

}  // namespace

int PgColumnBytes(FieldWidth width) {
  switch (width) {
    case FieldWidth::kU8:
      return 2;
    case FieldWidth::kU16:
      return 4;
    case FieldWidth::kU32:
      break;
  }
  return 8;
}

std::vector<std::string> PgMigrations() {
  std::string tables = R"sql(
CREATE TABLE archive_format (
  application text NOT NULL,
  format integer NOT NULL);
CREATE TABLE stations (
  id bigserial PRIMARY KEY,
  name text NOT NULL UNIQUE);
CREATE TABLE sources (
  id bigserial PRIMARY KEY,
  station_id bigint NOT NULL REFERENCES stations(id),
  kind text NOT NULL,
  path text NOT NULL,
  size bigint,
  sha256 text UNIQUE,
  imported_at text NOT NULL,
  frames bigint NOT NULL DEFAULT 0);
CREATE TABLE records (
  id bigserial PRIMARY KEY,
  frame_hash bigint NOT NULL,
  frame bytea NOT NULL,
  t bigint,
  seq bigint NOT NULL,
  last_t bigint);
CREATE INDEX records_by_hash ON records(frame_hash);
CREATE INDEX records_by_time ON records(t, seq, frame_hash) WHERE t IS NOT NULL;
CREATE TABLE receptions (
  id bigserial PRIMARY KEY,
  record_id bigint NOT NULL,
  source_id bigint NOT NULL,
  station_id bigint NOT NULL,
  t bigint,
  time_text bytea NOT NULL,
  place bigint NOT NULL);
CREATE INDEX receptions_by_record ON receptions(record_id);
CREATE TABLE rollups (
  channel integer NOT NULL,
  day bigint NOT NULL,
  count bigint NOT NULL,
  min double precision NOT NULL,
  max double precision NOT NULL,
  PRIMARY KEY (channel, day));
)sql";
  tables += PgSetTableSql(RecordSet::kPower);
  tables += PgSetTableSql(RecordSet::kTelemetry);
  // No index on the instant: an import pays for every index, and a range of t (which
  // records_by_time serves) is what dashboards ask for (docs/archive.md).
  const std::string views = PgValuesViewSql(RecordSet::kPower) +
                            PgValuesViewSql(RecordSet::kTelemetry) + PgDecodedValuesViewSql();
  return {tables, views};
}

}  // namespace korvenix
