/*
 * Wraps one libpq connection. Query asks for binary results, which PgRows decodes from
 * PostgreSQL's big-endian wire form. PgCopyRows builds a whole COPY payload in memory, in text or
 * binary format; each row is a run of field calls closed by EndRow, and Copy finishes and sends it
 * in one piece. Every failure becomes a PgFailure carrying the SQL state, a one-line message and
 * whether the connection broke.
 */
#include "pg_connection.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace korvenix {
namespace {

// libpq's messages end with a newline and continue on lines indented with a tab.
std::string OneLine(const char* text) {
  // Tabs and newlines become spaces, trailing spaces are dropped, then runs of spaces collapse:
  // "a\n\tb\n" gives "a b".
  std::string line = text != nullptr ? text : "";
  for (char& c : line) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::string squeezed;
  for (const char c : line) {
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  }
  return squeezed;
}

// Reads size bytes most significant first, as the binary wire format sends them: 01 02 gives 258.
std::uint64_t BigEndian(const char* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

}  // namespace

// The value's length picks the width, and the matching signed type sign-extends it: a 2-byte FF FE
// reads as -2. Lengths other than 1, 2 and 4 are read as 8 bytes.
std::int64_t PgRows::Int(int row, int column) const {
  const char* bytes = Value(row, column);
  switch (Length(row, column)) {
    case 1:
      return static_cast<std::int8_t>(bytes[0]);
    case 2:
      return static_cast<std::int16_t>(BigEndian(bytes, 2));
    case 4:
      return static_cast<std::int32_t>(BigEndian(bytes, 4));
    default:
      return static_cast<std::int64_t>(BigEndian(bytes, 8));
  }
}

std::optional<std::int64_t> PgRows::OptionalInt(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return Int(row, column);
}

// Reinterprets the 8 big-endian bytes as a double.
double PgRows::Double(int row, int column) const {
  return std::bit_cast<double>(BigEndian(Value(row, column), 8));
}

std::string PgRows::Text(int row, int column) const {
  return std::string(Value(row, column), Length(row, column));
}

std::span<const std::uint8_t> PgRows::Bytes(int row, int column) const {
  return {reinterpret_cast<const std::uint8_t*>(Value(row, column)), Length(row, column)};
}

PgConnection::PgConnection(const std::string& location) : api_(LoadPgApi()) {
  // Defaults first: what the location names overrides them. A server that vanishes (no answer,
  // not even a refusal) is given up after about 20 s instead of the system's minutes.
  const char* keywords[] = {"connect_timeout",
                            "keepalives_idle",
                            "keepalives_interval",
                            "keepalives_count",
                            "tcp_user_timeout",
                            "fallback_application_name",
                            "dbname",
                            nullptr};
  // The trailing 1 is expand_dbname: libpq parses the dbname value as a URI or connection string
  // and applies its settings.
  const char* values[] = {"10", "10", "5", "2", "20000", "korvenix", location.c_str(), nullptr};
  conn_ = api_->PQconnectdbParams(keywords, values, 1);
  if (conn_ == nullptr) throw PgFailure{"", "out of memory", true};
  // The connection is closed here because a throwing constructor never reaches the destructor. The
  // message is copied first, since PQfinish frees the connection that owns it.
  if (api_->PQstatus(conn_) != CONNECTION_OK) {
    PgFailure failure{"", OneLine(api_->PQerrorMessage(conn_)), true};
    api_->PQfinish(conn_);
    conn_ = nullptr;
    throw failure;
  }
  // Notices (a NOTICE of the server) are no business of the user's terminal.
  api_->PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
  if (conn_ != nullptr) api_->PQfinish(conn_);
}

// Takes the SQLSTATE and primary message from the result when present. Otherwise the state stays
// empty and the connection's last error message is used.
PgFailure PgConnection::Failure(const PGresult* result) const {
  PgFailure failure;
  const char* state =
      result != nullptr ? api_->PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  if (state != nullptr) failure.sqlState = state;
  const char* primary =
      result != nullptr ? api_->PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  failure.message = OneLine(primary != nullptr ? primary : api_->PQerrorMessage(conn_));
  failure.broken = Broken();
  return failure;
}

void PgConnection::Check(const PGresult* result, ExecStatusType wanted) const {
  if (result == nullptr || api_->PQresultStatus(result) != wanted) throw Failure(result);
}

// A null parameter becomes a null pointer, which libpq sends as SQL NULL. Parameters go as text,
// while the final 1 asks for binary results, which PgRows' readers expect.
PgRows PgConnection::Query(const std::string& sql, const PgParams& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const PgParam& param : params) values.push_back(param ? param->c_str() : nullptr);
  PgRows::Result result =
      Owned(api_->PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 1));
  const ExecStatusType status = result ? api_->PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throw Failure(result.get());
  return PgRows(api_, std::move(result));
}

void PgConnection::Exec(const std::string& sql) {
  const PgRows::Result result = Owned(api_->PQexec(conn_, sql.c_str()));
  Check(result.get(), PGRES_COMMAND_OK);
}

// Binary data is announced by appending (FORMAT binary) to copySql, so copySql must end where a
// COPY options list may follow.
void PgConnection::Copy(const std::string& copySql, PgCopyRows& rows) {
  const std::string_view data = rows.Finished();
  const std::string sql =
      copySql + (rows.DataFormat() == PgCopyRows::Format::kBinary ? " (FORMAT binary)" : "");
  const PgRows::Result start = Owned(api_->PQexec(conn_, sql.c_str()));
  Check(start.get(), PGRES_COPY_IN);
  // Whatever fails is told by the result after the end.
  if (api_->PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) == 1) {
    api_->PQputCopyEnd(conn_, nullptr);
  }
  // The first result after the end decides the outcome. Any further results are drained so the
  // connection is ready for the next statement.
  const PgRows::Result end = Owned(api_->PQgetResult(conn_));
  while (PGresult* more = api_->PQgetResult(conn_)) api_->PQclear(more);
  Check(end.get(), PGRES_COMMAND_OK);
}

PgCopyRows::PgCopyRows(Format format) : format_(format) {
  Clear();
}

// Makes the buffer reusable. In binary format it restarts with the 11-byte signature and two zero
// 32-bit words that a binary COPY stream begins with.
void PgCopyRows::Clear() {
  data_.clear();
  rowStart_ = std::string::npos;
  fields_ = 0;
  rows_ = 0;
  if (format_ == Format::kText) return;
  data_.append("PGCOPY\n\377\r\n\0", 11);
  Append(0, 4);  // flags
  Append(0, 4);  // no header extension
}

// Writes value's low bytes most significant first: Append(258, 2) adds 01 02.
void PgCopyRows::Append(std::uint64_t value, int bytes) {
  char big[8];
  for (int i = bytes - 1; i >= 0; --i) {
    big[i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  data_.append(big, static_cast<std::size_t>(bytes));
}

// A row's first field opens it. In binary format this reserves a 16-bit field count for EndRow to
// fill, and every binary field gets a 32-bit length prefix. In text format, fields after the first
// are preceded by a tab.
void PgCopyRows::Field(std::size_t size) {
  const bool first = rowStart_ == std::string::npos;
  if (first) rowStart_ = data_.size();
  ++fields_;
  if (format_ == Format::kText) {
    if (!first) data_ += '\t';
    return;
  }
  if (first) Append(0, 2);
  Append(static_cast<std::uint32_t>(size), 4);
}

PgCopyRows& PgCopyRows::Int(std::int64_t value, int bytes) {
  Field(static_cast<std::size_t>(bytes));
  if (format_ == Format::kBinary) {
    Append(static_cast<std::uint64_t>(value), bytes);
  } else {
    char text[24];
    data_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }
  return *this;
}

PgCopyRows& PgCopyRows::OptionalInt(std::optional<std::int64_t> value) {
  return value ? Int(*value) : Null();
}

PgCopyRows& PgCopyRows::Text(std::string_view text) {
  Field(text.size());
  if (format_ == Format::kBinary) {
    data_.append(text);
    return *this;
  }
  // COPY's text format escapes backslash, tab, newline and carriage return, and every other byte
  // passes as it is.
  for (const char c : text) {
    switch (c) {
      case '\\':
        data_ += "\\\\";
        break;
      case '\t':
        data_ += "\\t";
        break;
      case '\n':
        data_ += "\\n";
        break;
      case '\r':
        data_ += "\\r";
        break;
      default:
        data_ += c;
    }
  }
  return *this;
}

PgCopyRows& PgCopyRows::Bytes(std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  Field(bytes.size());
  if (format_ == Format::kBinary) {
    data_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return *this;
  }
  data_ += "\\\\x";  // bytea's hex form, its backslash escaped for COPY
  std::size_t at = data_.size();
  // Resizes once, then writes two hex digits per byte, so bytes 0A FF become \\x0aff.
  data_.resize(at + 2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    data_[at++] = kHex[byte >> 4];
    data_[at++] = kHex[byte & 0x0F];
  }
  return *this;
}

PgCopyRows& PgCopyRows::Null() {
  Field(0);
  if (format_ == Format::kText) {
    data_ += "\\N";
    return *this;
  }
  // Field(0) wrote a zero length; it is taken back and replaced by -1, which marks NULL in binary
  // COPY.
  data_.resize(data_.size() - 4);
  Append(0xFFFFFFFF, 4);  // length -1
  return *this;
}

// In binary format the reserved count at rowStart_ is patched high byte first, so 3 fields give 00
// 03; this needs at least one field in the row.
void PgCopyRows::EndRow() {
  if (format_ == Format::kBinary) {
    data_[rowStart_] = static_cast<char>(fields_ >> 8);
    data_[rowStart_ + 1] = static_cast<char>(fields_ & 0xFF);
  } else {
    data_ += '\n';
  }
  rowStart_ = std::string::npos;
  fields_ = 0;
  ++rows_;
}

// Each call appends another trailer, so a payload is finished once; Copy does this itself.
std::string_view PgCopyRows::Finished() {
  if (format_ == Format::kBinary) Append(0xFFFF, 2);  // the trailer: -1 fields
  return data_;
}

std::string PgBigintArray(std::span<const std::int64_t> values) {
  std::string text = "{";
  for (const std::int64_t value : values) {
    if (text.size() > 1) text += ',';
    text += std::to_string(value);
  }
  return text + "}";
}

// Each element is double-quoted, with quotes and backslashes escaped, so commas, braces and empty
// strings survive: a"b and "" give {"a\"b",""}.
std::string PgTextArray(std::span<const std::string> values) {
  std::string text = "{";
  for (const std::string& value : values) {
    if (text.size() > 1) text += ',';
    text += '"';
    for (const char c : value) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "}";
}

}  // namespace korvenix
