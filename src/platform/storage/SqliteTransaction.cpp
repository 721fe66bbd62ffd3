/*
 * Sends BEGIN, COMMIT and ROLLBACK through the connection's exec(). Both finished_ and the
 * connection's own state decide whether there is still something to end.
 */
#include "platform/storage/SqliteTransaction.h"

#include "platform/storage/SqliteConnection.h"

namespace zeph {

namespace {

const char* beginSql(SqliteTransaction::Kind kind) {
    switch (kind) {
    case SqliteTransaction::Kind::immediate:
        return "BEGIN IMMEDIATE";
    case SqliteTransaction::Kind::exclusive:
        return "BEGIN EXCLUSIVE";
    case SqliteTransaction::Kind::deferred:
        break;
    }
    return "BEGIN DEFERRED";
}

} // namespace

SqliteTransaction::SqliteTransaction(SqliteConnection& db, Kind kind)
    : db_(db), began_(db.exec(beginSql(kind))) {
    // If BEGIN fails because an outer transaction is open, this keeps the destructor from rolling
    // back that outer one.
    finished_ = !began_.ok();
}

SqliteTransaction::~SqliteTransaction() {
    if (isOpen()) rollback();
}

bool SqliteTransaction::isOpen() const {
    return !finished_ && db_.inTransaction();
}

SqliteResult SqliteTransaction::commit() {
    if (!isOpen()) return {int(SqliteResult::Code::misuse), "no transaction is open"};
    SqliteResult r = db_.exec("COMMIT");
    if (r.ok()) finished_ = true;
    return r;
}

SqliteResult SqliteTransaction::rollback() {
    if (!isOpen()) return {int(SqliteResult::Code::misuse), "no transaction is open"};
    // Set before the call, so the destructor does not try again even if ROLLBACK fails.
    finished_ = true;
    return db_.exec("ROLLBACK");
}

} // namespace zeph
