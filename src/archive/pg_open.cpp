// Opening a PostgreSQL archive: telling the archive's schema from anything else in the database
// before a byte is written, and creating it (under the writers' lock, so that two stations that
// start at once create it once).

#include <memory>

#include "archive/postgres_archive.h"
#include "pg_errors.h"
#include "pg_schema.h"
#include "pg_storage.h"
#include "archive/server_location.h"

namespace korvenix {
namespace {

struct Found {
  bool schema = false;
  std::optional<int> format;  // none: no archive_format table in the schema
  std::string application;
};

Found Look(PgConnection& db) {
  Found found;
  found.schema =
      db.Query("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = $1)",
               {kPgSchema})
          .Int(0, 0) != 0;
  if (!found.schema) return found;
  const bool table = db.Query("SELECT pg_catalog.to_regclass($1) IS NOT NULL",
                              {std::string(kPgSchema) + ".archive_format"})
                         .Int(0, 0) != 0;
  if (!table) return found;
  const PgRows rows = db.Query("SELECT format, application FROM archive_format");
  found.format = rows.Count() > 0 ? static_cast<int>(rows.Int(0, 0)) : 0;
  if (rows.Count() > 0) found.application = rows.Text(0, 1);
  return found;
}

void Check(const Found& found, const PgArchiveName& archive, bool write) {
  if (found.schema && (!found.format || found.application != kPgApplication)) {
    throw ArchiveError(ArchiveErrorKind::kNotAnArchive,
                       archive.name + ": the schema " + kPgSchema +
                           " of this database holds something else, not an archive of korvenix");
  }
  if (found.format && *found.format > kArchiveFormat) {
    throw ArchiveError(ArchiveErrorKind::kNewerSchema,
                       archive.name + ": written by a newer version of korvenix (archive format " +
                           std::to_string(*found.format) + "; this version knows formats up to " +
                           std::to_string(kArchiveFormat) + ")");
  }
  if (!found.schema && !write) {
    throw ArchiveError(ArchiveErrorKind::kOther,
                       archive.name + ": no such archive (this database has no schema " +
                           kPgSchema + "; an import creates it)");
  }
}

// Creates the archive or brings it up to date, in one transaction.
void Migrate(PgConnection& db, const PgArchiveName& archive, const ArchiveOpenOptions& options) {
  db.Exec("BEGIN");
  AcquireWriterLock(db, archive, options);
  // Another writer may have done it while this one waited.
  const Found found = Look(db);
  Check(found, archive, true);
  const int from = found.format.value_or(0);
  if (!found.schema) db.Exec(std::string("CREATE SCHEMA ") + kPgSchema);
  const std::vector<std::string> steps = PgMigrations();
  for (std::size_t step = static_cast<std::size_t>(from); step < steps.size(); ++step) {
    db.Exec(steps[step]);
  }
  db.Query("DELETE FROM archive_format");
  db.Query("INSERT INTO archive_format(application, format) VALUES ($1, $2)",
           {kPgApplication, std::to_string(steps.size())});
  db.Exec("COMMIT");
}

}  // namespace

std::unique_ptr<ArchiveStorage> OpenPostgresArchive(const std::string& location,
                                                    const ArchiveOpenOptions& options) {
  PgArchiveName archive{WithoutPassword(location), PasswordsIn(location)};
  try {
    auto db = std::make_unique<PgConnection>(location);
    db->Query("SELECT pg_catalog.set_config('search_path', $1, false)", {kPgSchema});
    // The archive reads in batches of a few thousand rows by an index: starting parallel workers
    // for each costs more than it brings (three times the time of a batch of the series, measured).
    db->Query("SELECT pg_catalog.set_config('max_parallel_workers_per_gather', '0', false)");
    if (!options.write) {
      db->Query("SELECT pg_catalog.set_config('default_transaction_read_only', 'on', false)");
    }
    const Found found = Look(*db);
    Check(found, archive, options.write);
    if (options.write && found.format.value_or(0) < kArchiveFormat) {
      Migrate(*db, archive, options);
    }
    return MakePgStorage(std::move(db), std::move(archive), options);
  } catch (const PgFailure& failure) {
    throw PgArchiveError(archive, failure);
  }
}

}  // namespace korvenix
