/*
 * Answers the cloud calls from the tables of a SQLite database. The constructor opens the store
 * and keeps the outcome in opened_; calls that use the store take fileMutex_ first and report a
 * failed open before they touch a table. Calls that carry a secret turn it into a user id through
 * userFor, which expects the lock to be held already. Document writes meet in write(), which
 * reads, checks, merges and stores inside one transaction; push messages are read and marked in
 * one as well. SQLite failures pass through failed and failedAs, so a busy store reaches the
 * caller as unavailable and other faults as internal.
 */
#include "platform/cloud/EmbeddedCloud.h"

#include "platform/storage/SqliteStatement.h"
#include "platform/storage/SqliteTransaction.h"

#include <chrono>
#include <filesystem>
#include <map>

namespace zeph {

namespace {

// Run at each open, so the statements leave tables that exist as they are; a column changed here
// would not reach a store that already has the table. The UNIQUE columns carry rules the calls
// rely on: one user per secret hash, one push token per user.
constexpr const char* schemaSql = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL UNIQUE, created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS documents (path TEXT PRIMARY KEY, body TEXT NOT NULL, updated TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, name TEXT NOT NULL, param_name TEXT NOT NULL,
    param_value TEXT NOT NULL, client_time TEXT NOT NULL, installation_id TEXT NOT NULL, user_id TEXT,
    received TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS collection (installation_id TEXT PRIMARY KEY, analytics INTEGER NOT NULL,
    crash_reports INTEGER NOT NULL, changed TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS push_tokens (token TEXT PRIMARY KEY, user_id TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS push_messages (id INTEGER PRIMARY KEY, token TEXT NOT NULL, sender TEXT NOT NULL,
    body TEXT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);
)sql";

std::string now() {
    return formatUtc(std::chrono::system_clock::now());
}

CloudStatus failed(const SqliteResult& r) {
    CloudStatus s;
    s.error = {r.busy() ? CloudErrorKind::unavailable : CloudErrorKind::internal, r.message()};
    return s;
}

// The same mapping as failed, for calls that return a value; the two must stay in step, or one
// fault would be reported as two kinds.
template <class T> CloudResult<T> failedAs(const SqliteResult& r) {
    return CloudResult<T>::failure(r.busy() ? CloudErrorKind::unavailable : CloudErrorKind::internal,
                                   r.message());
}

// Applies a write's fields to a document's top level, with `nowText` for server timestamps.
void applyFields(nlohmann::json& doc, const CloudFields& fields, const std::string& nowText) {
    // Fields the write does not name keep their stored value. A value that is an object replaces
    // the old one whole; nothing is merged below the top level.
    for (const auto& [name, field] : fields) {
        switch (field.kind) {
        case FieldValue::Kind::value:
            doc[name] = field.value;
            break;
        case FieldValue::Kind::serverTimestamp:
            doc[name] = nowText;
            break;
        // Whole numbers stay whole: 5 with by = 3 becomes 8, while 1.5 with by = 2 becomes 3.5. A
        // field that is missing or holds no number counts as zero, so the text "x" with by = 3
        // becomes 3.
        case FieldValue::Kind::increment: {
            auto it = doc.find(name);
            if (it != doc.end() && it->is_number_integer())
                doc[name] = it->get<std::int64_t>() + field.by;
            else if (it != doc.end() && it->is_number())
                doc[name] = it->get<double>() + static_cast<double>(field.by);
            else
                doc[name] = field.by;
            break;
        }
        }
    }
}

} // namespace

namespace {
// The turn-taking lock of a store file, shared by every backend of this process that opens it.
std::shared_ptr<TurnLock> lockOfFile(const std::string& path) {
    std::error_code ec;
    // The canonical form makes two spellings of one file the same key, and the weak variant also
    // accepts a file that does not exist yet. On an error it yields an empty path, and the backend
    // then gets a lock of its own.
    auto key = path == ":memory:" ? std::string() : std::filesystem::weakly_canonical(path, ec).string();
    if (key.empty()) return std::make_shared<TurnLock>(); // in memory: a store of its own
    // Guards the map alone and is held just for the lookup, not while a backend waits for its
    // turn.
    static std::mutex guard;
    static std::map<std::string, std::weak_ptr<TurnLock>> locks;
    std::lock_guard lock(guard);
    // The map holds weak pointers, so a lock dies with the last backend that uses it; dropping the
    // dead entries here keeps the map from growing with each path ever opened.
    std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = locks[key];
    auto held = slot.lock();
    if (!held) slot = held = std::make_shared<TurnLock>();
    return held;
}
} // namespace

// Takes the lock if it is free, else queues until unlock() hands it over. It is not recursive: a
// thread that calls it while holding the lock waits for itself.
void TurnLock::lock() {
    std::unique_lock l(mutex_);
    if (!held_ && waiting_.empty()) {
        held_ = true;
        return;
    }
    // Each waiter brings its own condition variable, so unlock() can wake exactly the thread whose
    // turn it is. It may live on the stack because this function does not return before the
    // pointer has left waiting_.
    std::condition_variable mine;
    waiting_.push_back(&mine);
    mine.wait(l, [&] { return handedTo_ == &mine; });
    // Cleared at once: a later waiter's variable may land at the same address and would otherwise
    // take this old handover for its own.
    handedTo_ = nullptr;
}

// With A holding and B and C waiting, A's unlock names B and leaves held_ true, so a newcomer D
// queues behind C instead of slipping in before B wakes.
void TurnLock::unlock() {
    std::lock_guard l(mutex_);
    if (waiting_.empty()) {
        held_ = false;
        return;
    }
    // Straight to the one that has waited longest: the lock stays held.
    handedTo_ = waiting_.front();
    waiting_.pop_front();
    // Notified while mutex_ is still held: the waiter cannot leave lock(), and so destroy its
    // condition variable, before this call is done with it.
    handedTo_->notify_one();
}

// path_ is declared before fileMutex_ and so is already set when lockOfFile reads it. The lock
// covers open() too, because that writes to the file.
EmbeddedCloud::EmbeddedCloud(std::string path) : path_(std::move(path)), fileMutex_(lockOfFile(path_)) {
    std::lock_guard lock(*fileMutex_);
    opened_ = open();
}

EmbeddedCloud::~EmbeddedCloud() = default;

CloudStatus EmbeddedCloud::open() {
    if (path_ != ":memory:") {
        std::error_code ec;
        auto parent = std::filesystem::path(path_).parent_path();
        // The error code is not looked at: if the folder could not be made, opening the database
        // just below fails and reports it.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    if (auto r = db_.open(path_); !r) return failed(r);
    // Set before the first statement that may meet another process's lock.
    db_.setBusyTimeout(std::chrono::milliseconds(10000));
    // WAL lets readers go on beside the one writer; a failure to switch (an odd file system) is not fatal.
    db_.exec("PRAGMA journal_mode=WAL");
    // Immediate takes the write lock up front. Of two processes that open a new file together, the
    // second waits and then finds the version row there, instead of adding another.
    SqliteTransaction t(db_, SqliteTransaction::Kind::immediate);
    if (!t.began()) return failed(t.began());
    if (auto r = db_.exec(schemaSql); !r) return failed(r);
    SqliteStatement s;
    if (auto r = s.prepare(db_, "SELECT max(version) FROM schema_version"); !r) return failed(r);
    auto r = s.step();
    if (!r.row()) return failed(r);
    // max() over an empty table still gives one row, holding NULL; that marks a store whose
    // version has not been written yet.
    const bool fresh = s.columnType(0) == SqliteStatement::Type::null;
    const auto version = s.columnInt(0);
    s.finalize();
    if (fresh) {
        if (auto w = db_.exec("INSERT INTO schema_version VALUES (" + std::to_string(schemaVersion) + ")");
            !w)
            return failed(w);
    } else if (version > schemaVersion) {
        // With schemaVersion 1, a stored 2 ends here, before the commit. An equal or lower number
        // passes and is left as it stands.
        CloudStatus st;
        st.error = {CloudErrorKind::unavailable, "the cloud store has schema version " +
                                                     std::to_string(version) + ", newer than this game's"};
        return st;
    }
    if (auto c = t.commit(); !c) return failed(c);
    return cloudOk();
}

// Returns what the constructor found and does not try again, so a failed open lasts as long as the
// object.
CloudStatus EmbeddedCloud::checkDependencies() {
    std::lock_guard lock(*fileMutex_);
    return opened_;
}

CloudResult<CloudUser> EmbeddedCloud::createUser() {
    std::lock_guard lock(*fileMutex_);
    if (!opened_.ok()) return {std::nullopt, opened_.error};
    // The id is the first 28 characters of one generated text and the secret comes from a second
    // call, so the id, which documents name as their owner, is no part of the secret.
    CloudUser user{newCloudSecret().substr(0, 28), newCloudSecret()};
    SqliteStatement s;
    if (auto r = s.prepare(db_, "INSERT INTO users (id, secret_hash, created) VALUES (?1, ?2, ?3)"); !r)
        return failedAs<CloudUser>(r);
    s.bindText(1, user.userId);
    // The table gets the hash alone; the caller receives the secret here and no later call can
    // read it back.
    s.bindText(2, cloudSecretHash(user.secret));
    s.bindText(3, now());
    if (auto r = s.step(); !r.done()) return failedAs<CloudUser>(r);
    return {std::move(user), {}};
}

// Looks a user up by the hash of the secret. The caller must hold fileMutex_; taking it here as
// well would deadlock, which is why authenticate() is a separate wrapper. It also checks opened_,
// so callers that start with it need no check of their own.
CloudResult<std::string> EmbeddedCloud::userFor(const std::string& secret) {
    using R = CloudResult<std::string>;
    if (!opened_.ok()) return {std::nullopt, opened_.error};
    if (secret.empty()) return R::failure(CloudErrorKind::unauthenticated, "no secret");
    SqliteStatement s;
    if (auto r = s.prepare(db_, "SELECT id FROM users WHERE secret_hash = ?1"); !r)
        return failedAs<std::string>(r);
    s.bindText(1, cloudSecretHash(secret));
    auto r = s.step();
    if (r.row()) return {s.columnText(0), {}};
    // A search that ends without a row is a refusal; a step that gives neither row nor end is a
    // fault of the store and is reported as such.
    if (r.done()) return R::failure(CloudErrorKind::unauthenticated, "unknown secret");
    return failedAs<std::string>(r);
}

CloudResult<std::string> EmbeddedCloud::authenticate(const std::string& secret) {
    std::lock_guard lock(*fileMutex_);
    return userFor(secret);
}

namespace {
// The document at `path`, parsed; an empty optional when there is none.
CloudResult<std::optional<nlohmann::json>> readDocument(SqliteConnection& db, const std::string& path) {
    using R = CloudResult<std::optional<nlohmann::json>>;
    SqliteStatement s;
    if (auto r = s.prepare(db, "SELECT body FROM documents WHERE path = ?1"); !r)
        return failedAs<std::optional<nlohmann::json>>(r);
    s.bindText(1, path);
    auto r = s.step();
    // A missing document is a success with an empty inner optional, so callers test ok() first and
    // the inner optional after it.
    if (r.done()) return {std::optional<nlohmann::json>{}, {}};
    if (!r.row()) return failedAs<std::optional<nlohmann::json>>(r);
    // Parsing without exceptions gives a discarded value for broken text. That is no object
    // either, so the one test below catches broken text and, say, a stored array.
    auto doc = nlohmann::json::parse(s.columnText(0), nullptr, false);
    if (!doc.is_object()) return R::failure(CloudErrorKind::internal, "a damaged document at " + path);
    return {std::optional<nlohmann::json>(std::move(doc)), {}};
}
} // namespace

// Asks for a secret that userFor knows; the owner rule applies to writes. One SELECT sees a
// consistent row, so no transaction is opened.
CloudResult<std::optional<nlohmann::json>> EmbeddedCloud::read(const std::string& secret,
                                                               const CloudPath& path) {
    std::lock_guard lock(*fileMutex_);
    auto user = userFor(secret);
    if (!user.ok()) return {std::nullopt, user.error};
    return readDocument(db_, path.text());
}

// Creates the document when it is missing, even with no fields, in which case an empty object is
// stored.
CloudStatus EmbeddedCloud::mergeWrite(const std::string& secret, const CloudPath& path,
                                      const CloudFields& fields) {
    return write(secret, path, fields, true);
}

// Differs from mergeWrite in one point: a missing document gives notFound.
CloudStatus EmbeddedCloud::update(const std::string& secret, const CloudPath& path,
                                  const CloudFields& fields) {
    return write(secret, path, fields, false);
}

// Reads the document, changes it in memory and stores it whole. That is correct only while nobody
// else writes in between, which the lock ensures within the process and the immediate transaction
// between processes.
CloudStatus EmbeddedCloud::write(const std::string& secret, const CloudPath& path, const CloudFields& fields,
                                 bool create) {
    std::lock_guard lock(*fileMutex_);
    auto deny = [](CloudErrorKind kind, std::string message) {
        CloudStatus s;
        s.error = {kind, std::move(message)};
        return s;
    };
    // Names are checked before the database is used, so one bad name refuses the whole write.
    for (const auto& [name, field] : fields)
        if (auto why = fieldNameFault(name); !why.empty()) return deny(CloudErrorKind::invalidArgument, why);
    auto user = userFor(secret);
    if (!user.ok()) return {std::nullopt, user.error};
    const std::string& userId = *user.value;

    SqliteTransaction t(db_, SqliteTransaction::Kind::immediate);
    if (!t.began()) return failed(t.began());
    // The access rules, on the player document as it stands inside this transaction.
    auto player = readDocument(db_, path.playerDocumentText());
    if (!player.ok()) return {std::nullopt, player.error};
    if (*player.value) {
        const auto& doc = **player.value;
        // A player document without an owner field may be written by any known user. One with an
        // owner takes writes from that user alone, and an owner that is not text matches nobody.
        // The same test guards the documents below it.
        auto owner = doc.find(ownerField);
        if (owner != doc.end() && !(owner->is_string() && owner->get<std::string>() == userId))
            return deny(CloudErrorKind::denied,
                        "the player document " + path.playerDocumentText() + " belongs to another user");
    }
    // Ownership can be claimed only for oneself: user "u1" may write "u1", but not "u2", an
    // increment or a timestamp. Below the player document the field has no special meaning and is
    // not checked.
    if (path.isPlayerDocument())
        for (const auto& [name, field] : fields)
            if (name == ownerField && !(field.kind == FieldValue::Kind::value && field.value.is_string() &&
                                        field.value.get<std::string>() == userId))
                return deny(CloudErrorKind::denied, "a \"userId\" that is not the writer's own");

    // For the player document itself the copy read for the owner check is used again; player must
    // not be touched after this move.
    auto current = path.isPlayerDocument() ? std::move(player) : readDocument(db_, path.text());
    if (!current.ok()) return {std::nullopt, current.error};
    if (!*current.value && !create)
        return deny(CloudErrorKind::notFound, "no document at " + path.text() + " to update");
    nlohmann::json doc = *current.value ? std::move(**current.value) : nlohmann::json::object();
    // Taken once, so the document's timestamps and the updated column agree exactly.
    const std::string stamp = now();
    applyFields(doc, fields, stamp);

    SqliteStatement s;
    if (auto r = s.prepare(
            db_, "INSERT INTO documents (path, body, updated) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (path) DO UPDATE SET body = excluded.body, updated = excluded.updated");
        !r)
        return failed(r);
    s.bindText(1, path.text());
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw out of this
    // call.
    s.bindText(2, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    s.bindText(3, stamp);
    if (auto r = s.step(); !r.done()) return failed(r);
    s.finalize();
    if (auto r = t.commit(); !r) return failed(r);
    return cloudOk();
}

// An empty secret logs the event without a user, while a secret that is given but unknown refuses
// it.
CloudStatus EmbeddedCloud::logEvent(const std::string& secret, const CloudEvent& event) {
    std::lock_guard lock(*fileMutex_);
    // Checked here because userFor, which does it for other calls, is skipped when there is no
    // secret.
    if (!opened_.ok()) return opened_;
    std::optional<std::string> userId;
    if (!secret.empty()) {
        auto user = userFor(secret);
        if (!user.ok()) return {std::nullopt, user.error};
        userId = *user.value;
    }
    SqliteStatement s;
    if (auto r =
            s.prepare(db_, "INSERT INTO events (name, param_name, param_value, client_time, installation_id, "
                           "user_id, received) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        !r)
        return failed(r);
    s.bindText(1, event.name);
    s.bindText(2, event.paramName);
    s.bindText(3, event.paramValue);
    s.bindText(4, formatUtc(event.time));
    s.bindText(5, event.installationId);
    if (userId)
        s.bindText(6, *userId);
    else
        s.bindNull(6);
    s.bindText(7, now());
    if (auto r = s.step(); !r.done()) return failed(r);
    return cloudOk();
}

// Keyed by installation, so it works without a user. A repeated call overwrites the row, and the
// latest choice is the one kept. The INSERT names no columns and depends on their order in the
// schema.
CloudStatus EmbeddedCloud::setCollection(const std::string& installationId, bool analytics,
                                         bool crashReports) {
    std::lock_guard lock(*fileMutex_);
    if (!opened_.ok()) return opened_;
    SqliteStatement s;
    if (auto r = s.prepare(
            db_, "INSERT INTO collection VALUES (?1, ?2, ?3, ?4) ON CONFLICT (installation_id) DO "
                 "UPDATE SET analytics = excluded.analytics, crash_reports = excluded.crash_reports, "
                 "changed = excluded.changed");
        !r)
        return failed(r);
    s.bindText(1, installationId);
    s.bindInt(2, analytics ? 1 : 0);
    s.bindInt(3, crashReports ? 1 : 0);
    s.bindText(4, now());
    if (auto r = s.step(); !r.done()) return failed(r);
    return cloudOk();
}

// Gives a user the same token each time. Should another process register the user between the
// SELECT and the INSERT, the unique user_id makes the INSERT fail rather than leave two tokens.
CloudResult<std::string> EmbeddedCloud::registerPush(const std::string& secret) {
    std::lock_guard lock(*fileMutex_);
    auto user = userFor(secret);
    if (!user.ok()) return user;
    SqliteStatement s;
    if (auto r = s.prepare(db_, "SELECT token FROM push_tokens WHERE user_id = ?1"); !r)
        return failedAs<std::string>(r);
    s.bindText(1, *user.value);
    if (auto r = s.step(); r.row()) return {s.columnText(0), {}};
    s.finalize();
    std::string token = newCloudSecret();
    if (auto r = s.prepare(db_, "INSERT INTO push_tokens (token, user_id) VALUES (?1, ?2)"); !r)
        return failedAs<std::string>(r);
    s.bindText(1, token);
    s.bindText(2, *user.value);
    if (auto r = s.step(); !r.done()) return failedAs<std::string>(r);
    return {token, {}};
}

// Reading and marking share one immediate transaction, so two clients of the same user cannot both
// take a message.
CloudResult<std::vector<PushMessage>> EmbeddedCloud::takePushMessages(const std::string& secret) {
    using V = std::vector<PushMessage>;
    std::lock_guard lock(*fileMutex_);
    auto user = userFor(secret);
    if (!user.ok()) return {std::nullopt, user.error};
    SqliteTransaction t(db_, SqliteTransaction::Kind::immediate);
    if (!t.began()) return failedAs<V>(t.began());
    SqliteStatement s;
    if (auto r = s.prepare(db_, "SELECT m.id, m.sender, m.body FROM push_messages m JOIN push_tokens t ON "
                                "t.token = m.token WHERE t.user_id = ?1 AND m.delivered = 0 ORDER BY m.id");
        !r)
        return failedAs<V>(r);
    s.bindText(1, *user.value);
    V out;
    // Rows come in id order, so this ends as the highest id read: 9 after 3, 5 and 9. It stays -1
    // when nothing is waiting, and the UPDATE is skipped.
    std::int64_t last = -1;
    SqliteResult r;
    while ((r = s.step()).row()) {
        last = s.columnInt(0);
        out.push_back({s.columnText(1), s.columnText(2)});
    }
    if (!r.done()) return failedAs<V>(r);
    s.finalize();
    if (last >= 0) {
        if (auto p =
                s.prepare(db_, "UPDATE push_messages SET delivered = 1 WHERE delivered = 0 AND id <= ?1 AND "
                               "token IN (SELECT token FROM push_tokens WHERE user_id = ?2)");
            !p)
            return failedAs<V>(p);
        s.bindInt(1, last);
        s.bindText(2, *user.value);
        if (auto u = s.step(); !u.done()) return failedAs<V>(u);
        s.finalize();
    }
    // The messages are returned only after the commit; if it fails, the caller gets the error and
    // no list.
    if (auto c = t.commit(); !c) return failedAs<V>(c);
    return {std::move(out), {}};
}

// The token is not looked up: a message for an unregistered one is stored, but the join in
// takePushMessages does not find it.
CloudStatus EmbeddedCloud::queuePushMessage(const std::string& token, const std::string& sender,
                                            const std::string& body) {
    std::lock_guard lock(*fileMutex_);
    if (!opened_.ok()) return opened_;
    SqliteStatement s;
    if (auto r = s.prepare(db_, "INSERT INTO push_messages (token, sender, body) VALUES (?1, ?2, ?3)"); !r)
        return failed(r);
    s.bindText(1, token);
    s.bindText(2, sender);
    s.bindText(3, body);
    if (auto r = s.step(); !r.done()) return failed(r);
    return cloudOk();
}

} // namespace zeph

namespace zeph {

// Takes no secret. The prefix is compared as plain text, not by segment, so "players/ab" also
// lists what lies under "players/abc".
CloudResult<std::vector<CloudDocument>> EmbeddedCloud::listDocuments(const std::string& prefix) {
    using List = std::vector<CloudDocument>;
    std::lock_guard lock(*fileMutex_);
    if (!opened_.ok()) return CloudResult<List>{std::nullopt, opened_.error};
    SqliteStatement s;
    // substr, not LIKE: a "%" or "_" in the prefix is a character of the path, not a pattern.
    if (auto r = s.prepare(db_, "SELECT path, body FROM documents WHERE substr(path, 1, length(?1)) = ?1 "
                                "ORDER BY path");
        !r)
        return failedAs<List>(r);
    s.bindText(1, prefix);
    List list;
    for (;;) {
        auto r = s.step();
        if (r.done()) break;
        if (!r.row()) return failedAs<List>(r);
        auto body = nlohmann::json::parse(s.columnText(1), nullptr, false);
        if (body.is_discarded()) continue; // a body no one can read says nothing to a report
        list.push_back({s.columnText(0), std::move(body)});
    }
    return {std::move(list), {}};
}

// Counts per name over the whole table; a name that was never logged is absent rather than listed
// with 0.
CloudResult<std::vector<CloudEventCount>> EmbeddedCloud::countEvents() {
    using List = std::vector<CloudEventCount>;
    std::lock_guard lock(*fileMutex_);
    if (!opened_.ok()) return CloudResult<List>{std::nullopt, opened_.error};
    SqliteStatement s;
    if (auto r = s.prepare(db_, "SELECT name, count(*) FROM events GROUP BY name ORDER BY name"); !r)
        return failedAs<List>(r);
    List list;
    for (;;) {
        auto r = s.step();
        if (r.done()) break;
        if (!r.row()) return failedAs<List>(r);
        list.push_back({s.columnText(0), s.columnInt(1)});
    }
    return {std::move(list), {}};
}

} // namespace zeph
