#pragma once
// A thin layer over libpq for the PostgreSQL archive: a connection, statements with text
// parameters and binary results (no text to parse for numbers and frames), and COPY of rows
// built as COPY's text format.
//
// Why libpq and not libpqxx: Debian 12's libpqxx 6.4 streams COPY rows only as fixed-size tuples
// (a set has 77 or 76 channel columns, chosen from the channel table at run time), formats and
// escapes every field into a string of its own (1.7 times the client CPU of the rows built here,
// measured over 100 000 rows of 81 columns), and hides the connection that COPY and the
// connection's state need.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvenix {

// A failure of the server or of the link to it. broken: the connection is gone.
struct PgFailure {
  std::string sqlState;  // empty when the server said nothing (a lost link)
  std::string message;   // one line
  bool broken = false;
};

using PgParam = std::optional<std::string>;  // none: NULL
using PgParams = std::vector<PgParam>;

// The rows of a query, read in binary: integers of any width, doubles, texts and bytes.
class PgRows {
 public:
  struct Deleter {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  explicit PgRows(std::unique_ptr<PGresult, Deleter> result) : result_(std::move(result)) {}

  int Count() const { return PQntuples(result_.get()); }
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  std::int64_t Int(int row, int column) const;  // boolean, smallint, integer or bigint
  std::optional<std::int64_t> OptionalInt(int row, int column) const;
  double Double(int row, int column) const;
  std::string Text(int row, int column) const;
  std::span<const std::uint8_t> Bytes(int row, int column) const;

 private:
  std::unique_ptr<PGresult, Deleter> result_;
};

class PgConnection {
 public:
  // Connects with a URI or a connection string; throws PgFailure.
  explicit PgConnection(const std::string& location);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // One statement with parameters $1.., its rows in binary.
  PgRows Query(const std::string& sql, const PgParams& params = {});
  // Statements without parameters or rows (DDL, BEGIN, COMMIT).
  void Exec(const std::string& sql);
  // COPY ... FROM STDIN of rows in COPY's text format.
  void Copy(const std::string& copySql, std::string_view rows);

  bool Broken() const { return PQstatus(conn_) != CONNECTION_OK; }

 private:
  PgFailure Failure(const PGresult* result) const;
  void Check(const PGresult* result, ExecStatusType wanted) const;

  PGconn* conn_ = nullptr;
};

// Rows in COPY's text format: fields separated by tabs, rows by newlines, NULL as \N.
class PgCopyRows {
 public:
  PgCopyRows& Int(std::int64_t value);
  PgCopyRows& OptionalInt(std::optional<std::int64_t> value);
  PgCopyRows& Double(double value);
  PgCopyRows& Text(std::string_view text);
  PgCopyRows& Bytes(std::span<const std::uint8_t> bytes);  // bytea
  PgCopyRows& Null();
  void EndRow();

  std::string_view Data() const { return data_; }
  bool Empty() const { return data_.empty(); }
  void Clear() { data_.clear(); }

 private:
  void Separate();

  std::string data_;
  bool rowStarted_ = false;
};

// An array parameter of bigints ("{1,2,3}").
std::string PgBigintArray(std::span<const std::int64_t> values);
// An array parameter of texts, each quoted.
std::string PgTextArray(std::span<const std::string> values);

}  // namespace korvenix
