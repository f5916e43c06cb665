#pragma once
// The CSV export: a header of the 153 unit captions, then one row per record number pairing
// power record i with telemetry record i. Every field ends in ";", every line in CR LF, every
// value "0.00" with the given decimal separator. Rows: max(powerCount, telemetryCount); a set's
// fields are left empty in rows beyond its count, so stale records of an earlier load never leak.

#include <ostream>

#include "decoding/record_store.h"

namespace korvenix {

void WriteCsv(std::ostream& out, const RecordSource& records, char decimalSeparator);

}  // namespace korvenix
