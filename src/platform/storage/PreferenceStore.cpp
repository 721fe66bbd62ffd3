#include "platform/storage/PreferenceStore.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"
#include "platform/storage/SqliteTransaction.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace zeph {

namespace fs = std::filesystem;

namespace {

using Code = SqliteResult::Code;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* typeInt = "int";
constexpr const char* typeString = "string";

constexpr const char* schemaSql = "CREATE TABLE IF NOT EXISTS preferences ("
                                  " key TEXT PRIMARY KEY NOT NULL,"
                                  " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
                                  " int_value INTEGER,"
                                  " text_value TEXT"
                                  ") WITHOUT ROWID";

// The open at start-up may wait this long for another copy of the game to let go of the file.
constexpr milliseconds openWait{1000};
// The writer waits this long for a lock before it calls the try failed (it runs beside the game, so the
// wait costs no frame; it bounds how long a flush at exit takes per try).
constexpr milliseconds writerWait{500};
// Pauses between tries after a failure: doubled from the first to the last; while someone waits in
// flush(), the short one.
constexpr milliseconds firstRetry{200};
constexpr milliseconds lastRetry{5000};
constexpr milliseconds flushRetry{50};

// A statement in use is reset when the call is done with it, so that no read stays open between calls (an
// open read would hold a lock on the file and keep the write-ahead log from being folded back).
using InUse = SqliteStatement::ResetOnExit;

// One stored value as it was read or written.
struct Value {
    enum class Kind { integer, text, unreadable }; // unreadable: a row whose type and value disagree
    Kind kind = Kind::integer;
    std::int64_t number = 0;
    std::string text; // the text of a string; for an unreadable row, its value as text (for dumps)
};

using Values = std::map<std::string, Value, std::less<>>;

// Changes waiting for the file: the last change of each key (nullopt for a delete), after a delete of
// every key when `clearFirst`. Changes merge, so what waits stays as small as the set of keys.
struct Changes {
    bool clearFirst = false;
    std::map<std::string, std::optional<Value>, std::less<>> keys;

    bool empty() const { return !clearFirst && keys.empty(); }
    void put(std::string_view key, std::optional<Value> v) { keys.insert_or_assign(std::string(key), v); }
    void clearAll() {
        clearFirst = true;
        keys.clear();
    }
    // Lays `newer` over these changes.
    void absorb(Changes&& newer) {
        if (newer.clearFirst) {
            clearFirst = true;
            keys = std::move(newer.keys);
            return;
        }
        for (auto& [k, v] : newer.keys)
            keys.insert_or_assign(k, std::move(v));
    }
};

// Why opening a file failed, which decides what is done about it.
enum class OpenResult {
    ok,
    damaged,  // the file is not a usable store: move it aside and start a fresh one
    unusable, // the file may be fine but cannot be used now: keep it
};

bool isDamage(const SqliteResult& r) {
    switch (r.code()) {
    case Code::notADatabase:
    case Code::corrupt:
    case Code::format:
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

std::uintmax_t sizeOr0(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return 0;
    std::uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

bool inMemory(const std::string& path) {
    return path.empty() || path == ":memory:";
}

// SQLite keeps a store in up to three files; a fresh store must not meet the old one's side files.
constexpr const char* sideSuffixes[] = {"-wal", "-shm", "-journal"};

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Damage that SQLite's own check does not see: a file cut short. SQLite reads the missing end of the last
// page as zeros and its quick check looks at the shape of the pages, not at the values in them, so a store
// short by a few bytes opens "ok" with its last values read as 0 (the first row written, often the coins,
// lies at the very end of its page). A store's file only ever grows and shrinks by whole pages, and holds
// at least the pages its header counts unless a journal or write-ahead log beside it still has the rest.
// Returns what is wrong, or "" when nothing is seen (a file that is not a store is left to SQLite to name).
std::string cutShort(const std::string& path) {
    const std::uintmax_t size = sizeOr0(path);
    if (size == 0) return {}; // an empty file is an empty store
    std::ifstream in(path, std::ios::binary);
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    static const char magic[] = "SQLite format 3"; // and its terminating zero
    if (in.gcount() < 16 || !std::equal(magic, magic + 16, header)) return {};
    if (static_cast<std::size_t>(in.gcount()) < sizeof header)
        return "the file is " + std::to_string(size) + " bytes, shorter than a store's header";
    std::uint32_t pageSize = bigEndian(header + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return {};
    if (size % pageSize != 0)
        return "the file is " + std::to_string(size) + " bytes, not a whole number of " +
               std::to_string(pageSize) + "-byte pages";
    // The header's page count holds when the change counter matches the version it was written for.
    const std::uint32_t pages = bigEndian(header + 28, 4);
    const bool countHolds = pages > 0 && bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    const bool sideFilesHoldMore = sizeOr0(path + "-wal") > 0 || sizeOr0(path + "-journal") > 0;
    if (countHolds && !sideFilesHoldMore && size / pageSize < pages)
        return "the file holds " + std::to_string(size / pageSize) + " of the " + std::to_string(pages) +
               " pages its header names";
    return {};
}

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

// The file side of the store: one connection, used by the thread that opened it and then by the writer.
struct PreferenceDb {
    SqliteConnection db;
    SqliteStatement putInt;
    SqliteStatement putString;
    SqliteStatement remove;
    SqliteStatement removeAll;
    std::string failure; // what went wrong, for the log
    bool busy = false;   // ... and it was another connection's lock

    bool isOpen() const { return db.isOpen() && putInt.isPrepared(); }

    void close() {
        for (SqliteStatement* s : {&putInt, &putString, &remove, &removeAll})
            s->finalize();
        db.close();
    }

    OpenResult fail(const SqliteResult& r, const char* step) {
        failure = std::string(step) + ": " + r.message();
        busy = r.busy();
        close();
        return isDamage(r) ? OpenResult::damaged : OpenResult::unusable;
    }

    // Opens the file for reading and writing and makes the table when it is not there.
    OpenResult open(const std::string& path, bool create, milliseconds wait) {
        busy = false;
        if (SqliteResult r = db.open(path, create ? SqliteConnection::Access::readWriteCreate
                                                  : SqliteConnection::Access::readWrite);
            !r.ok())
            return fail(r, "open");
        db.setBusyTimeout(wait);
        // A write-ahead log makes a committed write durable against a killed process at the cost of a
        // fsync only at checkpoints; losing the last writes on power loss is acceptable for preferences.
        // When the mode cannot be switched (busy, read-only, a file system without shared memory) the
        // store goes on in the mode it has.
        if (SqliteResult r = db.exec("PRAGMA journal_mode=WAL"); isDamage(r)) return fail(r, "journal");
        db.exec("PRAGMA synchronous=NORMAL");
        // The table is made only when it is missing, so that opening a store someone else is writing to
        // takes no write lock.
        {
            SqliteStatement table;
            if (SqliteResult r = table.prepare(db, "SELECT 1 FROM sqlite_master WHERE name = 'preferences'");
                !r.ok())
                return fail(r, "schema");
            SqliteResult found = table.step();
            if (!found.ok()) return fail(found, "schema");
            table.finalize();
            if (!found.row())
                if (SqliteResult r = db.exec(schemaSql); !r.ok()) return fail(r, "schema");
        }
        const struct {
            SqliteStatement* out;
            const char* sql;
        } statements[] = {
            {&putInt, "INSERT OR REPLACE INTO preferences (key, type, int_value, text_value)"
                      " VALUES (?1, 'int', ?2, NULL)"},
            {&putString, "INSERT OR REPLACE INTO preferences (key, type, int_value, text_value)"
                         " VALUES (?1, 'string', NULL, ?2)"},
            {&remove, "DELETE FROM preferences WHERE key = ?1"},
            {&removeAll, "DELETE FROM preferences"},
        };
        for (const auto& s : statements)
            if (SqliteResult r = s.out->prepare(db, s.sql, true); !r.ok()) return fail(r, "prepare");
        failure.clear();
        return OpenResult::ok;
    }

    // Writes one round of changes in one transaction; on failure nothing of it is kept, `failure` says why
    // and the connection is closed (the next round opens it again, in case what stood in the way has gone).
    bool write(const std::string& path, const Changes& changes) {
        if (!isOpen() && open(path, false, writerWait) != OpenResult::ok) return false;
        if (!writeIn(changes)) {
            close();
            return false;
        }
        return true;
    }

    bool writeIn(const Changes& changes) {
        SqliteTransaction t(db, SqliteTransaction::Kind::immediate);
        if (!t.began().ok()) {
            failure = t.began().message();
            return false;
        }
        auto run = [this](SqliteStatement& s) {
            SqliteResult r = s.step();
            s.reset();
            if (!r.done()) failure = r.message();
            return r.done();
        };
        if (changes.clearFirst && !run(removeAll)) return false;
        for (const auto& [key, v] : changes.keys) {
            SqliteStatement* s = &remove;
            if (v && v->kind == Value::Kind::integer) {
                s = &putInt;
                s->bindText(1, key);
                s->bindInt(2, v->number);
            } else if (v) {
                s = &putString;
                s->bindText(1, key);
                s->bindText(2, v->text);
            } else {
                s->bindText(1, key);
            }
            if (!run(*s)) return false;
        }
        if (SqliteResult r = t.commit(); !r.ok()) {
            failure = r.message();
            return false;
        }
        return true;
    }
};

// Reads every value of the store open on `db` (on whatever connection), after checking the file.
OpenResult load(SqliteConnection& db, Values& out, std::string& failure, bool& busy) {
    auto failed = [&](const SqliteResult& r, const char* step) {
        failure = std::string(step) + ": " + r.message();
        busy = r.busy();
        // A store whose table has another shape is no store of ours.
        return isDamage(r) || r.code() == Code::error ? OpenResult::damaged : OpenResult::unusable;
    };
    {
        // The full check, not the quick one: a row out of key order (a byte edited in place) passes the quick
        // check, and its key is then listed but never found. A store of a few keys checks in no time.
        SqliteStatement check;
        if (SqliteResult r = check.prepare(db, "PRAGMA integrity_check(1)"); !r.ok())
            return failed(r, "check");
        SqliteResult r = check.step();
        if (!r.row()) return failed(r, "check");
        if (std::string verdict = check.columnText(0); verdict != "ok") {
            failure = "check: " + verdict;
            return OpenResult::damaged;
        }
    }
    SqliteStatement list;
    SqliteResult r = list.prepare(db, "SELECT key, type, int_value, text_value FROM preferences");
    if (!r.ok()) {
        // An empty file read without writing has no table yet: nothing saved.
        SqliteStatement tables;
        if (tables.prepare(db, "SELECT 1 FROM sqlite_master").ok() && tables.step().done())
            return OpenResult::ok;
        return failed(r, "read");
    }
    Values values;
    while ((r = list.step()).row()) {
        Value v;
        const bool isInt = list.columnText(1) == typeInt;
        const int column = isInt ? 2 : 3;
        const auto type = list.columnType(column);
        if (isInt && type == SqliteStatement::Type::integer) {
            v.kind = Value::Kind::integer;
            v.number = list.columnInt(2);
        } else if (list.columnText(1) == typeString && type != SqliteStatement::Type::null) {
            v.kind = Value::Kind::text;
            v.text = list.columnText(3);
        } else {
            v.kind = Value::Kind::unreadable;
            v.text = list.columnText(column);
        }
        values.insert_or_assign(list.columnText(0), std::move(v));
    }
    if (!r.done()) return failed(r, "read");
    out = std::move(values);
    return OpenResult::ok;
}

} // namespace

struct PreferenceStore::State {
    enum class Mode {
        memory,     // in memory by request: nothing to save
        file,       // backed by the file: changes go to the writer
        memoryOnly, // the file could not be read: nothing is ever written to it this run
    };

    std::string path;
    Mode mode = Mode::memory;
    std::string memoryOnlyReason;
    bool changedInMemoryOnly = false;

    // The game's side (its thread only).
    Values values;
    bool batchOpen = false;
    Values beforeBatch;
    Changes batchChanges;

    // Shared with the writer, under `m`.
    mutable std::mutex m;
    std::condition_variable wake; // the writer: work or a stop
    std::condition_variable done; // flush(): a try ended
    Changes pending;
    bool writing = false;
    bool stop = false;
    int flushing = 0;
    std::uint64_t started = 0;
    std::uint64_t finished = 0;
    Clock::time_point nextTry{};
    bool failing = false;
    bool failureLogged = false;
    std::string lastFailure;
    std::vector<std::pair<Log::Level, std::string>> logs;
    std::atomic<bool> hasLogs{false};

    // The writer's own.
    PreferenceDb db;
    std::thread writer;

    void open();
    void openFile();
    bool readUnwritable();
    void run();

    void queueLog(Log::Level level, std::string line) { // under m
        logs.emplace_back(level, std::move(line));
        hasLogs = true;
    }
    // Writes what the writer had to log: the log is the game thread's.
    void drainLogs() {
        if (!hasLogs.load(std::memory_order_acquire)) return;
        std::vector<std::pair<Log::Level, std::string>> out;
        {
            std::lock_guard lock(m);
            out.swap(logs);
            hasLogs = false;
        }
        for (const auto& [level, line] : out)
            Log::write(level, line);
    }

    void queue(Changes&& c) {
        if (c.empty()) return;
        if (mode == Mode::memoryOnly) changedInMemoryOnly = true;
        if (mode != Mode::file) return;
        {
            std::lock_guard lock(m);
            pending.absorb(std::move(c));
        }
        wake.notify_one();
    }

    void change(std::string_view key, std::optional<Value> v) {
        if (v)
            values.insert_or_assign(std::string(key), *v);
        else if (auto it = values.find(key); it != values.end())
            values.erase(it);
        if (batchOpen) {
            batchChanges.put(key, std::move(v));
            return;
        }
        Changes c;
        c.put(key, std::move(v));
        queue(std::move(c));
    }

    bool flush(milliseconds wait);
};

void PreferenceStore::State::open() {
    if (inMemory(path)) return;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !pathExists(parent)) fs::create_directories(parent, ec);
    openFile();
    if (mode == Mode::file) writer = std::thread([this] { run(); });
}

void PreferenceStore::State::openFile() {
    const bool existed = pathExists(path);
    OpenResult result = OpenResult::ok;
    if (std::string shortBy = existed ? cutShort(path) : std::string(); !shortBy.empty()) {
        db.failure = "check: " + shortBy;
        result = OpenResult::damaged;
    } else {
        result = db.open(path, !existed, openWait);
        if (result == OpenResult::ok) {
            result = load(db.db, values, db.failure, db.busy);
            if (result != OpenResult::ok) db.close();
        }
    }
    // Only a file that is there and was read as no store is damage; one that cannot be opened at all (a
    // folder in its place, a journal that is a directory, no right to it) is kept as it is.
    if (result == OpenResult::damaged && existed) {
        const std::string reason = db.failure;
        const std::string moved = moveAside(path);
        if (moved.empty()) {
            memoryOnlyReason = reason;
            mode = Mode::memoryOnly;
            Log::error("[PreferenceStore] " + path + " is damaged (" + reason +
                       ") and could not be moved aside; keeping preferences in memory for this run");
            return;
        }
        Log::warning("[PreferenceStore] " + path + " is damaged (" + reason + "); moved it to " + moved +
                     " and started a fresh store");
        values.clear();
        if (db.open(path, true, openWait) == OpenResult::ok) {
            mode = Mode::file;
            return;
        }
        memoryOnlyReason = db.failure;
        mode = Mode::memoryOnly;
        Log::error("[PreferenceStore] cannot make a fresh store at " + path + " (" + db.failure +
                   "); keeping preferences in memory for this run");
        return;
    }
    if (result == OpenResult::ok) {
        mode = Mode::file;
        if (db.db.isReadOnly()) {
            failureLogged = true;
            Log::warning("[PreferenceStore] " + path +
                         " is read-only; playing from memory and will retry saving changes");
        }
        return;
    }
    values.clear();
    if (existed && readUnwritable()) return;
    memoryOnlyReason = db.failure;
    mode = Mode::memoryOnly;
    Log::error("[PreferenceStore] cannot read " + path + " (" + db.failure +
               "); left it as it is and keeping preferences in memory for this run, without saving them");
}

// A store that could not be opened for writing: its values read straight from the file when that is
// possible, without locks or side files. Not when another writer holds it: the file may be half written.
bool PreferenceStore::State::readUnwritable() {
    const std::string reason = db.failure;
    if (db.busy) return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    SqliteConnection reader;
    if (!reader.open(path, SqliteConnection::Access::immutable).ok()) return false;
    std::string why;
    bool busy = false;
    if (load(reader, values, why, busy) != OpenResult::ok) {
        values.clear();
        db.failure = reason + "; " + why;
        return false;
    }
    mode = Mode::file;
    failureLogged = true;
    Log::warning("[PreferenceStore] cannot write " + path + " (" + reason +
                 "); read its values, playing from memory and will retry saving changes");
    return true;
}

void PreferenceStore::State::run() {
    std::unique_lock lock(m);
    milliseconds pause = firstRetry;
    for (;;) {
        if (stop) break;
        if (pending.empty()) {
            wake.wait(lock);
            continue;
        }
        if (Clock::now() < nextTry) {
            wake.wait_until(lock, nextTry);
            continue;
        }
        Changes taken = std::move(pending);
        pending = {};
        writing = true;
        ++started;
        lock.unlock();
        const bool saved = db.write(path, taken);
        const std::string failure = db.failure;
        lock.lock();
        writing = false;
        ++finished;
        if (saved) {
            if (failing)
                queueLog(Log::Level::info, "[PreferenceStore] saved the changes to " + path + " again");
            failing = false;
            failureLogged = false;
            lastFailure.clear();
            pause = firstRetry;
        } else {
            taken.absorb(std::move(pending));
            pending = std::move(taken);
            if (!failureLogged)
                queueLog(Log::Level::warning, "[PreferenceStore] could not save to " + path + " (" + failure +
                                                  "); keeping the changes in memory and will retry");
            failing = true;
            failureLogged = true;
            lastFailure = failure;
            nextTry = Clock::now() + (flushing > 0 ? flushRetry : pause);
            pause = std::min(pause * 2, lastRetry);
        }
        done.notify_all();
    }
    // Closing folds the write-ahead log back into the store: that, too, is the writer's, so that every
    // write to the file after the open comes from this one thread.
    lock.unlock();
    db.close();
}

bool PreferenceStore::State::flush(milliseconds wait) {
    if (mode != Mode::file) return !changedInMemoryOnly;
    std::unique_lock lock(m);
    if (pending.empty() && !writing) return true;
    const auto deadline = Clock::now() + wait;
    const std::uint64_t before = started;
    ++flushing;
    nextTry = Clock::now();
    wake.notify_all();
    for (;;) {
        const bool saved = pending.empty() && !writing;
        const bool tried = finished > before; // a try that began after this call has ended
        if (saved || (tried && Clock::now() >= deadline)) break;
        if (tried)
            done.wait_until(lock, deadline);
        else
            done.wait(lock);
    }
    --flushing;
    return pending.empty() && !writing;
}

PreferenceStore::PreferenceStore(const std::string& path) : path_(path), s_(std::make_unique<State>()) {
    s_->path = path;
    s_->open();
}

PreferenceStore::~PreferenceStore() {
    if (s_->writer.joinable()) {
        const bool saved = s_->flush(milliseconds(0));
        {
            std::lock_guard lock(s_->m);
            s_->stop = true;
        }
        s_->wake.notify_all();
        s_->writer.join();
        s_->drainLogs();
        if (!saved)
            Log::error("[PreferenceStore] could not save the last changes to " + path_ + " (" +
                       saveTrouble() + "); they are lost");
    }
    s_->drainLogs();
}

bool PreferenceStore::isPersistent() const {
    return s_->mode == State::Mode::file;
}

bool PreferenceStore::flush(std::chrono::milliseconds wait) {
    const bool saved = s_->flush(wait);
    s_->drainLogs();
    return saved;
}

bool PreferenceStore::hasUnsavedChanges() const {
    s_->drainLogs();
    if (s_->mode == State::Mode::memoryOnly) return s_->changedInMemoryOnly;
    if (s_->mode != State::Mode::file) return false;
    std::lock_guard lock(s_->m);
    return !s_->pending.empty() || s_->writing;
}

std::string PreferenceStore::saveTrouble() const {
    if (s_->mode == State::Mode::memoryOnly)
        return "the store could not be read, so nothing is saved this run: " + s_->memoryOnlyReason;
    std::lock_guard lock(s_->m);
    return s_->lastFailure;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    s_->drainLogs();
    auto it = s_->values.find(key);
    if (it == s_->values.end() || it->second.kind != Value::Kind::integer) return defaultValue;
    const std::int64_t v = it->second.number;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    s_->drainLogs();
    auto it = s_->values.find(key);
    if (it == s_->values.end() || it->second.kind != Value::Kind::text) return std::string(defaultValue);
    return it->second.text;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    s_->drainLogs();
    return s_->values.find(key) != s_->values.end();
}

void PreferenceStore::setInt(std::string_view key, int value) {
    s_->drainLogs();
    Value v;
    v.kind = Value::Kind::integer;
    v.number = value;
    s_->change(key, std::move(v));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    s_->drainLogs();
    Value v;
    v.kind = Value::Kind::text;
    v.text = std::string(value);
    s_->change(key, std::move(v));
}

void PreferenceStore::deleteKey(std::string_view key) {
    s_->drainLogs();
    s_->change(key, std::nullopt);
}

void PreferenceStore::deleteAll() {
    s_->drainLogs();
    s_->values.clear();
    if (s_->batchOpen) {
        s_->batchChanges.clearAll();
        return;
    }
    Changes c;
    c.clearAll();
    s_->queue(std::move(c));
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::all() const {
    s_->drainLogs();
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(s_->values.size());
    for (const auto& [key, v] : s_->values)
        out.emplace_back(key, v.kind == Value::Kind::integer ? std::to_string(v.number) : v.text);
    return out;
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : store_(store) {
    State& s = *store_.s_;
    if (s.batchOpen) return;
    s.batchOpen = true;
    s.beforeBatch = s.values;
    s.batchChanges = {};
    outermost_ = true;
}

PreferenceStore::Batch::~Batch() {
    if (!outermost_ || finished_) return;
    State& s = *store_.s_;
    s.values = std::move(s.beforeBatch);
    s.beforeBatch.clear();
    s.batchChanges = {};
    s.batchOpen = false;
}

bool PreferenceStore::Batch::commit() {
    if (finished_) return false;
    finished_ = true;
    if (!outermost_) return true;
    State& s = *store_.s_;
    s.batchOpen = false;
    s.beforeBatch.clear();
    s.queue(std::move(s.batchChanges));
    s.batchChanges = {};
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
