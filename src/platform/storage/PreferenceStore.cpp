#include "platform/storage/PreferenceStore.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace zeph {

namespace fs = std::filesystem;

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

constexpr const char* typeInt = "int";
constexpr const char* typeString = "string";

constexpr const char* schemaSql = "CREATE TABLE IF NOT EXISTS preferences ("
                                  " key TEXT PRIMARY KEY NOT NULL,"
                                  " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
                                  " int_value INTEGER,"
                                  " text_value TEXT"
                                  ") WITHOUT ROWID";

// A statement in use: reset when the call is done with it, so that no read stays open between calls
// (an open read would hold a lock on the file and keep the write-ahead log from being folded back).
class InUse {
public:
    explicit InUse(sqlite3_stmt* s) : s_(s) {}
    ~InUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may have no data pointer; SQLite would bind that as NULL rather than "".
    const char* data = text.data() ? text.data() : "";
    sqlite3_bind_text64(s, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

// Why opening a file failed, which decides what is done about it.
enum class OpenResult {
    ok,
    damaged,  // the file is not a usable store: move it aside and start a fresh one
    unusable, // the file may be fine but cannot be used now (locked, I/O trouble): keep it, use memory
};

bool isDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // a table of another shape under our name, or a schema that cannot be made
    case SQLITE_CANTOPEN:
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
    DbHandle db;
    Statement select;
    Statement has;
    Statement putInt;
    Statement putString;
    Statement remove;
    Statement removeAll;
    Statement list;
    std::string failure;     // what went wrong while opening
    bool persistent = false; // the values live in the file (not in memory)

    bool usable() const { return db != nullptr && select != nullptr; }

    OpenResult open(const std::string& path);
    OpenResult fail(int rc, const char* step);
    bool prepare(Statement& out, const char* sql);
    // Runs a statement that returns no rows; logs and returns false when it fails.
    bool run(sqlite3_stmt* s, const std::string& what);
};

OpenResult PreferenceDb::fail(int rc, const char* step) {
    failure = std::string(step) + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
    select.reset();
    has.reset();
    putInt.reset();
    putString.reset();
    remove.reset();
    removeAll.reset();
    list.reset();
    db.reset();
    return isDamage(rc) ? OpenResult::damaged : OpenResult::unusable;
}

bool PreferenceDb::prepare(Statement& out, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK;
}

OpenResult PreferenceDb::open(const std::string& path) {
    persistent = false;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        // Not being able to open a file that is there means it cannot be read; a missing file that
        // cannot be made is a folder problem that moving nothing aside would not mend.
        OpenResult r = fail(rc, "open");
        return (r == OpenResult::damaged && pathExists(path)) ? OpenResult::damaged : OpenResult::unusable;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Another copy of the game may hold the file for a moment; wait rather than call it damaged.
    sqlite3_busy_timeout(db.get(), 3000);

    // The first read of the file: a file that is not a database fails here.
    {
        Statement check;
        if (!prepare(check, "PRAGMA quick_check")) return fail(sqlite3_errcode(db.get()), "check");
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, "check");
        std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") {
            failure = "check: " + verdict;
            check.reset();
            db.reset();
            return OpenResult::damaged;
        }
    }

    // A write-ahead log makes a committed write durable against a killed process at the cost of a
    // fsync only at checkpoints; losing the last writes on power loss is acceptable for preferences.
    // When the mode cannot be switched (busy, or a file system without shared memory) the store goes on
    // in the mode it has.
    rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) return fail(rc, "journal");
    sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);

    rc = sqlite3_exec(db.get(), schemaSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema");

    const struct {
        Statement* out;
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
        if (!prepare(*s.out, s.sql)) return fail(sqlite3_errcode(db.get()), "prepare");

    if (sqlite3_db_readonly(db.get(), "main") == 1)
        Log::warning("[PreferenceStore] " + path + " is read-only; changes will not be kept");
    failure.clear();
    persistent = !inMemory(path);
    return OpenResult::ok;
}

bool PreferenceDb::run(sqlite3_stmt* s, const std::string& what) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    Log::error("[PreferenceStore] could not " + what + ": " + sqlite3_errmsg(db.get()));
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
    InUse s(db_->select.get());
    bindText(s.get(), 1, key);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return defaultValue;
    if (columnText(s.get(), 0) != typeInt || sqlite3_column_type(s.get(), 1) != SQLITE_INTEGER)
        return defaultValue;
    std::int64_t v = sqlite3_column_int64(s.get(), 1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (!db_->usable()) return std::string(defaultValue);
    InUse s(db_->select.get());
    bindText(s.get(), 1, key);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return std::string(defaultValue);
    if (columnText(s.get(), 0) != typeString || sqlite3_column_type(s.get(), 2) == SQLITE_NULL)
        return std::string(defaultValue);
    return columnText(s.get(), 2);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    if (!db_->usable()) return false;
    InUse s(db_->has.get());
    bindText(s.get(), 1, key);
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

void PreferenceStore::setInt(std::string_view key, int value) {
    if (!db_->usable()) return;
    InUse s(db_->putInt.get());
    bindText(s.get(), 1, key);
    sqlite3_bind_int64(s.get(), 2, value);
    db_->run(s.get(), "write \"" + std::string(key) + "\"");
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (!db_->usable()) return;
    InUse s(db_->putString.get());
    bindText(s.get(), 1, key);
    bindText(s.get(), 2, value);
    db_->run(s.get(), "write \"" + std::string(key) + "\"");
}

void PreferenceStore::deleteKey(std::string_view key) {
    if (!db_->usable()) return;
    InUse s(db_->remove.get());
    bindText(s.get(), 1, key);
    db_->run(s.get(), "delete \"" + std::string(key) + "\"");
}

void PreferenceStore::deleteAll() {
    if (!db_->usable()) return;
    InUse s(db_->removeAll.get());
    db_->run(s.get(), "delete every key");
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::all() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!db_->usable()) return out;
    InUse s(db_->list.get());
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        std::string key = columnText(s.get(), 0);
        std::string value = columnText(s.get(), 1) == typeInt
                                ? std::to_string(sqlite3_column_int64(s.get(), 2))
                                : columnText(s.get(), 3);
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

PreferenceStore& PreferenceStore::global() {
    return EngineContext::current().get<PreferenceStore>(
        [] { return std::make_unique<PreferenceStore>(":memory:"); });
}

void PreferenceStore::installGlobal(std::unique_ptr<PreferenceStore> store) {
    EngineContext::current().set(std::move(store));
}

} // namespace zeph
