/*
 * Wraps one prepared statement, which is compiled on construction, given its parameters, stepped,
 * read column by column and reset for its next use. The column readers work on the current row, so
 * they belong after a Step that returned SQLITE_ROW and before the next Step or Reset.
 */
#include "quality/sqlite_statement.h"

namespace orvane {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  // The persistent flag tells SQLite that the statement will be kept and reused. A failed prepare
  // leaves statement_ null, and the code is kept for prepareResult().
  prepareResult_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement_, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, double value) {
  sqlite3_bind_double(statement_, index, value);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive this
  // call.
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, std::span<const std::byte> blob) {
  sqlite3_bind_blob64(statement_, index, blob.data(), blob.size(), SQLITE_TRANSIENT);
  return *this;
}
SqliteStatement& SqliteStatement::Bind(int index, const std::optional<double>& value) {
  return value ? Bind(index, *value) : BindNull(index);
}
SqliteStatement& SqliteStatement::BindNull(int index) {
  sqlite3_bind_null(statement_, index);
  return *this;
}

int SqliteStatement::Step() { return sqlite3_step(statement_); }

int SqliteStatement::Run() {
  int result;
  while ((result = Step()) == SQLITE_ROW) {
  }
  Reset();
  return result;
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  // A reset alone keeps the old bindings. Clearing sets them to NULL, so parameters must be bound
  // again before the next run.
  sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }
double SqliteStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }
// SQLite reads NULL as 0.0 through Real, so the type is asked first.
std::optional<double> SqliteStatement::OptionalReal(int column) const {
  return IsNull(column) ? std::nullopt : std::optional<double>(Real(column));
}
std::string SqliteStatement::Text(int column) const {
  // The text is fetched before its length because this call may convert the value, and the byte
  // count must be that of the converted form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}
// The span points into SQLite's memory and ends with the next Step or Reset; copy what must last
// longer.
std::span<const std::byte> SqliteStatement::Blob(int column) const {
  const auto* data = static_cast<const std::byte*>(sqlite3_column_blob(statement_, column));
  return {data, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

}  // namespace orvane
