#pragma once
// A transaction on one connection, begun when made and rolled back when it goes out of scope without a
// commit, so an early return or an exception leaves the database as it was. Transactions do not nest.
#include "platform/storage/SqliteResult.h"

namespace zeph {

class SqliteConnection;

class SqliteTransaction {
public:
    // deferred takes its locks at the first read or write; immediate takes the write lock at once (and
    // waits or fails as busy there rather than at a later write).
    enum class Kind { deferred, immediate, exclusive };

    explicit SqliteTransaction(SqliteConnection& db, Kind kind = Kind::deferred);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Whether the transaction began.
    const SqliteResult& began() const { return began_; }
    // Begun, and neither committed nor rolled back (by us or by SQLite after a failure).
    bool isOpen() const;

    // A commit that fails as busy leaves the transaction open: commit again, or let it roll back.
    [[nodiscard]] SqliteResult commit();
    SqliteResult rollback();

private:
    SqliteConnection& db_;
    SqliteResult began_;
    bool finished_ = false;
};

} // namespace zeph
