#pragma once
// One open SQLite database. Closing it (or destroying it) releases the file; statements prepared on it
// must go first, or SQLite keeps the handle until they do. Extended result codes are always on. Calls are
// reported as SqliteResult and never throw. Use a connection and its statements from one thread at a time:
// the last error's message belongs to the connection.
#include "platform/storage/SqliteResult.h"

#include <chrono>
#include <cstdint>
#include <string>

struct sqlite3;

namespace zeph {

class SqliteConnection {
public:
    // immutable: read-only, trusting that nothing changes the file while it is open, so SQLite takes no
    // locks and makes no side files: the way to read a store in a folder that cannot be written.
    enum class Access { readOnly, readWrite, readWriteCreate, immutable };

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens `path` (":memory:" for a database that lives in memory), closing what was open before. On
    // failure the connection stays closed and the result says why.
    [[nodiscard]] SqliteResult open(const std::string& path, Access access = Access::readWriteCreate);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // How long a call waits for a lock another connection holds before it gives up as busy; zero gives up
    // at once. Nothing waits until this is set.
    SqliteResult setBusyTimeout(std::chrono::milliseconds timeout);
    // Runs SQL that gives no rows (one statement or several separated by ';').
    SqliteResult exec(const std::string& sql);

    // Whether the main database was opened (or could only be opened) read-only.
    bool isReadOnly() const;
    // Whether a transaction is open on this connection.
    bool inTransaction() const;
    std::int64_t lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

    // The SQLite handle, for the statements; nullptr when closed.
    sqlite3* handle() const { return db_; }
    // The result of the last failed call on this connection, with SQLite's message.
    SqliteResult lastError() const;

private:
    sqlite3* db_ = nullptr;
};

} // namespace zeph
