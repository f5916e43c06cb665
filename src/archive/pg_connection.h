#pragma once
// A thin layer over libpq for the PostgreSQL archive: a connection, statements with text
// parameters and binary results (no text to parse for numbers and frames), and COPY of rows.
//
// Why libpq and not libpqxx: Debian 12's libpqxx 6.4 streams COPY rows only as fixed-size tuples
// (a set has 77 or 76 channel columns, chosen from the channel table at run time), formats and
// escapes every field into a string of its own (1.7 times the client CPU of rows built by hand,
// measured over 100 000 rows of 81 columns), has no binary COPY, and hides the connection whose
// state tells a lost server.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pg_api.h"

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
    const PgApi* api;
    void operator()(PGresult* result) const { api->PQclear(result); }
  };
  using Result = std::unique_ptr<PGresult, Deleter>;
  PgRows(std::shared_ptr<const PgApi> api, Result result)
      : api_(std::move(api)), result_(std::move(result)) {}

  int Count() const { return api_->PQntuples(result_.get()); }
  bool IsNull(int row, int column) const {
    return api_->PQgetisnull(result_.get(), row, column) != 0;
  }
  std::int64_t Int(int row, int column) const;  // boolean, smallint, integer or bigint
  std::optional<std::int64_t> OptionalInt(int row, int column) const;
  double Double(int row, int column) const;
  std::string Text(int row, int column) const;
  std::span<const std::uint8_t> Bytes(int row, int column) const;

 private:
  const char* Value(int row, int column) const {
    return api_->PQgetvalue(result_.get(), row, column);
  }
  std::size_t Length(int row, int column) const {
    return static_cast<std::size_t>(api_->PQgetlength(result_.get(), row, column));
  }

  std::shared_ptr<const PgApi> api_;  // before result_, which it frees
  Result result_;
};

// Rows for COPY, in its text format (tab-separated, which the server parses fastest for small
// integers) or its binary format (per field its length and bytes, integers big-endian in the
// width of their column: half the server's time of the text format for the records' frames,
// which text carries as hex).
class PgCopyRows {
 public:
  enum class Format { kText, kBinary };
  explicit PgCopyRows(Format format);

  // No rows again, the memory kept for the next ones.
  void Clear();

  PgCopyRows& Int(std::int64_t value, int bytes = 8);  // bytes: 2, 4 or 8, as the column's type
  PgCopyRows& OptionalInt(std::optional<std::int64_t> value);
  PgCopyRows& Text(std::string_view text);
  PgCopyRows& Bytes(std::span<const std::uint8_t> bytes);  // bytea
  PgCopyRows& Null();
  void EndRow();

  // The whole stream, with a binary stream's trailer.
  std::string_view Finished();
  bool Empty() const { return rows_ == 0; }
  Format DataFormat() const { return format_; }

 private:
  void Field(std::size_t size);
  void Append(std::uint64_t value, int bytes);

  Format format_;
  std::string data_;
  std::size_t rowStart_ = std::string::npos;  // binary: where the field count of the row goes
  std::uint16_t fields_ = 0;
  std::size_t rows_ = 0;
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
  // COPY ... FROM STDIN of the rows, in their format.
  void Copy(const std::string& copySql, PgCopyRows& rows);

  bool Broken() const { return api_->PQstatus(conn_) != CONNECTION_OK; }

 private:
  PgRows::Result Owned(PGresult* result) const { return {result, {api_.get()}}; }
  PgFailure Failure(const PGresult* result) const;
  void Check(const PGresult* result, ExecStatusType wanted) const;

  std::shared_ptr<const PgApi> api_;
  PGconn* conn_ = nullptr;
};

// An array parameter of bigints ("{1,2,3}").
std::string PgBigintArray(std::span<const std::int64_t> values);
// An array parameter of texts, each quoted.
std::string PgTextArray(std::span<const std::string> values);

}  // namespace korvenix
