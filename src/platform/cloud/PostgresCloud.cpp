/*
 * Answers the cloud calls by running SQL functions in the zeph_cloud schema over one libpq
 * connection. The rules for secrets, paths and owners live in those functions; their refusals come
 * back as SQLSTATE codes that kindOf turns into error kinds. A call on the store takes mutex_,
 * passes ready(), which connects and settles the schema version once, and then runs one Query.
 * Where the login is allowed to, ready() also brings the schema up to date through migrateLocked,
 * while migrate() offers the same step directly. A schema fault found by ready() is remembered and
 * answers later calls as well.
 */
#include "platform/cloud/PostgresCloud.h"

#include <postgresql/libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace zeph {

namespace {

// The schema, one entry per version; a migration runs those above the stored version, in one transaction.
// Custom SQLSTATEs carry the store's refusals to the client: ZC401 unauthenticated, ZC403 denied, ZC404 no
// document to update, ZC400 invalid path, ZC422 invalid field.
const std::vector<std::string> migrations = {
    R"sql(
CREATE TABLE zeph_cloud.users (id text PRIMARY KEY, secret_hash bytea NOT NULL UNIQUE,
    created timestamp NOT NULL DEFAULT (now() AT TIME ZONE 'UTC'));
CREATE TABLE zeph_cloud.documents (path text PRIMARY KEY, body jsonb NOT NULL, updated timestamp NOT NULL);
CREATE TABLE zeph_cloud.events (id bigserial PRIMARY KEY, name text NOT NULL, param_name text NOT NULL,
    param_value text NOT NULL, client_time timestamp NOT NULL, installation_id text NOT NULL, user_id text,
    received timestamp NOT NULL DEFAULT (now() AT TIME ZONE 'UTC'));
CREATE TABLE zeph_cloud.collection (installation_id text PRIMARY KEY, analytics boolean NOT NULL,
    crash_reports boolean NOT NULL, changed timestamp NOT NULL);
CREATE TABLE zeph_cloud.push_tokens (token text PRIMARY KEY, user_id text NOT NULL UNIQUE);
CREATE TABLE zeph_cloud.push_messages (id bigserial PRIMARY KEY, token text NOT NULL, sender text NOT NULL,
    body text NOT NULL, delivered boolean NOT NULL DEFAULT false);

CREATE FUNCTION zeph_cloud.now_utc() RETURNS text LANGUAGE sql STABLE
    AS $$ SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"') $$;

CREATE FUNCTION zeph_cloud.user_for(p_secret text) RETURNS text LANGUAGE plpgsql STABLE
    SET search_path = zeph_cloud, pg_temp AS $$
DECLARE v text;
BEGIN
    IF p_secret IS NULL OR p_secret = '' THEN RAISE EXCEPTION 'no secret' USING ERRCODE = 'ZC401'; END IF;
    SELECT id INTO v FROM users WHERE secret_hash = sha256(convert_to(p_secret, 'UTF8'));
    IF v IS NULL THEN RAISE EXCEPTION 'unknown secret' USING ERRCODE = 'ZC401'; END IF;
    RETURN v;
END $$;

CREATE FUNCTION zeph_cloud.check_path(p_path text[]) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text; n int := coalesce(array_length(p_path, 1), 0);
BEGIN
    IF n = 0 OR n % 2 <> 0 OR n > 16 OR array_ndims(p_path) <> 1 THEN
        RAISE EXCEPTION 'not a document path' USING ERRCODE = 'ZC400';
    END IF;
    FOREACH s IN ARRAY p_path LOOP
        IF s IS NULL OR s = '' OR s = '.' OR s = '..' OR octet_length(s) > 128 OR strpos(s, '/') > 0
           OR s ~ '[[:cntrl:]]' THEN
            RAISE EXCEPTION 'invalid path segment' USING ERRCODE = 'ZC400';
        END IF;
    END LOOP;
    RETURN array_to_string(p_path, '/');
END $$;

CREATE FUNCTION zeph_cloud.create_user(OUT user_id text, OUT secret text) LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = zeph_cloud, pg_temp AS $$
BEGIN
    user_id := replace(gen_random_uuid()::text, '-', '');
    secret := replace(gen_random_uuid()::text, '-', '') || replace(gen_random_uuid()::text, '-', '');
    INSERT INTO users (id, secret_hash) VALUES (user_id, sha256(convert_to(secret, 'UTF8')));
END $$;

CREATE FUNCTION zeph_cloud.authenticate(p_secret text) RETURNS text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = zeph_cloud, pg_temp AS $$ SELECT zeph_cloud.user_for(p_secret) $$;

CREATE FUNCTION zeph_cloud.read_document(p_secret text, p_path text[]) RETURNS jsonb LANGUAGE plpgsql STABLE
    SECURITY DEFINER SET search_path = zeph_cloud, pg_temp AS $$
BEGIN
    PERFORM zeph_cloud.user_for(p_secret);
    RETURN (SELECT body FROM documents WHERE path = zeph_cloud.check_path(p_path));
END $$;

CREATE FUNCTION zeph_cloud.write_document(p_secret text, p_path text[], p_values jsonb, p_increments jsonb,
    p_stamps text[], p_create boolean) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = zeph_cloud, pg_temp AS $$
DECLARE
    v_user text := zeph_cloud.user_for(p_secret);
    v_path text := zeph_cloud.check_path(p_path);
    v_player text := p_path[1] || '/' || p_path[2];
    v_owner jsonb;
    v_body jsonb;
    k text;
    v_by jsonb;
BEGIN
    IF jsonb_typeof(p_values) IS DISTINCT FROM 'object' OR jsonb_typeof(p_increments) IS DISTINCT FROM 'object' THEN
        RAISE EXCEPTION 'fields must be objects' USING ERRCODE = 'ZC422';
    END IF;
    -- Every write under one player document goes in turn, so the owner checked is the owner written.
    PERFORM pg_advisory_xact_lock(hashtextextended(v_player, 0));
    SELECT body -> 'userId' INTO v_owner FROM documents WHERE path = v_player;
    IF v_owner IS NOT NULL AND v_owner IS DISTINCT FROM to_jsonb(v_user) THEN
        RAISE EXCEPTION 'the player document belongs to another user' USING ERRCODE = 'ZC403';
    END IF;
    IF array_length(p_path, 1) = 2 AND ((p_values ? 'userId' AND p_values -> 'userId' IS DISTINCT FROM to_jsonb(v_user))
        OR p_increments ? 'userId' OR 'userId' = ANY(coalesce(p_stamps, '{}'))) THEN
        RAISE EXCEPTION 'a userId that is not the writer''s own' USING ERRCODE = 'ZC403';
    END IF;
    SELECT body INTO v_body FROM documents WHERE path = v_path FOR UPDATE;
    IF NOT FOUND THEN
        IF NOT p_create THEN RAISE EXCEPTION 'no document to update' USING ERRCODE = 'ZC404'; END IF;
        v_body := '{}'::jsonb;
    END IF;
    v_body := v_body || p_values;
    FOR k, v_by IN SELECT key, value FROM jsonb_each(p_increments) LOOP
        IF jsonb_typeof(v_by) <> 'number' THEN
            RAISE EXCEPTION 'an increment that is no number' USING ERRCODE = 'ZC422';
        END IF;
        v_body := v_body || jsonb_build_object(k,
            CASE WHEN jsonb_typeof(v_body -> k) = 'number' THEN (v_body ->> k)::numeric ELSE 0 END
            + (v_by #>> '{}')::numeric);
    END LOOP;
    FOREACH k IN ARRAY coalesce(p_stamps, '{}') LOOP
        v_body := v_body || jsonb_build_object(k, zeph_cloud.now_utc());
    END LOOP;
    INSERT INTO documents (path, body, updated) VALUES (v_path, v_body, now() AT TIME ZONE 'UTC')
        ON CONFLICT (path) DO UPDATE SET body = excluded.body, updated = excluded.updated;
END $$;

CREATE FUNCTION zeph_cloud.log_event(p_secret text, p_name text, p_param_name text, p_param_value text,
    p_client_time text, p_installation text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = zeph_cloud, pg_temp AS $$
DECLARE v_user text;
BEGIN
    IF coalesce(p_secret, '') <> '' THEN v_user := zeph_cloud.user_for(p_secret); END IF;
    INSERT INTO events (name, param_name, param_value, client_time, installation_id, user_id)
        VALUES (p_name, p_param_name, p_param_value, p_client_time::timestamptz AT TIME ZONE 'UTC', p_installation,
                v_user);
END $$;

CREATE FUNCTION zeph_cloud.set_collection(p_installation text, p_analytics boolean, p_crash boolean)
    RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = zeph_cloud, pg_temp AS $$
    INSERT INTO collection VALUES (p_installation, p_analytics, p_crash, now() AT TIME ZONE 'UTC')
        ON CONFLICT (installation_id) DO UPDATE SET analytics = excluded.analytics,
            crash_reports = excluded.crash_reports, changed = excluded.changed $$;

CREATE FUNCTION zeph_cloud.register_push(p_secret text) RETURNS text LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = zeph_cloud, pg_temp AS $$
DECLARE v_user text := zeph_cloud.user_for(p_secret); v_token text;
BEGIN
    INSERT INTO push_tokens (token, user_id)
        VALUES (replace(gen_random_uuid()::text, '-', '') || replace(gen_random_uuid()::text, '-', ''), v_user)
        ON CONFLICT (user_id) DO NOTHING;
    SELECT token INTO v_token FROM push_tokens WHERE user_id = v_user;
    RETURN v_token;
END $$;

CREATE FUNCTION zeph_cloud.take_push_messages(p_secret text) RETURNS TABLE (sender text, body text)
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = zeph_cloud, pg_temp AS $$
DECLARE v_user text := zeph_cloud.user_for(p_secret);
BEGIN
    RETURN QUERY WITH taken AS (
        UPDATE push_messages m SET delivered = true FROM push_tokens t
        WHERE t.token = m.token AND t.user_id = v_user AND NOT m.delivered RETURNING m.id, m.sender, m.body)
        SELECT taken.sender, taken.body FROM taken ORDER BY taken.id;
END $$;

CREATE FUNCTION zeph_cloud.queue_push_message(p_token text, p_sender text, p_body text) RETURNS void
    LANGUAGE sql SECURITY DEFINER SET search_path = zeph_cloud, pg_temp
    AS $$ INSERT INTO push_messages (token, sender, body) VALUES (p_token, p_sender, p_body) $$;

CREATE FUNCTION zeph_cloud.current_schema_version() RETURNS integer LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = zeph_cloud, pg_temp AS $$ SELECT max(version) FROM schema_version $$;

-- The game's role runs the store's functions and nothing else (the studio's queue_push_message is not
-- among them).
REVOKE ALL ON ALL TABLES IN SCHEMA zeph_cloud FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA zeph_cloud FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA zeph_cloud FROM PUBLIC;
REVOKE ALL ON SCHEMA zeph_cloud FROM PUBLIC;
GRANT USAGE ON SCHEMA zeph_cloud TO zephrallo_game;
GRANT EXECUTE ON FUNCTION zeph_cloud.create_user(), zeph_cloud.authenticate(text),
    zeph_cloud.read_document(text, text[]), zeph_cloud.write_document(text, text[], jsonb, jsonb, text[], boolean),
    zeph_cloud.log_event(text, text, text, text, text, text), zeph_cloud.set_collection(text, boolean, boolean),
    zeph_cloud.register_push(text), zeph_cloud.take_push_messages(text), zeph_cloud.current_schema_version()
    TO zephrallo_game;
)sql",
    // The studio's read-only listings, for `zephrallo report`: only members of the studio's role may run
    // them. The game's role is not one, and a function is everyone's to run until that right is taken back.
    R"sql(
DO $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zephrallo_studio') THEN
        CREATE ROLE zephrallo_studio NOLOGIN;
    END IF;
END $$;

CREATE FUNCTION zeph_cloud.list_documents(p_prefix text) RETURNS TABLE (path text, body jsonb)
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = zeph_cloud, pg_temp AS $$
    -- left(), not LIKE: a "%" or "_" in the prefix is a character of the path, not a pattern.
    SELECT d.path, d.body FROM documents d WHERE left(d.path, length(p_prefix)) = p_prefix ORDER BY d.path $$;

CREATE FUNCTION zeph_cloud.count_events() RETURNS TABLE (name text, count bigint)
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = zeph_cloud, pg_temp AS $$
    SELECT e.name, count(*) FROM events e GROUP BY e.name ORDER BY e.name $$;

REVOKE ALL ON FUNCTION zeph_cloud.list_documents(text), zeph_cloud.count_events() FROM PUBLIC;
GRANT USAGE ON SCHEMA zeph_cloud TO zephrallo_studio;
GRANT EXECUTE ON FUNCTION zeph_cloud.list_documents(text), zeph_cloud.count_events(),
    zeph_cloud.current_schema_version() TO zephrallo_studio;
)sql",
};

// Lets unique_ptr free results with PQclear, as libpq requires; early returns then need no
// cleanup.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Exact codes are tested before the class prefixes. For example 22P02, text that does not parse as
// its type, gives invalidArgument, 57P01, a server shutting down, gives unavailable, and 23505, a
// duplicate key, falls through to internal.
CloudErrorKind kindOf(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // A missing result or a result without a state becomes the empty text. That happens when libpq
    // itself failed, mostly on a lost connection, and so counts as unavailable below.
    const std::string s = state ? state : "";
    if (s == "ZC401") return CloudErrorKind::unauthenticated;
    if (s == "ZC403" || s == "42501") return CloudErrorKind::denied;
    if (s == "ZC404") return CloudErrorKind::notFound;
    if (s == "ZC400") return CloudErrorKind::invalidPath;
    if (s == "ZC422" || s.starts_with("22")) return CloudErrorKind::invalidArgument;
    if (s.starts_with("08") || s.starts_with("57") || s.empty()) return CloudErrorKind::unavailable;
    return CloudErrorKind::internal;
}

// Prefers the server's primary message, which leaves out detail and hint lines. Without one it
// reads the connection's last error, so it must run before another command on that connection
// replaces that text.
std::string messageOf(const PGresult* r, pg_conn* conn) {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string m = primary ? primary : (conn ? PQerrorMessage(conn) : "no connection");
    // libpq ends its connection messages with a line break, which would tear the longer messages
    // built around this one.
    while (!m.empty() && (m.back() == '\n' || m.back() == ' '))
        m.pop_back();
    return m;
}

// Lists travel as one JSON parameter that the SQL unpacks again, for example ["players","p1"].
// JSON does the quoting, so a comma, quote or brace in an item needs no array-literal escaping.
nlohmann::json jsonArray(const std::vector<std::string>& items) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& s : items)
        a.push_back(s);
    return a;
}

// Replaces invalid UTF-8 instead of throwing, so a bad byte in a field cannot raise an exception
// in the middle of a call.
std::string dumpJson(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// One statement with text parameters (a null pointer is SQL NULL).
class PostgresCloud::Query {
public:
    // Runs the statement at once and waits for the answer. The caller must hold the mutex and have
    // a connection; conn is borrowed and must outlive the object.
    Query(pg_conn* conn, const char* sql, std::vector<std::optional<std::string>> params) : conn_(conn) {
        // These pointers lead into params, which stays unchanged until PQexecParams returns; the
        // optionals tell SQL NULL from an empty text.
        std::vector<const char*> values;
        for (const auto& p : params)
            values.push_back(p ? p->c_str() : nullptr);
        // No parameter types are given, so the server infers them; that is why statements with
        // jsonb or boolean parameters carry casts such as $3::jsonb. The final 0 asks for results
        // as text, which the accessors below depend on.
        result_.reset(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0));
    }
    // A statement that returns rows and one that returns none end in different states, and both
    // count as success. A null result, which libpq gives when it could not send or had no memory,
    // is a failure.
    bool ok() const {
        auto s = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
        return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
    }
    // Meaningful only when ok() is false. Fetch it before the next statement, since it may have to
    // read the connection's current message.
    CloudError error() const { return {kindOf(result_.get()), messageOf(result_.get(), conn_)}; }
    int rows() const { return PQntuples(result_.get()); }
    // text() gives an empty text for NULL too, so a caller to whom the difference matters has to
    // ask this first.
    bool isNull(int row, int col) const { return PQgetisnull(result_.get(), row, col); }
    std::string text(int row, int col) const { return PQgetvalue(result_.get(), row, col); }

private:
    pg_conn* conn_;
    Result result_;
};

// Does not connect; the first call that needs the store does, through ready(). An unreachable
// server therefore shows in that call's error and not here.
PostgresCloud::PostgresCloud(std::string conninfo) : conninfo_(std::move(conninfo)) {
    identity_ = redacted(conninfo_);
}

PostgresCloud::~PostgresCloud() {
    if (conn_) PQfinish(conn_);
}

std::string PostgresCloud::redacted(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    // The raw text is not echoed when it cannot be parsed, because it may contain a password. The
    // error text belongs to libpq and is freed with its own function.
    if (!options) {
        if (error) PQfreemem(error);
        return "postgresql://(unreadable connection text)";
    }
    std::string user, host, port, db;
    // The list ends with an entry whose keyword is null; an option that was not given has a null
    // value and is skipped.
    for (auto* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        std::string k = o->keyword;
        if (k == "user") user = o->val;
        if (k == "host") host = o->val;
        if (k == "port") port = o->val;
        if (k == "dbname") db = o->val;
    }
    PQconninfoFree(options);
    return "postgresql://" + (user.empty() ? "" : user + "@") + host + (port.empty() ? "" : ":" + port) +
           "/" + db;
}

// Makes conn_ usable or reports unavailable; the caller holds mutex_. PQstatus tells what libpq
// last saw and does not ask the server, so a connection lost in silence fails in the next query
// and is repaired by the call after it.
CloudStatus PostgresCloud::connect() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return cloudOk();
    if (conn_) {
        // A reset keeps the connection object and its parameters. If that fails, the object is
        // dropped and a fresh connection is tried in the same call.
        PQreset(conn_);
        if (PQstatus(conn_) == CONNECTION_OK) return cloudOk();
        PQfinish(conn_);
        conn_ = nullptr;
    }
    // A bounded wait for a server that does not answer; the URL's own connect_timeout wins when it has one.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"5", conninfo_.c_str(), nullptr};
    // The 1 lets "dbname" hold a whole connection string or URL. Its parts override entries that
    // come earlier, so connect_timeout has to stand before it to act as a mere default.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        CloudStatus s;
        // The message lives in the connection and must be copied before PQfinish.
        s.error = {CloudErrorKind::unavailable, messageOf(nullptr, conn_)};
        if (conn_) PQfinish(conn_);
        // Null marks that there is no connection: the next call starts afresh and the destructor
        // does not finish it twice.
        conn_ = nullptr;
        return s;
    }
    // The server's notices ("already exists, skipping") are no news for the game.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    return cloudOk();
}

// The entry for callers outside the class. The work is in migrateLocked because ready() already
// holds mutex_ when it finds that a migration is needed.
CloudStatus PostgresCloud::migrate(int upTo) {
    std::lock_guard lock(mutex_);
    if (auto c = connect(); !c.ok()) return c;
    return migrateLocked(upTo);
}

// Brings the schema to version upTo in one transaction, so a failure at any step also undoes the
// steps before it. Needs mutex_ held and a live connection. A store already at or above upTo keeps
// its version; there is no way down.
CloudStatus PostgresCloud::migrateLocked(int upTo) {
    // With two migrations, 0 becomes 1 and 9 becomes 2, so the loop below cannot index past the
    // list.
    upTo = std::clamp(upTo, 1, static_cast<int>(migrations.size()));
    // The error is copied before ROLLBACK, which would replace the connection's message. The
    // rollback also frees the connection for later calls, since a failed transaction refuses
    // further statements.
    auto fail = [this](const Query& q) {
        CloudStatus s;
        s.error = q.error();
        Query(conn_, "ROLLBACK", {});
        return s;
    };
    Query begin(conn_, "BEGIN", {});
    if (!begin.ok()) return fail(begin);
    // Two migrations at once take turns.
    if (Query q(conn_, "SELECT pg_advisory_xact_lock(7262011)", {}); !q.ok()) return fail(q);
    // These steps do nothing when their object exists, so they can run each time. The role needs
    // its own test because roles belong to the whole server and another database there may have
    // made it already.
    for (const char* sql :
         {"CREATE SCHEMA IF NOT EXISTS zeph_cloud",
          "CREATE TABLE IF NOT EXISTS zeph_cloud.schema_version (version integer NOT NULL)",
          "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zephrallo_game') "
          "THEN CREATE ROLE zephrallo_game NOLOGIN; END IF; END $$"})
        if (Query q(conn_, sql, {}); !q.ok()) return fail(q);
    // Read after the advisory lock: whoever waited for another migration now sees its result and
    // skips what is done. An empty table counts as version 0.
    Query current(conn_, "SELECT coalesce(max(version), 0) FROM zeph_cloud.schema_version", {});
    if (!current.ok()) return fail(current);
    const int version = std::stoi(current.text(0, 0));
    // Such a store was made with more migrations than are listed here, so it is left alone.
    if (version > static_cast<int>(migrations.size())) {
        Query(conn_, "ROLLBACK", {});
        CloudStatus s;
        s.error = {CloudErrorKind::unavailable,
                   "the store's schema version " + std::to_string(version) + " is newer than this game's"};
        return s;
    }
    // Entry v leads from version v to v + 1. From 0 up to 2 this runs entries 0 and 1 and records
    // the rows 1 and 2; from 1 it runs entry 1 alone.
    for (int v = version; v < upTo; ++v) {
        // A migration is several statements: the simple protocol runs them in one go.
        Result r(PQexec(conn_, migrations[static_cast<std::size_t>(v)].c_str()));
        // PQexec stops at the first statement that fails and returns its result, otherwise that of
        // the last one. The scripts end in a GRANT, so success is a command without rows.
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            CloudStatus s;
            s.error = {kindOf(r.get()),
                       "migration " + std::to_string(v + 1) + ": " + messageOf(r.get(), conn_)};
            Query(conn_, "ROLLBACK", {});
            return s;
        }
        // Recorded in the same transaction as the migration itself, so the stored number and the
        // tables cannot drift apart.
        if (Query q(conn_, "INSERT INTO zeph_cloud.schema_version VALUES ($1::integer)",
                    {std::to_string(v + 1)});
            !q.ok())
            return fail(q);
    }
    if (Query q(conn_, "COMMIT", {}); !q.ok()) return fail(q);
    return cloudOk();
}

// Asks through a function because the game's role has no right to the tables. The answer 0 means
// that no usable store was found, which ready() then explains.
CloudResult<int> PostgresCloud::storedVersion() {
    Query q(conn_, "SELECT zeph_cloud.current_schema_version()", {});
    if (!q.ok()) {
        // No schema, no function or no right to it: no store this game can use. A lost connection is no
        // answer at all.
        if (auto e = q.error(); e.kind == CloudErrorKind::unavailable) return {std::nullopt, e};
        return {0, {}};
    }
    // max() over an empty version table is NULL, which counts as 0 too.
    return {q.isNull(0, 0) ? 0 : std::stoi(q.text(0, 0)), {}};
}

// Tells whether this login may make or change the schema, so that ready() tries a migration only
// where it has a chance.
bool PostgresCloud::mayMigrate() {
    // The owner of the store's schema (or a member of the owner's role), or, before there is one, a login
    // that may create schemas in the database.
    Query q(conn_,
            "SELECT CASE WHEN n.oid IS NULL THEN has_database_privilege(current_database(), 'CREATE') "
            "ELSE pg_has_role(n.nspowner, 'USAGE') END "
            "FROM (SELECT 1) AS one LEFT JOIN pg_namespace n ON n.nspname = 'zeph_cloud'",
            {});
    // The one-row subquery on the left of the join guarantees a row even when the schema does not
    // exist. A failed query counts as no; "t" is how a true boolean arrives as text.
    return q.ok() && q.rows() == 1 && q.text(0, 0) == "t";
}

// The gate before each call on the store; the caller holds mutex_. It connects first each time,
// but after one good check it skips the version query, and after a schema fault it repeats that
// fault. Only a final verdict is remembered: while the server is unreachable, the next call checks
// again.
CloudStatus PostgresCloud::ready(bool fullReason) {
    if (auto c = connect(); !c.ok()) return c;
    CloudStatus s;
    // The whole story once, from the dependency check the game logs at start; the other calls say less.
    const auto fault = [&] {
        if (fullReason)
            s.error = schemaFault_;
        else
            s.error = {CloudErrorKind::unavailable, "no usable cloud store: its schema is not this game's"};
        return s;
    };
    if (schemaFault_) return fault();
    if (schemaChecked_) return cloudOk();
    auto version = storedVersion();
    // Returned without touching schemaFault_, so an outage during the check is not mistaken for a
    // missing store.
    if (!version.ok()) return {std::nullopt, version.error};
    std::string why;
    // Newer is refused without trying anything. An older version, or 0 for none, is migrated if
    // the login may do so, else it becomes a fault that says what to run. An equal version leaves
    // why empty and passes.
    if (*version.value > schemaVersion) {
        why = "the cloud store in " + identity_ + " has schema version " + std::to_string(*version.value) +
              ", newer than this game's " + std::to_string(schemaVersion);
    } else if (*version.value < schemaVersion) {
        if (mayMigrate()) {
            auto m = migrateLocked(schemaVersion);
            if (m.ok()) {
                schemaChecked_ = true;
                return m;
            }
            if (m.error.kind == CloudErrorKind::unavailable) return m; // the connection went: try again later
            why = "the cloud store in " + identity_ + " could not be brought up to date: " + m.error.message;
        } else {
            why = (*version.value == 0
                       ? "there is no cloud store in " + identity_ +
                             " that this login can use, and it may not make one"
                       : "the cloud store in " + identity_ + " has schema version " +
                             std::to_string(*version.value) + ", this game needs version " +
                             std::to_string(schemaVersion) + ", and this login may not migrate it") +
                  " (run \"zephrallo cloud-init URL\" as the database's owner)";
        }
    }
    if (!why.empty()) {
        // Kept for the rest of the run: the store is unavailable to this game until it is brought up to date.
        schemaFault_ = {CloudErrorKind::unavailable, why};
        return fault();
    }
    schemaChecked_ = true;
    return cloudOk();
}

// Passes true to get the full reason, with the store's identity and version, where other calls get
// a short one.
CloudStatus PostgresCloud::checkDependencies() {
    std::lock_guard lock(mutex_);
    return ready(true);
}

// The function stores the secret's SHA-256 hash, so this reply is the one place where the secret
// itself can be had.
CloudResult<CloudUser> PostgresCloud::createUser() {
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT user_id, secret FROM zeph_cloud.create_user()", {});
    if (!q.ok()) return {std::nullopt, q.error()};
    return {CloudUser{q.text(0, 0), q.text(0, 1)}, {}};
}

// The function raises ZC401 for an empty or unknown secret, so a refusal arrives as a failed query
// with the kind unauthenticated and not as an empty row.
CloudResult<std::string> PostgresCloud::authenticate(const std::string& secret) {
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT zeph_cloud.authenticate($1)", {secret});
    if (!q.ok()) return {std::nullopt, q.error()};
    return {q.text(0, 0), {}};
}

// The server checks the secret and the path's segments again before it reads; the owner rule
// applies to writes.
CloudResult<std::optional<nlohmann::json>> PostgresCloud::read(const std::string& secret,
                                                               const CloudPath& path) {
    using R = CloudResult<std::optional<nlohmann::json>>;
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT zeph_cloud.read_document($1, ARRAY(SELECT jsonb_array_elements_text($2::jsonb)))",
            {secret, dumpJson(jsonArray(path.segments()))});
    if (!q.ok()) return {std::nullopt, q.error()};
    // The function returns NULL when there is no such document, which is a success with an empty
    // inner optional. Read as text it would be empty and be taken for a damaged document.
    if (q.isNull(0, 0)) return {std::optional<nlohmann::json>{}, {}};
    auto doc = nlohmann::json::parse(q.text(0, 0), nullptr, false);
    if (!doc.is_object()) return R::failure(CloudErrorKind::internal, "a document that is no object");
    return {std::optional<nlohmann::json>(std::move(doc)), {}};
}

// Lets write_document start from an empty object when the document does not exist.
CloudStatus PostgresCloud::mergeWrite(const std::string& secret, const CloudPath& path,
                                      const CloudFields& fields) {
    return write(secret, path, fields, true);
}

// A missing document makes the function raise ZC404, which reaches the caller as notFound.
CloudStatus PostgresCloud::update(const std::string& secret, const CloudPath& path,
                                  const CloudFields& fields) {
    return write(secret, path, fields, false);
}

// Sorts the fields by kind and leaves the merge to write_document, so reading, owner check and
// storing happen in one server-side transaction. A name set to "x", coins raised by 3 and a
// timestamp seen go out as {"name":"x"}, {"coins":3} and ["seen"].
CloudStatus PostgresCloud::write(const std::string& secret, const CloudPath& path, const CloudFields& fields,
                                 bool create) {
    CloudStatus s;
    nlohmann::json values = nlohmann::json::object(), increments = nlohmann::json::object();
    std::vector<std::string> stamps;
    for (const auto& [name, field] : fields) {
        // One bad name refuses the whole write before the lock is taken or the server is asked.
        if (auto why = fieldNameFault(name); !why.empty()) {
            s.error = {CloudErrorKind::invalidArgument, why};
            return s;
        }
        switch (field.kind) {
        case FieldValue::Kind::value:
            values[name] = field.value;
            break;
        case FieldValue::Kind::increment:
            // Only the amount is sent; the server adds it to the value it holds under lock, so two
            // clients adding 3 to 5 end at 11 and neither addition is lost.
            increments[name] = field.by;
            break;
        case FieldValue::Kind::serverTimestamp:
            // Sent as a bare name: the server fills in its own clock, so the client's clock has no
            // part in it.
            stamps.push_back(name);
            break;
        }
    }
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return c;
    Query q(
        conn_,
        "SELECT zeph_cloud.write_document($1, ARRAY(SELECT jsonb_array_elements_text($2::jsonb)), $3::jsonb, "
        "$4::jsonb, ARRAY(SELECT jsonb_array_elements_text($5::jsonb)), $6::boolean)",
        {secret, dumpJson(jsonArray(path.segments())), dumpJson(values), dumpJson(increments),
         dumpJson(jsonArray(stamps)), std::string(create ? "true" : "false")});
    if (!q.ok())
        s.error = q.error();
    else
        s = cloudOk();
    return s;
}

// The secret may be empty, and the function then stores the event without a user; one that is
// given but unknown is refused with ZC401. The client's time is sent as text and converted on the
// server, which adds its own time of receipt.
CloudStatus PostgresCloud::logEvent(const std::string& secret, const CloudEvent& event) {
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return c;
    Query q(
        conn_, "SELECT zeph_cloud.log_event($1, $2, $3, $4, $5, $6)",
        {secret, event.name, event.paramName, event.paramValue, formatUtc(event.time), event.installationId});
    if (!q.ok()) return {std::nullopt, q.error()};
    return cloudOk();
}

// Needs no secret, since the choice belongs to the installation. The function overwrites an
// earlier row, so the latest choice counts.
CloudStatus PostgresCloud::setCollection(const std::string& installationId, bool analytics,
                                         bool crashReports) {
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return c;
    Query q(conn_, "SELECT zeph_cloud.set_collection($1, $2::boolean, $3::boolean)",
            {installationId, std::string(analytics ? "true" : "false"),
             std::string(crashReports ? "true" : "false")});
    if (!q.ok()) return {std::nullopt, q.error()};
    return cloudOk();
}

// The function inserts a new token only if the user has none and then reads the stored one, so
// repeated or simultaneous calls get the same token.
CloudResult<std::string> PostgresCloud::registerPush(const std::string& secret) {
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT zeph_cloud.register_push($1)", {secret});
    if (!q.ok()) return {std::nullopt, q.error()};
    return {q.text(0, 0), {}};
}

// The function marks the messages delivered and returns them in one statement, so a message goes
// to one caller even when two ask at once. Rows arrive in the order they were queued; none waiting
// gives an empty list.
CloudResult<std::vector<PushMessage>> PostgresCloud::takePushMessages(const std::string& secret) {
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT sender, body FROM zeph_cloud.take_push_messages($1)", {secret});
    if (!q.ok()) return {std::nullopt, q.error()};
    std::vector<PushMessage> out;
    for (int i = 0; i < q.rows(); ++i)
        out.push_back({q.text(i, 0), q.text(i, 1)});
    return {std::move(out), {}};
}

// A studio call: execution is taken back from PUBLIC and granted to the studio's role, so a login
// limited to the game's role gets SQLSTATE 42501, which kindOf reports as denied.
CloudResult<std::vector<CloudDocument>> PostgresCloud::listDocuments(const std::string& prefix) {
    using List = std::vector<CloudDocument>;
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT path, body FROM zeph_cloud.list_documents($1)", {prefix});
    if (!q.ok()) return {std::nullopt, q.error()};
    List list;
    for (int i = 0; i < q.rows(); ++i) {
        auto body = nlohmann::json::parse(q.text(i, 1), nullptr, false);
        // A body that does not parse is left out, so one such row does not spoil the whole
        // listing.
        if (body.is_discarded()) continue;
        list.push_back({q.text(i, 0), std::move(body)});
    }
    return {std::move(list), {}};
}

// Bound to the studio's role like listDocuments.
CloudResult<std::vector<CloudEventCount>> PostgresCloud::countEvents() {
    using List = std::vector<CloudEventCount>;
    std::lock_guard lock(mutex_);
    if (auto c = ready(); !c.ok()) return {std::nullopt, c.error};
    Query q(conn_, "SELECT name, count FROM zeph_cloud.count_events()", {});
    if (!q.ok()) return {std::nullopt, q.error()};
    List list;
    // The count is a bigint that arrives as text, so it is parsed as a 64-bit number; count(*) is
    // not NULL, so there is always a number to parse.
    for (int i = 0; i < q.rows(); ++i)
        list.push_back({q.text(i, 0), std::stoll(q.text(i, 1))});
    return {std::move(list), {}};
}

} // namespace zeph
