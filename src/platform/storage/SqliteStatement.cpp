/*
 * Wraps one sqlite3_stmt, which the object owns through s_ from a successful prepare() until
 * finalize(), a move or destruction. The usual path is prepare(), the binds, step() until done,
 * reading columns after each row, then reset() before the next run. With s_ null, binds and step()
 * answer with misuse, and column reads give zero, empty or null values.
 */
#include "platform/storage/SqliteStatement.h"

#include "platform/storage/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace zeph {

namespace {

const SqliteResult notPrepared{SQLITE_MISUSE, "no statement is prepared"};

// What follows the first statement, without the spaces and ';' that may end it.
std::string_view afterSeparators(std::string_view rest) {
    // For "SELECT 1; SELECT 2" this leaves "SELECT 2"; for a closing ";\n" it leaves nothing. A
    // comment after the ';' counts as text, so prepare() refuses it too.
    auto at = rest.find_first_not_of(" \t\r\n;");
    return at == std::string_view::npos ? std::string_view() : rest.substr(at);
}

} // namespace

SqliteStatement::~SqliteStatement() {
    finalize();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this test a self-move would finalize the statement and leave the object empty.
    if (this != &other) {
        finalize();
        s_ = std::exchange(other.s_, nullptr);
    }
    return *this;
}

SqliteResult SqliteStatement::prepare(SqliteConnection& db, std::string_view sql, bool persistent) {
    finalize();
    if (!db.isOpen()) return {SQLITE_MISUSE, "no database is open"};
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    // The length is passed, so the view needs no terminating zero. The tail points into the same
    // text, which lets the offset from sql.data() find the rest.
    int rc = sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()),
                                persistent ? SQLITE_PREPARE_PERSISTENT : 0, &raw, &tail);
    if (rc != SQLITE_OK) return db.lastError();
    s_ = raw;
    // SQLite compiles the first statement only; the rest would be dropped without a word.
    std::string_view rest =
        tail ? afterSeparators(sql.substr(static_cast<std::size_t>(tail - sql.data()))) : std::string_view();
    if (!rest.empty()) {
        // Drops the compiled first statement, so that a refused text leaves isPrepared() false.
        finalize();
        return {SQLITE_ERROR, "more than one statement: " + std::string(rest)};
    }
    // Empty text or a lone comment compiles without an error but yields no statement.
    if (!s_) return {SQLITE_ERROR, "no statement in the text"};
    return {};
}

void SqliteStatement::finalize() {
    if (s_) sqlite3_finalize(std::exchange(s_, nullptr));
}

SqliteResult SqliteStatement::result(int code) const {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return {code, {}};
    // Callers check s_ first, since the connection is reached through it. The message is copied at
    // once because a later call on that connection may replace it.
    return {code, sqlite3_errmsg(sqlite3_db_handle(s_))};
}

SqliteResult SqliteStatement::bindInt(int index, std::int64_t value) {
    if (!s_) return notPrepared;
    return result(sqlite3_bind_int64(s_, index, value));
}

SqliteResult SqliteStatement::bindReal(int index, double value) {
    if (!s_) return notPrepared;
    return result(sqlite3_bind_double(s_, index, value));
}

SqliteResult SqliteStatement::bindText(int index, std::string_view text) {
    if (!s_) return notPrepared;
    // An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so the caller's text
    // may go away before step().
    return result(sqlite3_bind_text64(s_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

SqliteResult SqliteStatement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    if (!s_) return notPrepared;
    // A null data pointer would bind NULL; a zeroblob of length 0 stays a blob.
    if (bytes.empty()) return result(sqlite3_bind_zeroblob(s_, index, 0));
    return result(sqlite3_bind_blob64(s_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

SqliteResult SqliteStatement::bindNull(int index) {
    if (!s_) return notPrepared;
    return result(sqlite3_bind_null(s_, index));
}

SqliteResult SqliteStatement::step() {
    if (!s_) return notPrepared;
    return result(sqlite3_step(s_));
}

void SqliteStatement::reset() {
    if (!s_) return;
    sqlite3_reset(s_);
    // sqlite3_reset keeps the bound values, so they are cleared separately.
    sqlite3_clear_bindings(s_);
}

int SqliteStatement::columnCount() const {
    return s_ ? sqlite3_column_count(s_) : 0;
}

SqliteStatement::Type SqliteStatement::columnType(int column) const {
    if (!s_) return Type::null;
    // Read the type before the value: a column read that converts the value can make the type
    // meaningless.
    switch (sqlite3_column_type(s_, column)) {
    case SQLITE_INTEGER:
        return Type::integer;
    case SQLITE_FLOAT:
        return Type::real;
    case SQLITE_TEXT:
        return Type::text;
    case SQLITE_BLOB:
        return Type::blob;
    default:
        return Type::null;
    }
}

std::int64_t SqliteStatement::columnInt(int column) const {
    return s_ ? sqlite3_column_int64(s_, column) : 0;
}

double SqliteStatement::columnReal(int column) const {
    return s_ ? sqlite3_column_double(s_, column) : 0.0;
}

std::string SqliteStatement::columnText(int column) const {
    if (!s_) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    if (!text) return {};
    // The size is asked for after the text, so it counts the UTF-8 bytes of the converted value;
    // text with zero bytes inside keeps its full length.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s_, column)));
}

std::vector<std::uint8_t> SqliteStatement::columnBlob(int column) const {
    if (!s_) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s_, column));
    // A blob of length zero also gives a null pointer, so it reads the same as NULL; columnType()
    // tells them apart.
    if (!bytes) return {};
    return std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(s_, column));
}

} // namespace zeph
