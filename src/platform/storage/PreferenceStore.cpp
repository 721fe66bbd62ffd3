#include "platform/storage/PreferenceStore.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"
#include "platform/storage/SqliteTransaction.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace zeph {

namespace fs = std::filesystem;

namespace {

using Code = SqliteResult::Code;

constexpr const char* typeInt = "int";
constexpr const char* typeString = "string";

constexpr const char* schemaSql = "CREATE TABLE IF NOT EXISTS preferences ("
                                  " key TEXT PRIMARY KEY NOT NULL,"
                                  " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
                                  " int_value INTEGER,"
                                  " text_value TEXT"
                                  ") WITHOUT ROWID";

// A statement in use is reset when the call is done with it, so that no read stays open between calls (an
// open read would hold a lock on the file and keep the write-ahead log from being folded back).
using InUse = SqliteStatement::ResetOnExit;

// Why opening a file failed, which decides what is done about it.
enum class OpenResult {
    ok,
    damaged,  // the file is not a usable store: move it aside and start a fresh one
    unusable, // the file may be fine but cannot be used now (locked, I/O trouble): keep it, use memory
};

bool isDamage(const SqliteResult& r) {
    switch (r.code()) {
    case Code::notADatabase:
    case Code::corrupt:
    case Code::format:
    case Code::error: // a table of another shape under our name, or a schema that cannot be made
    case Code::cantOpen:
        return true;
    default:
        return false;
    }
}

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool inMemory(const std::string& path) {
    return path.empty() || path == ":memory:";
}

// SQLite keeps a store in up to three files; a fresh store must not meet the old one's side files.
constexpr const char* sideSuffixes[] = {"-wal", "-shm", "-journal"};

} // namespace

struct PreferenceDb {
    SqliteConnection db;
    SqliteStatement select;
    SqliteStatement has;
    SqliteStatement putInt;
    SqliteStatement putString;
    SqliteStatement remove;
    SqliteStatement removeAll;
    SqliteStatement list;
    std::string failure;                      // what went wrong while opening
    bool persistent = false;                  // the values live in the file (not in memory)
    std::unique_ptr<SqliteTransaction> batch; // the open batch's transaction, if any
    bool batchFailed = false;                 // a write of the open batch was not stored

    bool usable() const { return db.isOpen() && select.isPrepared(); }

    OpenResult open(const std::string& path);
    OpenResult fail(const SqliteResult& r, const char* step);
    // Runs a statement that returns no rows; logs and returns false when it fails.
    bool run(SqliteStatement& s, const std::string& what);
};

OpenResult PreferenceDb::fail(const SqliteResult& r, const char* step) {
    failure = std::string(step) + ": " + r.message();
    for (SqliteStatement* s : {&select, &has, &putInt, &putString, &remove, &removeAll, &list})
        s->finalize();
    db.close();
    return isDamage(r) ? OpenResult::damaged : OpenResult::unusable;
}

OpenResult PreferenceDb::open(const std::string& path) {
    persistent = false;
    if (SqliteResult r = db.open(path); !r.ok()) {
        // Not being able to open a file that is there means it cannot be read; a missing file that
        // cannot be made is a folder problem that moving nothing aside would not mend.
        OpenResult result = fail(r, "open");
        return (result == OpenResult::damaged && pathExists(path)) ? OpenResult::damaged
                                                                   : OpenResult::unusable;
    }
    // Another copy of the game may hold the file for a moment; wait rather than call it damaged.
    db.setBusyTimeout(std::chrono::milliseconds(3000));

    // The first read of the file: a file that is not a database fails here.
    {
        SqliteStatement check;
        if (SqliteResult r = check.prepare(db, "PRAGMA quick_check"); !r.ok()) return fail(r, "check");
        if (SqliteResult r = check.step(); !r.row()) return fail(r, "check");
        std::string verdict = check.columnText(0);
        if (verdict != "ok") {
            failure = "check: " + verdict;
            check.finalize();
            db.close();
            return OpenResult::damaged;
        }
    }

    // A write-ahead log makes a committed write durable against a killed process at the cost of a
    // fsync only at checkpoints; losing the last writes on power loss is acceptable for preferences.
    // When the mode cannot be switched (busy, or a file system without shared memory) the store goes on
    // in the mode it has.
    if (SqliteResult r = db.exec("PRAGMA journal_mode=WAL");
        r.code() == Code::notADatabase || r.code() == Code::corrupt)
        return fail(r, "journal");
    db.exec("PRAGMA synchronous=NORMAL");

    if (SqliteResult r = db.exec(schemaSql); !r.ok()) return fail(r, "schema");

    const struct {
        SqliteStatement* out;
        const char* sql;
    } statements[] = {
        {&select, "SELECT type, int_value, text_value FROM preferences WHERE key = ?1"},
        {&has, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&putInt, "INSERT OR REPLACE INTO preferences (key, type, int_value, text_value)"
                  " VALUES (?1, 'int', ?2, NULL)"},
        {&putString, "INSERT OR REPLACE INTO preferences (key, type, int_value, text_value)"
                     " VALUES (?1, 'string', NULL, ?2)"},
        {&remove, "DELETE FROM preferences WHERE key = ?1"},
        {&removeAll, "DELETE FROM preferences"},
        {&list, "SELECT key, type, int_value, text_value FROM preferences ORDER BY key"},
    };
    for (const auto& s : statements)
        if (SqliteResult r = s.out->prepare(db, s.sql, true); !r.ok()) return fail(r, "prepare");

    if (db.isReadOnly())
        Log::warning("[PreferenceStore] " + path + " is read-only; changes will not be kept");
    failure.clear();
    persistent = !inMemory(path);
    return OpenResult::ok;
}

bool PreferenceDb::run(SqliteStatement& s, const std::string& what) {
    SqliteResult r = s.step();
    if (r.done()) return true;
    Log::error("[PreferenceStore] could not " + what + ": " + r.message());
    if (batch) batchFailed = true;
    return false;
}

namespace {

// Renames a damaged store and its side files out of the way; returns the new name, or "" on failure.
std::string moveAside(const std::string& path) {
    std::string base = path + ".broken-" + utcStamp();
    std::string target = base;
    for (int n = 2; pathExists(target); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : sideSuffixes) {
        fs::path side = path + suffix;
        if (!pathExists(side)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec) fs::remove(side, ec);
    }
    return target;
}

} // namespace

PreferenceStore::PreferenceStore(const std::string& path)
    : path_(path), db_(std::make_unique<PreferenceDb>()) {
    if (!inMemory(path)) {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !pathExists(parent)) fs::create_directories(parent, ec);
    }

    OpenResult result = db_->open(path);
    if (result == OpenResult::damaged && !inMemory(path)) {
        std::string reason = db_->failure;
        std::string moved = moveAside(path);
        if (moved.empty()) {
            Log::error("[PreferenceStore] " + path + " is damaged (" + reason +
                       ") and could not be moved aside; keeping preferences in memory for this run");
        } else {
            Log::warning("[PreferenceStore] " + path + " is damaged (" + reason + "); moved it to " + moved +
                         " and started a fresh store");
            result = db_->open(path);
            if (result != OpenResult::ok)
                Log::error("[PreferenceStore] cannot make a fresh store at " + path + " (" + db_->failure +
                           "); keeping preferences in memory for this run");
        }
    } else if (result != OpenResult::ok) {
        Log::error("[PreferenceStore] cannot use " + path + " (" + db_->failure +
                   "); keeping preferences in memory for this run");
    }
    if (result != OpenResult::ok) db_->open(":memory:");
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::isPersistent() const {
    return db_->usable() && db_->persistent;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    if (!db_->usable()) return defaultValue;
    SqliteStatement& s = db_->select;
    InUse done(s);
    s.bindText(1, key);
    if (!s.step().row()) return defaultValue;
    if (s.columnText(0) != typeInt || s.columnType(1) != SqliteStatement::Type::integer) return defaultValue;
    std::int64_t v = s.columnInt(1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (!db_->usable()) return std::string(defaultValue);
    SqliteStatement& s = db_->select;
    InUse done(s);
    s.bindText(1, key);
    if (!s.step().row()) return std::string(defaultValue);
    if (s.columnText(0) != typeString || s.columnType(2) == SqliteStatement::Type::null)
        return std::string(defaultValue);
    return s.columnText(2);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    if (!db_->usable()) return false;
    SqliteStatement& s = db_->has;
    InUse done(s);
    s.bindText(1, key);
    return s.step().row();
}

void PreferenceStore::setInt(std::string_view key, int value) {
    if (!db_->usable()) return;
    SqliteStatement& s = db_->putInt;
    InUse done(s);
    s.bindText(1, key);
    s.bindInt(2, value);
    db_->run(s, "write \"" + std::string(key) + "\"");
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (!db_->usable()) return;
    SqliteStatement& s = db_->putString;
    InUse done(s);
    s.bindText(1, key);
    s.bindText(2, value);
    db_->run(s, "write \"" + std::string(key) + "\"");
}

void PreferenceStore::deleteKey(std::string_view key) {
    if (!db_->usable()) return;
    SqliteStatement& s = db_->remove;
    InUse done(s);
    s.bindText(1, key);
    db_->run(s, "delete \"" + std::string(key) + "\"");
}

void PreferenceStore::deleteAll() {
    if (!db_->usable()) return;
    InUse done(db_->removeAll);
    db_->run(db_->removeAll, "delete every key");
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::all() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!db_->usable()) return out;
    SqliteStatement& s = db_->list;
    InUse done(s);
    while (s.step().row()) {
        std::string key = s.columnText(0);
        std::string value = s.columnText(1) == typeInt ? std::to_string(s.columnInt(2)) : s.columnText(3);
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : store_(store) {
    PreferenceDb& db = *store_.db_;
    if (!db.usable() || db.batch) return;
    // The write lock is taken here, so a busy file fails the batch before any write rather than between two.
    auto t = std::make_unique<SqliteTransaction>(db.db, SqliteTransaction::Kind::immediate);
    if (!t->began().ok()) {
        Log::error("[PreferenceStore] could not begin a batch of writes: " + t->began().message());
        return;
    }
    db.batch = std::move(t);
    db.batchFailed = false;
    outermost_ = true;
}

PreferenceStore::Batch::~Batch() {
    if (!outermost_ || finished_) return;
    PreferenceDb& db = *store_.db_;
    db.batch.reset(); // rolls back
    db.batchFailed = false;
}

bool PreferenceStore::Batch::commit() {
    if (finished_) return false;
    finished_ = true;
    PreferenceDb& db = *store_.db_;
    if (!outermost_) return !db.batch || !db.batchFailed;
    std::unique_ptr<SqliteTransaction> t = std::move(db.batch);
    const bool failed = db.batchFailed;
    db.batchFailed = false;
    if (!t) return false;
    if (failed || !t->isOpen()) {
        Log::error("[PreferenceStore] a write of a batch failed; none of the batch was kept");
        return false; // t rolls back as it goes
    }
    if (SqliteResult r = t->commit(); !r.ok()) {
        Log::error("[PreferenceStore] could not keep a batch of writes: " + r.message());
        return false;
    }
    return true;
}

PreferenceStore& PreferenceStore::global() {
    return EngineContext::current().get<PreferenceStore>(
        [] { return std::make_unique<PreferenceStore>(":memory:"); });
}

void PreferenceStore::installGlobal(std::unique_ptr<PreferenceStore> store) {
    EngineContext::current().set(std::move(store));
}

} // namespace zeph
