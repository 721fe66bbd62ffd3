// The SQLite wrappers: values go in and come out as they were, a transaction that is not committed leaves
// nothing behind, and failures come back as results with SQLite's message, a locked database included.
#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"
#include "platform/storage/SqliteTransaction.h"
#include "storage/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeph {
namespace {

using ::testing::HasSubstr;
using Type = SqliteStatement::Type;
using Code = SqliteResult::Code;
using namespace std::chrono_literals;

// A database with one table of keyed values of any type.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(path).ok());
        // v has no declared type, so SQLite stores a value with the type it was bound with instead
        // of converting it. k is an INTEGER PRIMARY KEY and therefore the row id itself.
        ASSERT_TRUE(db.exec("CREATE TABLE t (k INTEGER PRIMARY KEY, v)").ok());
    }

    // Counts through the same connection that the tests write with, so rows of a transaction still
    // open are included.
    int count() {
        SqliteStatement s;
        EXPECT_TRUE(s.prepare(db, "SELECT count(*) FROM t").ok());
        EXPECT_TRUE(s.step().row());
        return int(s.columnInt(0));
    }

    // Returns the prepare failure if there is one, otherwise the result of the step that runs the
    // insert. A key may be used once per table, as k is the primary key.
    SqliteResult insert(int key) {
        SqliteStatement s;
        if (SqliteResult r = s.prepare(db, "INSERT INTO t (k, v) VALUES (?1, 'x')"); !r.ok()) return r;
        s.bindInt(1, key);
        return s.step();
    }

    // Members are destroyed in reverse order: db closes the file before dir removes the folder.
    // path needs dir to be built first.
    test::TempDir dir;
    std::string path = dir / "test.db";
    SqliteConnection db;
};

// One value's trip through the database. bind may touch parameter 1 alone, since the test binds
// the key itself as parameter 2; type is compared before check looks at the value.
struct RoundTrip {
    const char* what;
    std::function<SqliteResult(SqliteStatement&)> bind; // binds ?1
    Type type;
    std::function<void(const SqliteStatement&)> check; // reads column 0
};

const std::vector<std::uint8_t> bytes = {0x00, 0xff, 0x10, 0x00, 0x7f};

// The empty cases guard a distinction SQLite makes easy to lose: binding a null pointer stores
// NULL, and a default string_view has a null pointer. The expected types text and blob would then
// come back as null.
const RoundTrip roundTrips[] = {
    {"an integer", [](SqliteStatement& s) { return s.bindInt(1, 42); }, Type::integer,
     [](const SqliteStatement& s) { EXPECT_EQ(s.columnInt(0), 42); }},
    {"the largest integer",
     [](SqliteStatement& s) { return s.bindInt(1, std::numeric_limits<std::int64_t>::max()); }, Type::integer,
     [](const SqliteStatement& s) { EXPECT_EQ(s.columnInt(0), std::numeric_limits<std::int64_t>::max()); }},
    {"a negative integer",
     [](SqliteStatement& s) { return s.bindInt(1, std::numeric_limits<std::int64_t>::min()); }, Type::integer,
     [](const SqliteStatement& s) { EXPECT_EQ(s.columnInt(0), std::numeric_limits<std::int64_t>::min()); }},
    {"a real", [](SqliteStatement& s) { return s.bindReal(1, -2.5e-7); }, Type::real,
     [](const SqliteStatement& s) { EXPECT_DOUBLE_EQ(s.columnReal(0), -2.5e-7); }},
    {"a text", [](SqliteStatement& s) { return s.bindText(1, "Grüße, hunter"); }, Type::text,
     [](const SqliteStatement& s) { EXPECT_EQ(s.columnText(0), "Grüße, hunter"); }},
    {"a text with a zero byte inside",
     [](SqliteStatement& s) { return s.bindText(1, std::string("a\0b", 3)); }, Type::text,
     [](const SqliteStatement& s) { EXPECT_EQ(s.columnText(0), std::string("a\0b", 3)); }},
    {"an empty text, which is not NULL", [](SqliteStatement& s) { return s.bindText(1, std::string_view()); },
     Type::text, [](const SqliteStatement& s) { EXPECT_EQ(s.columnText(0), ""); }},
    {"a blob", [](SqliteStatement& s) { return s.bindBlob(1, bytes); }, Type::blob,
     [](const SqliteStatement& s) { EXPECT_EQ(s.columnBlob(0), bytes); }},
    {"an empty blob, which is not NULL", [](SqliteStatement& s) { return s.bindBlob(1, {}); }, Type::blob,
     [](const SqliteStatement& s) { EXPECT_TRUE(s.columnBlob(0).empty()); }},
    {"a NULL", [](SqliteStatement& s) { return s.bindNull(1); }, Type::null,
     [](const SqliteStatement& s) {
         // NULL reads as an empty text and an empty blob, so a caller must ask columnType to tell
         // it from a value that is really empty.
         EXPECT_EQ(s.columnText(0), "");
         EXPECT_TRUE(s.columnBlob(0).empty());
     }},
};

TEST_F(SqliteTest, EachKindOfValueComesBackAsItWasBound) {
    SqliteStatement put, get;
    // The value is ?1 and the key ?2, so the bind functions in the table can use index 1
    // throughout.
    ASSERT_TRUE(put.prepare(db, "INSERT INTO t (k, v) VALUES (?2, ?1)", true).ok());
    ASSERT_TRUE(get.prepare(db, "SELECT v FROM t WHERE k = ?1", true).ok());
    int key = 0;
    for (const auto& c : roundTrips) {
        SCOPED_TRACE(c.what);
        ++key;
        {
            // Both statements are reused for all cases, and SQLite refuses to bind to a statement
            // that has been stepped and not reset. The guard resets even when an ASSERT leaves the
            // function early.
            SqliteStatement::ResetOnExit done(put);
            ASSERT_TRUE(c.bind(put).ok());
            ASSERT_TRUE(put.bindInt(2, key).ok());
            ASSERT_TRUE(put.step().done());
        }
        SqliteStatement::ResetOnExit done(get);
        get.bindInt(1, key);
        ASSERT_TRUE(get.step().row());
        EXPECT_EQ(get.columnCount(), 1);
        EXPECT_EQ(get.columnType(0), c.type);
        c.check(get);
        EXPECT_TRUE(get.step().done()) << "one row a key";
    }
    // The row id is k, and keys count up from 1, so after the ten cases both are 10.
    EXPECT_EQ(db.lastInsertRowId(), key);
}

TEST_F(SqliteTest, AResetStatementRunsAgainWithNoParameterLeftBound) {
    SqliteStatement get;
    ASSERT_TRUE(get.prepare(db, "SELECT ?1 IS NULL").ok());
    get.bindInt(1, 5);
    ASSERT_TRUE(get.step().row());
    EXPECT_EQ(get.columnInt(0), 0);
    // In SQLite a reset by itself keeps the bindings, so the wrapper must clear them too. The
    // query gives 0 with 5 bound and 1 once the parameter is NULL again.
    get.reset();
    ASSERT_TRUE(get.step().row());
    EXPECT_EQ(get.columnInt(0), 1) << "the binding went with the reset";
}

TEST_F(SqliteTest, ATransactionLeftWithoutACommitIsRolledBack) {
    {
        // No commit in this block: the row is visible while the transaction is open, and the
        // destructor must take it away.
        SqliteTransaction t(db);
        ASSERT_TRUE(t.began().ok());
        ASSERT_TRUE(insert(1).ok());
        EXPECT_TRUE(t.isOpen());
        EXPECT_EQ(count(), 1);
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db.inTransaction());

    // Left by an exception, as by any early way out.
    EXPECT_THROW(
        {
            SqliteTransaction t(db, SqliteTransaction::Kind::immediate);
            ASSERT_TRUE(insert(2).ok());
            throw std::runtime_error("a failure half-way");
        },
        std::runtime_error);
    EXPECT_EQ(count(), 0);

    {
        // Commits rows 3 and 4, which are the 2 counted from here on; rows 1 and 2 went with the
        // rollbacks above.
        SqliteTransaction t(db);
        ASSERT_TRUE(insert(3).ok());
        ASSERT_TRUE(insert(4).ok());
        ASSERT_TRUE(t.commit().ok());
        EXPECT_FALSE(t.isOpen());
        EXPECT_FALSE(t.commit().ok()) << "a second commit has nothing to commit";
    }
    EXPECT_EQ(count(), 2);

    {
        // An explicit rollback closes the transaction at once, and row 5 never joins the count.
        SqliteTransaction t(db);
        ASSERT_TRUE(insert(5).ok());
        EXPECT_TRUE(t.rollback().ok());
        EXPECT_FALSE(t.isOpen());
    }
    EXPECT_EQ(count(), 2);
}

TEST_F(SqliteTest, ATransactionInsideAnotherIsRefusedAndLeavesTheOuterOneAlone) {
    SqliteTransaction outer(db);
    ASSERT_TRUE(insert(1).ok());
    {
        // SQLite does not nest BEGIN, so this one fails. Its destructor must then do nothing: a
        // rollback there would end the outer transaction and lose row 1.
        SqliteTransaction inner(db);
        EXPECT_FALSE(inner.began().ok());
        EXPECT_THAT(inner.began().message(), HasSubstr("within a transaction"));
        EXPECT_FALSE(inner.isOpen());
    }
    EXPECT_TRUE(outer.isOpen());
    ASSERT_TRUE(outer.commit().ok());
    EXPECT_EQ(count(), 1);
}

// A way to make one call fail, with the code and message expected from it. run may do setup of its
// own, but must return the result of the failing call.
struct Failure {
    const char* what;
    std::function<SqliteResult(SqliteConnection&)> run;
    Code code;
    const char* message; // a part of SQLite's message
};

// The cases run in this order against one database, so what one leaves in table t is there for the
// next.
const Failure failures[] = {
    {"a statement with a syntax error",
     [](SqliteConnection& db) {
         SqliteStatement s;
         return s.prepare(db, "SELEC k FROM t");
     },
     Code::error, "near \"SELEC\": syntax error"},
    {"a table that does not exist",
     [](SqliteConnection& db) {
         SqliteStatement s;
         return s.prepare(db, "SELECT * FROM missing");
     },
     Code::error, "no such table: missing"},
    {"a second statement in one text",
     [](SqliteConnection& db) {
         SqliteStatement s;
         // SQLite compiles the first statement of a text and hands back the rest; the wrapper
         // turns such a rest into an error, so that neither statement runs.
         return s.prepare(db, "DELETE FROM t; DROP TABLE t");
     },
     Code::error, "more than one statement: DROP TABLE t"},
    {"a key given twice",
     [](SqliteConnection& db) {
         // Puts key 1 in the table so that the next insert collides. The collision appears at
         // step(), since preparing the statement does not look at the rows.
         db.exec("INSERT INTO t (k) VALUES (1)");
         SqliteStatement s;
         EXPECT_TRUE(s.prepare(db, "INSERT INTO t (k) VALUES (1)").ok());
         return s.step();
     },
     Code::constraint, "UNIQUE constraint failed: t.k"},
    {"a parameter that is not there",
     [](SqliteConnection& db) {
         SqliteStatement s;
         EXPECT_TRUE(s.prepare(db, "SELECT ?1").ok());
         // The query has one parameter, so index 2 is past the end. The message speaks of a column
         // because that is SQLite's general text for a bad index.
         return s.bindInt(2, 0);
     },
     Code::range, "column index out of range"},
    {"a statement never prepared", [](SqliteConnection&) { return SqliteStatement().step(); }, Code::misuse,
     "no statement is prepared"},
    {"SQL run by exec that fails",
     [](SqliteConnection& db) { return db.exec("INSERT INTO nowhere VALUES (1)"); }, Code::error,
     "no such table: nowhere"},
    {"a file that cannot be opened",
     [](SqliteConnection&) {
         SqliteConnection other;
         // The connection is gone by the time the test reads the message, so the result has to
         // carry its own text and not refer to the connection.
         return other.open("/nonexistent/folder/x.db", SqliteConnection::Access::readWrite);
     },
     Code::cantOpen, "unable to open database file"},
};

TEST_F(SqliteTest, FailuresComeBackWithSqlitesMessage) {
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        SqliteResult r = f.run(db);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.code(), f.code);
        EXPECT_THAT(r.message(), HasSubstr(f.message));
    }
    // The table is as it was: the second statement of the refused text did not run.
    EXPECT_TRUE(db.exec("SELECT * FROM t").ok());
}

TEST_F(SqliteTest, ADatabaseLockedByAnotherConnectionIsReportedBusyRatherThanWaitedOn) {
    SqliteConnection other;
    ASSERT_TRUE(other.open(path).ok());
    // An immediate transaction takes the write lock when it begins, so the database is locked
    // before anything is written.
    SqliteTransaction writing(db, SqliteTransaction::Kind::immediate);
    ASSERT_TRUE(writing.began().ok());

    // With 0ms the attempt fails at once; with 50ms it may wait that long for the lock, and must
    // still end as busy.
    for (auto timeout : {0ms, 50ms}) {
        SCOPED_TRACE(timeout.count());
        other.setBusyTimeout(timeout);
        SqliteTransaction blocked(other, SqliteTransaction::Kind::immediate);
        EXPECT_TRUE(blocked.began().busy());
        EXPECT_THAT(blocked.began().message(), HasSubstr("database is locked"));
        EXPECT_FALSE(blocked.isOpen());
        // The refused transaction never opened, so this insert runs on its own and meets the same
        // lock.
        SqliteResult write = other.exec("INSERT INTO t (k) VALUES (9)");
        EXPECT_TRUE(write.busy());
    }

    ASSERT_TRUE(writing.commit().ok());
    // Also shows that the refused inserts left no row behind, as key 9 would otherwise violate the
    // primary key.
    EXPECT_TRUE(other.exec("INSERT INTO t (k) VALUES (9)").ok()) << "the lock went with the commit";
}

TEST(SqliteConnection, OpensReadOnlyOrInMemoryAndClosesWhenMovedFrom) {
    test::TempDir dir;
    std::string path = dir / "ro.db";
    {
        SqliteConnection make;
        ASSERT_TRUE(make.open(path).ok());
        ASSERT_TRUE(make.exec("CREATE TABLE t (v)").ok());
        EXPECT_FALSE(make.isReadOnly());
    }
    SqliteConnection reader;
    // The file and its table have to exist already, which is why the block above makes them with a
    // writable connection.
    ASSERT_TRUE(reader.open(path, SqliteConnection::Access::readOnly).ok());
    EXPECT_TRUE(reader.isReadOnly());
    SqliteResult write = reader.exec("INSERT INTO t VALUES (1)");
    EXPECT_EQ(write.code(), Code::readOnly);

    // The handle passes to moved, and reader is left closed; using it afterwards must give a
    // failed result.
    SqliteConnection moved = std::move(reader);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(reader.exec("SELECT 1").ok());

    SqliteConnection memory;
    ASSERT_TRUE(memory.open(":memory:").ok());
    // exec runs all statements in the text, unlike prepare, which refuses a second one. changes()
    // then gives the 1 row added by the INSERT.
    ASSERT_TRUE(memory.exec("CREATE TABLE m (v); INSERT INTO m VALUES (1)").ok());
    EXPECT_EQ(memory.changes(), 1);
}

} // namespace
} // namespace zeph
