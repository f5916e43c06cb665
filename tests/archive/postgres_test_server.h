#pragma once
// The PostgreSQL server that the archive's tests run against: named by KORVENIX_TEST_POSTGRES (a
// URI of a database whose user may create databases; scripts/with_postgres.sh starts a throwaway
// cluster and sets it). Each test gets fresh databases of its own, dropped afterwards.

#include <libpq-fe.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace korvenix::testing {

inline constexpr char kNoServerReason[] =
    "no PostgreSQL server: KORVENIX_TEST_POSTGRES names none (scripts/with_postgres.sh COMMAND "
    "runs COMMAND against a throwaway one)";

// The URI with another database: "postgresql://AUTHORITY/DATABASE?QUERY".
inline std::string WithDatabase(const std::string& uri, const std::string& database) {
  const std::size_t authority = uri.find("://") + 3;
  const std::size_t path = uri.find('/', authority);
  const std::size_t query = uri.find('?', authority);
  const std::string head = uri.substr(0, std::min(path, query));
  const std::string tail = query == std::string::npos ? "" : uri.substr(query);
  return head + "/" + database + tail;
}

class PostgresTestServer {
 public:
  static std::optional<std::string> BaseUri() {
    const char* uri = std::getenv("KORVENIX_TEST_POSTGRES");
    if (uri == nullptr || *uri == '\0') return std::nullopt;
    return std::string(uri);
  }

  ~PostgresTestServer() {
    for (const auto& [name, database] : databases_) {
      Admin("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    }
  }

  // The URI of the test's database called name, created empty on first use.
  std::string Database(const std::string& name) {
    return WithDatabase(*BaseUri(), DatabaseName(name));
  }

  // The server's name of the test's database called name.
  std::string DatabaseName(const std::string& name) {
    auto found = databases_.find(name);
    if (found == databases_.end()) {
      static int next = 0;
      std::string database =
          "korvenix_test_" + std::to_string(getpid()) + "_" + std::to_string(++next);
      Admin("CREATE DATABASE " + database);
      found = databases_.emplace(name, database).first;
    }
    return found->second;
  }

  // Runs SQL on the server's own database (or on database), as an administrator would.
  static void Admin(const std::string& sql, const std::string& database = "") {
    const std::string uri = database.empty() ? *BaseUri() : WithDatabase(*BaseUri(), database);
    PGconn* conn = PQconnectdb(uri.c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
  }

  // The first column of the first row of a query on the URI's database, as text.
  static std::string Value(const std::string& uri, const std::string& sql) {
    PGconn* conn = PQconnectdb(uri.c_str());
    std::string value;
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0) {
      value = PQgetvalue(result, 0, 0);
    } else {
      ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
    }
    PQclear(result);
    PQfinish(conn);
    return value;
  }

 private:
  std::map<std::string, std::string> databases_;  // test's name -> database
};

}  // namespace korvenix::testing
