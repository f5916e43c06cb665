// Opening a SQLite archive: telling an archive from any other file before a byte is written,
// creating a new one, and bringing an older one up to date.

#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "archive/sqlite_archive.h"
#include "sqlite_errors.h"
#include "sqlite_schema.h"
#include "sqlite_storage.h"

namespace korvenix {
namespace {

namespace fs = std::filesystem;

// Pages of 16 KiB: an import writes a quarter as many pages (each one twice, to the log and
// back), and the wide rows of the decoded records fill them with less waste.
constexpr int kNewArchivePageSize = 16384;

ArchiveError NotAnArchive(const std::string& path, const std::string& why) {
  return ArchiveError(ArchiveErrorKind::kNotAnArchive, path + ": " + why);
}

// Whether the file at path may be opened as an archive: a regular SQLite file. False: nothing is
// there (a new archive may be created).
bool CheckExistingFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return false;
  if (fs::is_directory(status)) throw NotAnArchive(path, "a folder, not an archive");
  if (!fs::is_regular_file(status)) throw NotAnArchive(path, "not a regular file, not an archive");
  if (fs::file_size(path, error) == 0) throw NotAnArchive(path, "an empty file, not an archive");
  std::array<char, kSqliteFileHeader.size()> header{};
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw ArchiveError(ArchiveErrorKind::kReadOnly, path + ": cannot be read (permission denied)");
  }
  file.read(header.data(), static_cast<std::streamsize>(header.size()));
  if (file.gcount() != static_cast<std::streamsize>(header.size()) ||
      std::string_view(header.data(), header.size()) != kSqliteFileHeader) {
    throw NotAnArchive(path, "not an archive");
  }
  return true;
}

// What a writer does while another one holds the archive.
struct WaitState {
  ArchiveOpenOptions options;
  bool told = false;
  std::chrono::steady_clock::time_point start;
};

int OnBusy(void* context, int attempt) {
  auto& wait = *static_cast<WaitState*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) {
    wait.start = now;
    if (!wait.told && wait.options.onWait) {
      wait.options.onWait("another writer holds the archive; waiting for it");
    }
    wait.told = true;
  }
  if (wait.options.stopRequested && wait.options.stopRequested()) return 0;
  if (now - wait.start >= wait.options.wait) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 1;
}

int OnProgress(void* context) {
  const auto& wait = *static_cast<WaitState*>(context);
  return wait.options.stopRequested && wait.options.stopRequested() ? 1 : 0;
}

int PragmaInt(SQLite::Database& db, const char* pragma) {
  SQLite::Statement query(db, std::string("PRAGMA ") + pragma);
  query.executeStep();
  return query.getColumn(0).getInt();
}

// Runs the schema steps from format `from` on, in one transaction.
void Migrate(SQLite::Database& db, int from) {
  const std::vector<std::string> steps = SqliteMigrations();
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  // Another writer may have migrated it while this one waited.
  from = PragmaInt(db, "user_version");
  for (std::size_t step = static_cast<std::size_t>(from); step < steps.size(); ++step) {
    db.exec(steps[step]);
  }
  db.exec("PRAGMA application_id = " + std::to_string(kArchiveApplicationId));
  db.exec("PRAGMA user_version = " + std::to_string(steps.size()));
  transaction.commit();
}

// The archive's format; refuses what is no archive of this program or one of a newer format.
int CheckFormat(SQLite::Database& db, const std::string& path, bool created) {
  const int application = PragmaInt(db, "application_id");
  const int format = PragmaInt(db, "user_version");
  if (!created && application != kArchiveApplicationId) {
    throw NotAnArchive(path, "an SQLite database, but not an archive of korvenix");
  }
  if (format > kArchiveFormat) {
    throw ArchiveError(ArchiveErrorKind::kNewerSchema,
                       path + ": written by a newer version of korvenix (archive format " +
                           std::to_string(format) + "; this version knows formats up to " +
                           std::to_string(kArchiveFormat) + ")");
  }
  return format;
}

std::unique_ptr<SQLite::Database> OpenDatabase(const std::string& path, bool exists, bool write) {
  const int flags = !write   ? SQLite::OPEN_READONLY
                    : exists ? SQLite::OPEN_READWRITE
                             : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE;
  // One connection per thread: SQLite's own locking between threads is not needed.
  auto db = std::make_unique<SQLite::Database>(path, flags | SQLite::OPEN_NOMUTEX);
  if (write && sqlite3_db_readonly(db->getHandle(), "main") == 1) {
    throw ArchiveError(ArchiveErrorKind::kReadOnly,
                       path + ": the archive cannot be written (read-only file or medium)");
  }
  return db;
}

}  // namespace

std::unique_ptr<ArchiveStorage> OpenSqliteArchive(const std::string& path,
                                                  const ArchiveOpenOptions& options) {
  const bool exists = CheckExistingFile(path);
  if (!exists && !options.write) {
    throw ArchiveError(ArchiveErrorKind::kOther, path + ": no such archive");
  }
  auto wait = std::make_shared<WaitState>();
  wait->options = options;
  try {
    std::unique_ptr<SQLite::Database> db = OpenDatabase(path, exists, options.write);
    sqlite3_busy_handler(db->getHandle(), OnBusy, wait.get());
    sqlite3_progress_handler(db->getHandle(), 10000, OnProgress, wait.get());
    // A damaged page whose cells reach past its end is refused when it is read, instead of read
    // on into the memory after it (values and errors that differ from one read to the next).
    db->exec("PRAGMA cell_size_check = ON");
    // Nothing is written before the file is known to be an archive.
    const int format = CheckFormat(*db, path, !exists);
    if (options.write) {
      // Before the first page is written: the size of every page of a new archive.
      if (!exists) db->exec("PRAGMA page_size = " + std::to_string(kNewArchivePageSize));
      db->exec("PRAGMA journal_mode = WAL");
      db->exec("PRAGMA synchronous = NORMAL");
      // An import changes pages all over the indexes: a cache that holds them saves writing
      // them to the log and reading them back before the commit.
      db->exec("PRAGMA cache_size = -32768");
      // An older format is read as it is (the tables the program reads are the same), and
      // brought up to date when written.
      if (format < kArchiveFormat) Migrate(*db, format);
    }
    return MakeSqliteStorage(std::move(db), path, std::move(wait));
  } catch (const SQLite::Exception& error) {
    throw SqliteArchiveError(path, error);
  }
}

}  // namespace korvenix
