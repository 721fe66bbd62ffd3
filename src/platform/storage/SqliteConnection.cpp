/*
 * Owns one SQLite handle and turns SQLite's return codes into results that carry a message. The
 * handle is the only state: it is set by a successful open, passed on by a move and nulled by
 * closing, and the calls that use it check it first, so on a closed connection they report misuse,
 * zero or false. Opening comes before the rest, the busy timeout included, since that setting
 * belongs to the handle and is gone after a reopen.
 */
#include "platform/storage/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace zeph {

SqliteConnection::~SqliteConnection() {
    close();
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

namespace {

// A file name as a "file:" URI: the characters that end or escape a URI's path are percent-encoded.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        // For example, '#' is 0x23, so its high half gives '2', its low half '3', and "a#b"
        // becomes "a%23b". Left bare, it would cut the file name short.
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[b >> 4];
            uri += hex[b & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

} // namespace

SqliteResult SqliteConnection::open(const std::string& path, Access access) {
    // The old database is let go before the new one is tried, so a failed open leaves neither.
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path;
    switch (access) {
    case Access::readOnly:
        flags = SQLITE_OPEN_READONLY;
        break;
    case Access::readWrite:
        flags = SQLITE_OPEN_READWRITE;
        break;
    case Access::immutable:
        // SQLite reads "immutable=1" only from a URI name, hence the extra flag and the escaping;
        // the other modes pass the path unchanged.
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = fileUri(path, "immutable=1");
        break;
    case Access::readWriteCreate:
        break;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a handle for the message even when opening failed; only no memory gives none.
        SqliteResult failed(rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        sqlite3_close_v2(raw);
        return failed;
    }
    db_ = raw;
    sqlite3_extended_result_codes(db_, 1);
    return {};
}

void SqliteConnection::close() {
    // close_v2 leaves the handle to SQLite until statements still prepared on it are finalized.
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

SqliteResult SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout) {
    if (!db_) return {SQLITE_MISUSE, "no database is open"};
    int rc = sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
    return rc == SQLITE_OK ? SqliteResult{} : lastError();
}

SqliteResult SqliteConnection::exec(const std::string& sql) {
    if (!db_) return {SQLITE_MISUSE, "no database is open"};
    char* message = nullptr;
    // Stops at the first statement that fails; earlier ones in the same string keep their effect
    // unless a transaction around them is rolled back.
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    SqliteResult result =
        rc == SQLITE_OK ? SqliteResult{} : SqliteResult(rc, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return result;
}

bool SqliteConnection::isReadOnly() const {
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, so only
    // 1 counts.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

bool SqliteConnection::inTransaction() const {
    // Autocommit is off from BEGIN until COMMIT or ROLLBACK. Some errors make SQLite roll back by
    // itself, and this then turns false too.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

std::int64_t SqliteConnection::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqliteConnection::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

SqliteResult SqliteConnection::lastError() const {
    if (!db_) return {SQLITE_MISUSE, "no database is open"};
    // Ask right after the failure: the next SQLite call on this handle may replace both code and
    // message.
    return {sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)};
}

} // namespace zeph
