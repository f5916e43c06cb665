/*
 * Builds SQL text for channel columns: column names kept unique within and across record sets, and
 * expressions converting raw values into physical ones by flight unit.
 */
#include "archive/archive_schema.h"

#include <cstdio>

#include "archive/archive_types.h"

namespace korvenix {
namespace {

bool NameSharedWithin(int channel, RecordSet set) {
  for (const int other : ChannelsNamed(ChannelAt(channel).name)) {
    if (other != channel && RecordSetOf(other) == set) return true;
  }
  return false;
}

// Enough digits that the database reads back the very same double.
std::string Literal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// a times x, then plus b times x squared when b is non-zero, then plus k when k is non-zero: a =
// 2, b = 0, k = 1 gives ((2 * x) + 1).
std::string FormulaSql(const Conversion& conversion, const std::string& x) {
  std::string sql = "(" + Literal(conversion.a) + " * " + x + ")";
  if (conversion.b != 0)
    sql = "(" + sql + " + (" + Literal(conversion.b) + " * (" + x + " * " + x + ")))";
  if (conversion.k != 0) sql = "(" + sql + " + " + Literal(conversion.k) + ")";
  return sql;
}

bool SameConversion(const Conversion& a, const Conversion& b) {
  return a.a == b.a && a.b == b.b && a.k == b.k;
}

}  // namespace

// A name shared with another channel of the same set gets the channel number appended, such as
// name_12.
std::string ChannelColumn(int channel) {
  std::string name(ChannelAt(channel).name);
  if (NameSharedWithin(channel, RecordSetOf(channel))) name += "_" + std::to_string(channel);
  return name;
}

// When a channel of the other set shares the name, the column is prefixed with this set's table
// name, such as power_name.
std::string QualifiedChannelColumn(int channel) {
  const std::string column = ChannelColumn(channel);
  const RecordSet set = RecordSetOf(channel);
  for (const int other : ChannelsNamed(ChannelAt(channel).name)) {
    if (RecordSetOf(other) != set) return std::string(SetTableName(set)) + "_" + column;
  }
  return column;
}

std::string QuotedName(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// One formula when both units convert alike; otherwise a CASE on the unit where 'FU4' takes the
// FU4 formula and any other value, null included, the FU3 one.
std::string ConversionSql(int channel, std::string_view raw, std::string_view unit) {
  const Channel& facts = ChannelAt(channel);
  const std::string x = "CAST(" + std::string(raw) + " AS DOUBLE PRECISION)";
  if (SameConversion(facts.fu3, facts.fu4)) return FormulaSql(facts.fu3, x);
  return "CASE " + std::string(unit) + " WHEN 'FU4' THEN " + FormulaSql(facts.fu4, x) + " ELSE " +
         FormulaSql(facts.fu3, x) + " END";
}

std::string_view SetTableName(RecordSet set) {
  return set == RecordSet::kPower ? "power" : "telemetry";
}

}  // namespace korvenix
