// What the archive on a PostgreSQL server refuses and how: a server that cannot be reached, a
// wrong password or database, a database that holds other tables, a newer format, a connection
// lost half-way, a writer that waits. Every message names the server without the password, and a
// failed import leaves the archive as it was.

#include <gtest/gtest.h>

#include <cstdlib>

#include "archive/archive_import.h"
#include "archive_test_support.h"

namespace korvenix::testing {
namespace {

class PostgresFaults : public ArchiveTestBase, public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PostgresTestServer::BaseUri()) GTEST_SKIP() << kNoServerReason;
  }
  std::string ArchivePath() const override { return server_.Database(archiveName_); }
  std::string DatabaseName() const { return server_.DatabaseName(archiveName_); }

  // The base URI's parameters (the socket's folder, the port) without its user.
  static std::string ServerParameters() {
    const std::string base = *PostgresTestServer::BaseUri();
    std::string query = base.substr(base.find('?') + 1);
    const std::size_t user = query.find("user=");
    if (user != std::string::npos) {
      const std::size_t end = query.find('&', user);
      query.erase(user, end == std::string::npos ? std::string::npos : end - user + 1);
    }
    while (!query.empty() && query.back() == '&') query.pop_back();
    return query;
  }

  mutable PostgresTestServer server_;
};

ArchiveError ErrorOfOpening(const std::string& location, bool write) {
  try {
    ArchiveOpenOptions options;
    options.write = write;
    OpenArchive(location, options)->CountAll();
  } catch (const ArchiveError& error) {
    return error;
  }
  ADD_FAILURE() << location << " opened";
  return ArchiveError(ArchiveErrorKind::kOther, "");
}

TEST_F(PostgresFaults, WhatCannotBeReachedIsSaidSoAndNoPasswordIsShown) {
  const std::string database = DatabaseName();
  const std::string role = "korvenix_station_" + std::to_string(getpid());
  PostgresTestServer::Admin("CREATE ROLE " + role + " LOGIN PASSWORD 'right-secret-7'");
  const std::string server = ServerParameters();
  const struct {
    const char* name;
    std::string location;
    const char* says;
  } rows[] = {
      {"no server there",
       "postgresql://" + role + ":secret-in-uri-1@/" + database +
           "?host=/nonexistent-korvenix-folder&port=5432",
       "cannot be reached"},
      {"a wrong password in the URI",
       "postgresql://" + role + ":wrong-secret-2@/" + database + "?" + server,
       "password authentication failed"},
      {"a wrong password as a parameter",
       "postgres:///" + database + "?" + server + "&user=" + role + "&password=wrong%2Dsecret%2D3",
       "password authentication failed"},
      {"no such database", "postgresql:///korvenix_no_such_database?" + server + "&user=postgres",
       "does not exist"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool write : {false, true}) {
      const ArchiveError error = ErrorOfOpening(row.location, write);
      const std::string message = error.what();
      EXPECT_EQ(error.Kind(), ArchiveErrorKind::kUnreachable) << message;
      EXPECT_NE(message.find(row.says), std::string::npos) << message;
      EXPECT_NE(message.find(ArchiveLocationName(row.location)), std::string::npos) << message;
      EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
  }
  // The right password in the URI opens the archive; its name still shows none.
  PostgresTestServer::Admin("GRANT CREATE ON DATABASE " + database + " TO " + role);
  const std::string right = "postgresql://" + role + ":right-secret-7@/" + database + "?" + server;
  ArchiveOpenOptions options;
  options.write = true;
  EXPECT_EQ(OpenArchive(right, options)->Name().find("secret"), std::string::npos);
  PostgresTestServer::Admin("DROP DATABASE " + database + " WITH (FORCE)");
  PostgresTestServer::Admin("DROP ROLE " + role);
}

TEST(ArchiveLocationNames, APasswordIsNeverShown) {
  const struct {
    const char* location;
    const char* shown;
  } rows[] = {
      {"postgresql://ops:pa%40ss@db.example.org:5433/archive",
       "postgresql://ops@db.example.org:5433/archive"},
      {"postgres://ops@host/archive?password=x&sslmode=require",
       "postgres://ops@host/archive?sslmode=require"},
      {"postgresql:///archive?host=/run/postgresql&port=5432",
       "postgresql:///archive?host=/run/postgresql&port=5432"},
      {"postgresql:///?service=station", "postgresql:///?service=station"},
      {"postgresql://:only@/archive", "postgresql://@/archive"},
      {"station.sqlite", "station.sqlite"},
  };
  for (const auto& row : rows) EXPECT_EQ(ArchiveLocationName(row.location), row.shown);
}

TEST_F(PostgresFaults, TheDatabasesOtherTablesStayAsTheyWere) {
  PostgresTestServer::Admin(
      "CREATE TABLE records(id integer); INSERT INTO records VALUES (7);"
      "CREATE TABLE power(note text); INSERT INTO power VALUES ('keep')",
      DatabaseName());
  const auto pass = PassCopies(6, 2, 31);
  Import(pass, "local");
  EXPECT_EQ(Read(), DecodedLog(pass));
  EXPECT_EQ(
      PostgresTestServer::Value(ArchivePath(), "SELECT string_agg(id::text, ',') FROM records"),
      "7");
  EXPECT_EQ(PostgresTestServer::Value(ArchivePath(), "SELECT string_agg(note, ',') FROM power"),
            "keep");
}

TEST_F(PostgresFaults, ASchemaOfTheArchivesNameThatHoldsSomethingElseIsRefusedAndKept) {
  PostgresTestServer::Admin("CREATE SCHEMA korvenix; CREATE TABLE korvenix.records(x integer)",
                            DatabaseName());
  for (const bool write : {false, true}) {
    const ArchiveError error = ErrorOfOpening(ArchivePath(), write);
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kNotAnArchive) << error.what();
  }
  EXPECT_EQ(PostgresTestServer::Value(
                ArchivePath(), "SELECT count(*) FROM pg_tables WHERE schemaname = 'korvenix'"),
            "1");
}

TEST_F(PostgresFaults, ANewerFormatIsRefusedWithItsNumber) {
  Import(PassCopies(3, 1, 32), "local");
  PostgresTestServer::Admin("UPDATE korvenix.archive_format SET format = 99", DatabaseName());
  for (const bool write : {false, true}) {
    const ArchiveError error = ErrorOfOpening(ArchivePath(), write);
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kNewerSchema);
    EXPECT_NE(std::string(error.what()).find("archive format 99"), std::string::npos);
  }
}

TEST_F(PostgresFaults, AConnectionLostHalfWayLeavesTheArchiveAsItWas) {
  Import(PassCopies(30, 10, 33), "local");
  const Outputs before = Read();
  auto storage = Open();
  storage->BeginWrite();
  ArchiveImport import(*storage);
  SourceInfo source;
  source.station = "east";
  source.kind = "server log";
  source.path = "east.log";
  source.importedAt = "2026-12-13 12:00:00";
  import.BeginSource(source);
  const auto big = PassCopies(3000, 1500, 34, 86400);  // more than a chunk: some is written
  for (std::size_t i = 0; i < big.size(); ++i) {
    const std::string time = TimeText(big[i].t);
    import.Add(ReceivedCopy{big[i].frame, time, static_cast<std::int64_t>(i)});
  }
  PostgresTestServer::Admin(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
      " WHERE datname = '" +
      DatabaseName() + "' AND pid <> pg_backend_pid()");
  try {
    import.Finish();
    storage->Commit();
    ADD_FAILURE() << "the import went on without its connection";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kUnreachable) << error.what();
    EXPECT_NE(std::string(error.what()).find(ArchiveLocationName(ArchivePath())),
              std::string::npos);
  }
  storage.reset();
  EXPECT_EQ(Read(), before);
}

TEST_F(PostgresFaults, ASecondWriterWaitsGivesUpAfterItsWaitOrWhenStopped) {
  const auto pass = PassCopies(3, 1, 35);
  Import(pass, "local");
  auto holder = Open();
  holder->BeginWrite();
  ArchiveOpenOptions options;
  options.write = true;
  options.wait = std::chrono::milliseconds(100);
  std::string told;
  options.onWait = [&told](const std::string& what) { told = what; };
  try {
    OpenArchive(ArchivePath(), options)->BeginWrite();
    ADD_FAILURE() << "the second writer did not wait";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kBusy) << error.what();
  }
  EXPECT_NE(told.find("waiting"), std::string::npos);
  options.wait = std::chrono::hours(1);
  int asked = 0;
  options.stopRequested = [&asked] { return ++asked > 3; };
  try {
    OpenArchive(ArchivePath(), options)->BeginWrite();
    ADD_FAILURE() << "the stop request did not end the wait";
  } catch (const ArchiveError& error) {
    EXPECT_EQ(error.Kind(), ArchiveErrorKind::kInterrupted) << error.what();
  }
  // Readers never wait for the writer.
  EXPECT_EQ(Read(), DecodedLog(pass));
  holder->Rollback();
}

// Dashboards read the decoded values by time with plain SQL: one column per channel, the names
// both packet types use qualified, the values those of the decoder.
TEST_F(PostgresFaults, TheDashboardViewHoldsEveryChannelByTime) {
  const auto pass = PassCopies(6, 2, 36);
  Import(pass, "local");
  const std::string uri = ArchivePath();
  EXPECT_EQ(
      PostgresTestServer::Value(uri,
                                "SELECT count(*) || ' ' || count(DISTINCT column_name) FROM"
                                " information_schema.columns WHERE table_schema = 'korvenix' AND"
                                " table_name = 'decoded_values'"),
      "158 158");
  EXPECT_EQ(PostgresTestServer::Value(
                uri,
                "SELECT count(\"power_CMD_CNT\") || ' ' || count(\"telemetry_CMD_CNT\")"
                " FROM korvenix.decoded_values"),
            "6 2");
  auto storage = Open(false);
  ArchiveRecords records(*storage, {});
  const auto reader = records.Read(RecordSet::kPower, 1);  // the record lives in its reader
  const Record first = *reader->Next();
  const std::string vbatt = PostgresTestServer::Value(
      uri, "SELECT \"VBATT_V\" FROM korvenix.decoded_values WHERE time >= timestamptz '" +
               TimeText(pass.front().t) + "+00' AND \"VBATT_V\" IS NOT NULL ORDER BY time LIMIT 1");
  EXPECT_EQ(std::strtod(vbatt.c_str(), nullptr), first.Value(27));
}

}  // namespace
}  // namespace korvenix::testing
