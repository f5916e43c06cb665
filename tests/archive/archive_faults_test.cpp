// What the archive refuses and how: every fault names the archive, leaves what is no archive
// untouched, and a failed import leaves the archive as it was.

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>

#include "archive/archive_tables.h"
#include "export/csv_builder.h"

#include "archive_test_support.h"

namespace korvenix::testing {
namespace {

using ArchiveFaults = SqliteArchiveFixture;

// Runs an SQL statement on the file with SQLite itself, as another program would.
void Sql(const std::string& path, const std::string& sql) {
  // sqlite3_open creates the file when it is absent, which is how other.db comes to exist below.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error != nullptr ? error : "");
  // sqlite3_free accepts the null pointer that a successful exec leaves in error.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Returns the kind of the ArchiveError thrown while opening path or counting its contents. An open
// that throws nothing fails the test and yields kOther. When message is given, it receives the
// error's text so callers can check that the path is named.
ArchiveErrorKind KindOfOpening(const std::string& path, bool write,
                               std::string* message = nullptr) {
  try {
    ArchiveOpenOptions options;
    options.write = write;
    auto storage = OpenSqliteArchive(path, options);
    // Counting reads the archive's tables, so faults that the open alone does not reach still
    // throw here.
    storage->CountAll();
  } catch (const ArchiveError& error) {
    if (message != nullptr) *message = error.what();
    return error.Kind();
  }
  ADD_FAILURE() << path << " opened";
  return ArchiveErrorKind::kOther;
}

TEST_F(ArchiveFaults, WhatIsNoArchiveIsRefusedAndLeftAsItWas) {
  std::string random(4096, '\0');
  // 4096 bytes from a fixed formula, the same on every run, standing for a file of no known
  // format.
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(i * 7919 % 251);
  const struct {
    const char* name;
    std::string contents;
  } files[] = {
      {"random.bin", random},
      {"table.csv", "a;b;c\r\n1;2;3\r\n"},
      {"empty.sqlite", ""},
      {"header-only.sqlite", std::string(kSqliteFileHeader)},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = folder_.File(file.name);
    WriteWholeFile(path, file.contents);
    // Each file is opened both for reading and for writing, and its bytes are compared only after
    // both, so neither mode may change it.
    for (const bool write : {false, true}) {
      std::string message;
      const ArchiveErrorKind kind = KindOfOpening(path, write, &message);
      // Either kind is accepted for these files; the test does not pin which one each gets.
      EXPECT_TRUE(kind == ArchiveErrorKind::kNotAnArchive || kind == ArchiveErrorKind::kCorrupt);
      EXPECT_NE(message.find(path), std::string::npos) << message;
    }
    // Besides the unchanged bytes, no -wal file may appear beside the refused file.
    EXPECT_TRUE(ReadWholeFile(path) == file.contents) << "changed";
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  }
  // A folder's path is refused as no archive, even by a writing open.
  EXPECT_EQ(KindOfOpening(folder_.path().string(), true), ArchiveErrorKind::kNotAnArchive);
  // Another program's SQLite database is no archive either, and stays as it was.
  const std::string other = folder_.File("other.db");
  // A database with a table of its own must be refused even for writing, and keep every byte.
  Sql(other, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('keep');");
  const std::string before = ReadWholeFile(other);
  EXPECT_EQ(KindOfOpening(other, true), ArchiveErrorKind::kNotAnArchive);
  EXPECT_TRUE(ReadWholeFile(other) == before) << "changed";
}

TEST_F(ArchiveFaults, ANewerFormatIsRefusedWithItsNumber) {
  Import(PassCopies(3, 1, 1), "local");
  // user_version is set above the formats the archive knows. Both modes must refuse it with
  // kNewerSchema and name the number 99.
  Sql(ArchivePath(), "PRAGMA user_version = 99");
  for (const bool write : {false, true}) {
    std::string message;
    EXPECT_EQ(KindOfOpening(ArchivePath(), write, &message), ArchiveErrorKind::kNewerSchema);
    EXPECT_NE(message.find("archive format 99"), std::string::npos) << message;
  }
}

// An archive of the first format (before the views of engineering values) is read as it is, and
// brought up to date by the first import.
TEST_F(ArchiveFaults, AnOlderFormatIsReadAsItIsAndMigratedWhenWritten) {
  const auto pass = PassCopies(6, 2, 3);
  Import(pass, "local");
  // Dropping both views and setting user_version back to 1 makes the archive look like one of the
  // first format.
  Sql(ArchivePath(), "DROP VIEW power_values; DROP VIEW telemetry_values; PRAGMA user_version = 1");
  // The first read sees the older archive as it is, with the same outputs as the decoded log.
  EXPECT_EQ(Read(), DecodedLog(pass));
  // Writing into the archive is what brings it up to date, recreating the views.
  Import(PassCopies(3, 1, 4, 3600), "local");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(ArchivePath().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM power_values", -1, &query, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  // 9 rows: the 6 power copies of the first pass and the 3 of the second, all visible through the
  // recreated view.
  EXPECT_EQ(sqlite3_column_int(query, 0), 9);
  sqlite3_finalize(query);
  sqlite3_close(db);
}

TEST_F(ArchiveFaults, ASecondWriterWaitsAndGivesUpAfterItsWait) {
  Import(PassCopies(3, 1, 1), "local");
  // holder keeps a write transaction open through the test, so the waiter's BeginWrite finds the
  // archive held.
  auto holder = Open();
  holder->BeginWrite();
  ArchiveOpenOptions options;
  options.write = true;
  // A 100 ms wait keeps the test short; onWait stores the message given while waiting.
  options.wait = std::chrono::milliseconds(100);
  std::string told;
  options.onWait = [&told](const std::string& what) { told = what; };
  auto waiter = OpenSqliteArchive(ArchivePath(), options);
  try {
    waiter->BeginWrite();
    ADD_FAILURE() << "the second writer did not wait";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kBusy);
  }
  // The waiter must have said it was waiting before giving up with kBusy.
  EXPECT_NE(told.find("waiting"), std::string::npos);
  // Readers never wait for the writer.
  EXPECT_EQ(Read().records, DecodedLog(PassCopies(3, 1, 1)).records);
  // Rolling back releases the archive that holder kept for itself.
  holder->Rollback();
}

TEST_F(ArchiveFaults, AStopRequestEndsTheWait) {
  Import(PassCopies(3, 1, 1), "local");
  auto holder = Open();
  holder->BeginWrite();
  ArchiveOpenOptions options;
  options.write = true;
  int asked = 0;
  // stopRequested says stop from its fourth call on, so BeginWrite must give up with an
  // ArchiveError once it has asked that many times.
  options.stopRequested = [&asked] { return ++asked > 3; };
  auto waiter = OpenSqliteArchive(ArchivePath(), options);
  EXPECT_THROW(waiter->BeginWrite(), ArchiveError);
  holder->Rollback();
}

// A file size limit stands in for a disk that fills during the import.
TEST_F(ArchiveFaults, AFullDiskLeavesTheArchiveAsItWas) {
  Import(PassCopies(30, 10, 1), "local");
  // A TRUNCATE checkpoint moves the log into the main file and empties the -wal, so the size taken
  // below is the archive's whole size.
  Sql(ArchivePath(), "PRAGMA wal_checkpoint(TRUNCATE)");
  const Outputs before = Read();
  // The big log is written before the limit is set, because RLIMIT_FSIZE bounds every file this
  // process writes, this one included.
  WriteWholeFile(folder_.File("big.log"), LogOf(PassCopies(3000, 1000, 2, 86400)));
  // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, whose default action ends the process. Ignoring it
  // turns the oversize write into an error the archive can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limited = old;
  // The archive may grow by only 64 KiB beyond its present size.
  limited.rlim_cur = std::filesystem::file_size(ArchivePath()) + 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  try {
    ImportFiles({folder_.File("big.log")}, "local", true);
    ADD_FAILURE() << "the import fitted";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kFull) << error.what();
    EXPECT_NE(std::string(error.what()).find(ArchivePath()), std::string::npos);
  }
  // The limit and the signal handler are put back before reading, so that later files in the test
  // are written with the old limit.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  // The failed import is rolled back whole: the archive reads exactly as before it.
  EXPECT_EQ(Read(), before);
}

TEST_F(ArchiveFaults, ATruncatedOrDamagedArchiveIsSaidSoAndNeverCrashes) {
  Import(PassCopies(300, 100, 1), "local");
  // The checkpoint puts every page in the main file, so the copies below carry the whole archive.
  Sql(ArchivePath(), "PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string whole = ReadWholeFile(ArchivePath());
  const struct {
    const char* name;
    std::string contents;
  } damaged[] = {
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"overwritten",
       whole.substr(0, 4096) + std::string(8192, '\x5A') + whole.substr(4096 + 8192)},
      {"first page only", whole.substr(0, 4096)},
  };
  // Three damaged copies: the first half, the file with bytes 4096 to 12287 overwritten with one
  // repeated byte, and its first 4096 bytes alone.
  for (const auto& row : damaged) {
    SCOPED_TRACE(row.name);
    const std::string path = folder_.File(std::string(row.name) + ".sqlite");
    WriteWholeFile(path, row.contents);
    // Reading every table may succeed or throw. Only a throw is checked, and it must name the
    // damaged file's path; a crash would end the test.
    try {
      ArchiveOpenOptions options;
      auto storage = OpenSqliteArchive(path, options);
      ArchiveOutputs(*storage);
      ArchiveRecords records(*storage, {});
      std::ostringstream passes;
      WritePassTable(passes, *storage, {});
    } catch (const ArchiveError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

// The first cell of a table's first page pointed at the page's last bytes, so that the cell
// reaches past the page's end (another program's stray write).
void PointACellPastItsPage(const std::string& path, const char* table) {
  // The checkpoint makes the main file current, so the bytes patched below are the ones SQLite
  // reads.
  Sql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  // One row gives the table's root page number and the database's page size.
  const std::string sql =
      std::string("SELECT rootpage, (SELECT page_size FROM pragma_page_size) ") +
      "FROM sqlite_master WHERE name = '" + table + "'";
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  const auto page = static_cast<std::size_t>(sqlite3_column_int(query, 0));
  const auto pageSize = static_cast<std::size_t>(sqlite3_column_int(query, 1));
  sqlite3_finalize(query);
  sqlite3_close(db);
  std::string file = ReadWholeFile(path);
  // Pages are numbered from 1; with 4096-byte pages, root page 3 starts at byte 8192.
  const std::size_t start = (page - 1) * pageSize;
  const std::size_t header = file[start] == '\x0D' ? 8 : 12;  // a leaf's header, an inner page's
  const std::size_t cell = pageSize - 3;
  // The cell pointer right after the header is written big-endian. With 4096-byte pages, cell is
  // 4093 = 0x0FFD, so the bytes are 0x0F then 0xFD.
  file[start + header] = static_cast<char>(cell >> 8);
  file[start + header + 1] = static_cast<char>(cell & 0xFF);
  WriteWholeFile(path, file);
}

// Rows that point nowhere or lack a value, and pages whose cells reach past their end (another
// program changed the file) are damage too: said so, never a crash or a made-up value.
TEST_F(ArchiveFaults, RowsThatPointNowhereOrLackAValueAreDamage) {
  // Writing every record out as CSV reads each decoded record's values, so a damaged power row is
  // met.
  const auto csv = [](ArchiveStorage& storage) {
    std::ostringstream out;
    WriteCsv(out, ArchiveRecords(storage, {}), '.');
  };
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
    std::function<void(ArchiveStorage&)> read;
  } cases[] = {
      {"a copy of a station the archive does not list",
       [](const std::string& path) { Sql(path, "DELETE FROM stations"); },
       [](ArchiveStorage& storage) {
         std::ostringstream passes;
         WritePassTable(passes, storage, {});
       }},
      {"a decoded record without its unit",
       [](const std::string& path) {
         // writable_schema lets the stored schema of power lose its NOT NULL on unit, so the next
         // statement can store a NULL there.
         Sql(path,
             "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
             "'unit TEXT NOT NULL', 'unit TEXT') WHERE name = 'power'");
         // Only the record with the lowest record_id loses its unit.
         Sql(path,
             "UPDATE power SET unit = NULL WHERE record_id = (SELECT min(record_id) FROM power)");
       },
       csv},
      {"a cell past its page",
       [](const std::string& path) { PointACellPastItsPage(path, "power"); }, csv},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new archive, so one case's damage cannot reach the next.
    std::filesystem::remove(ArchivePath());
    Import(PassCopies(20, 5, 1), "lost");
    c.damage(ArchivePath());
    ArchiveOpenOptions options;
    auto storage = OpenSqliteArchive(ArchivePath(), options);
    try {
      c.read(*storage);
      ADD_FAILURE() << "read";
    } catch (const ArchiveError& error) {
      EXPECT_EQ(error.Kind(), ArchiveErrorKind::kCorrupt);
      // The message must begin with the archive's path followed by the words that mark damage.
      EXPECT_NE(std::string(error.what()).find(ArchivePath() + ": the archive is damaged ("),
                std::string::npos)
          << error.what();
    }
  }
}

// Run as an unprivileged user (see unprivileged_archive.sh): permission bits stop only them.
TEST_F(ArchiveFaults, AReadOnlyArchiveIsReadButNotWritten) {
  // Permission bits do not stop root, so under root there is nothing to check.
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  const auto pass = PassCopies(6, 2, 5);
  Import(pass, "local");
  // The checkpoint puts all data in the main file before its write bits are taken away.
  Sql(ArchivePath(), "PRAGMA wal_checkpoint(TRUNCATE)");
  // With mode 0444 the archive must still read, while a writing open fails with kReadOnly and
  // names the file.
  ASSERT_EQ(chmod(ArchivePath().c_str(), 0444), 0);
  EXPECT_EQ(Read(), DecodedLog(pass));
  std::string message;
  EXPECT_EQ(KindOfOpening(ArchivePath(), true, &message), ArchiveErrorKind::kReadOnly);
  EXPECT_NE(message.find(ArchivePath()), std::string::npos);
  // In a folder that cannot be written either, as on a read-only medium.
  ASSERT_EQ(chmod(folder_.path().c_str(), 0555), 0);
  EXPECT_EQ(Read(), DecodedLog(pass));
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
}

}  // namespace
}  // namespace korvenix::testing
