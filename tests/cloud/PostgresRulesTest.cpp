// The PostgreSQL store's rules hold in the database itself, for a client that skips the game's own checks.
#include "cloud/CloudHarness.h"

#include <postgresql/libpq-fe.h>

namespace zeph::test {
namespace {

class PostgresDatabaseRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = postgresUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
        harness = makeHarness(Backend::postgres);
        game = PQconnectdb("user=zeph_test_game password=game-test");
        ASSERT_EQ(PQstatus(game), CONNECTION_OK) << PQerrorMessage(game);
        auto user = harness->open()->createUser();
        ASSERT_TRUE(user.ok()) << user.error.message;
        alice = *user.value;
    }
    void TearDown() override {
        if (game) PQfinish(game);
    }
    // The SQLSTATE of a statement run as the game's role ("" when it worked).
    std::string stateOf(const char* sql, std::vector<std::string> params = {}) {
        std::vector<const char*> values;
        for (auto& p : params)
            values.push_back(p.c_str());
        PGresult* r = PQexecParams(game, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0);
        auto status = PQresultStatus(r);
        std::string state;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            state = s ? s : "?";
        }
        PQclear(r);
        return state;
    }

    std::unique_ptr<StoreHarness> harness;
    PGconn* game = nullptr;
    CloudUser alice;
};

TEST_F(PostgresDatabaseRules, TheGamesRoleHasNoRightOnTheTables) {
    const char* statements[] = {
        "SELECT count(*) FROM zeph_cloud.documents",
        "INSERT INTO zeph_cloud.documents VALUES ('users/x', '{}', now())",
        "UPDATE zeph_cloud.users SET secret_hash = '\\x00'",
        "DELETE FROM zeph_cloud.events",
        "SELECT * FROM zeph_cloud.users",
        "SELECT zeph_cloud.queue_push_message('t', 's', 'b')", // the studio's, not the game's
        "SELECT zeph_cloud.user_for('x')",
        "SELECT * FROM zeph_cloud.list_documents('users/')", // the studio's listings
        "SELECT * FROM zeph_cloud.count_events()",
    };
    for (const char* sql : statements)
        EXPECT_EQ(stateOf(sql), "42501") << sql;
    // Through the backend too: the game's login gets no listing.
    EXPECT_EQ(harness->open()->listDocuments("users/").error.kind, CloudErrorKind::denied);
    EXPECT_EQ(harness->open()->countEvents().error.kind, CloudErrorKind::denied);
}

TEST_F(PostgresDatabaseRules, TheStudiosRoleListsButNeitherWritesNorReadsTheTables) {
    PGconn* studio = PQconnectdb("user=zeph_test_studio password=studio-test");
    ASSERT_EQ(PQstatus(studio), CONNECTION_OK) << PQerrorMessage(studio);
    std::swap(game, studio); // stateOf() runs on `game`
    EXPECT_EQ(stateOf("SELECT * FROM zeph_cloud.list_documents('users/')"), "");
    EXPECT_EQ(stateOf("SELECT * FROM zeph_cloud.count_events()"), "");
    for (const char* sql : {"SELECT count(*) FROM zeph_cloud.documents", "DELETE FROM zeph_cloud.events",
                            "SELECT zeph_cloud.write_document('s', '{users,x}', '{}', '{}', '{}', true)",
                            "SELECT zeph_cloud.create_user()"})
        EXPECT_EQ(stateOf(sql), "42501") << sql;
    std::swap(game, studio);
    PQfinish(studio);
}

TEST_F(PostgresDatabaseRules, TheFunctionsCheckThePathAndTheOwnerThemselves) {
    const std::string write = "SELECT zeph_cloud.write_document($1, $2::text[], $3::jsonb, '{}', '{}', true)";
    const std::string device = uniqueWord("dev");
    struct Case {
        std::string path, values, state;
    };
    const Case cases[] = {
        {"{users," + device + "}", R"({"userId": ")" + alice.userId + "\"}", ""},
        {"{users,..}", "{}", "ZC400"},
        {"{users," + device + ",levels,..}", "{}", "ZC400"},
        {"{users,\"a/b\"}", "{}", "ZC400"},
        {"{users,\"\"}", "{}", "ZC400"},
        {"{users}", "{}", "ZC400"},
        {"{{users,a},{b,c}}", "{}", "ZC400"},
        {"{users," + uniqueWord("dev") + "}", R"({"userId": "someone-else"})", "ZC403"},
        {"{users," + device + "}", "[1]", "ZC422"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stateOf(write.c_str(), {alice.secret, c.path, c.values}), c.state)
            << c.path << " " << c.values;
    EXPECT_EQ(stateOf(write.c_str(), {"forged", "{users," + device + "}", "{}"}), "ZC401");
    // The secret itself is not stored.
    EXPECT_EQ(harness->count("users", "secret_hash", alice.secret), 0);
}

TEST_F(PostgresDatabaseRules, AMigrationRunTwiceKeepsTheStoreAndItsData) {
    const std::string doc = "users/" + uniqueWord("dev");
    auto store = harness->open();
    ASSERT_TRUE(store->mergeWrite(alice.secret, *CloudPath::document(doc).value, {{"kept", true}}).ok());
    PostgresCloud owner("");
    auto again = owner.migrate();
    ASSERT_TRUE(again.ok()) << again.error.message;
    EXPECT_TRUE(store->checkDependencies().ok());
    EXPECT_EQ(harness->count("schema_version", "version::text", "1"), 1);
    EXPECT_EQ(harness->count("schema_version", "version::text", "2"), 1);
    EXPECT_EQ(harness->count("documents", "path", doc), 1);
}

// A database of its own for each test: made empty, or at an older schema version, by the server's owner.
class PostgresMigrationAtConnect : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = postgresUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
        harness = makeHarness(Backend::postgres); // the game's and the studio's logins
        database = uniqueWord("zc");
        admin("CREATE DATABASE " + database);
    }
    void TearDown() override {
        if (!database.empty()) admin("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    }
    void admin(const std::string& sql) {
        PGconn* c = PQconnectdb("");
        PGresult* r = PQexec(c, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
    }
    // One value from the database, as its owner ("" for none, "error" when the query fails).
    std::string value(const std::string& sql) {
        PGconn* c = PQconnectdb(("dbname=" + database).c_str());
        PGresult* r = PQexec(c, sql.c_str());
        std::string v = PQresultStatus(r) != PGRES_TUPLES_OK        ? "error"
                        : PQntuples(r) == 0 || PQgetisnull(r, 0, 0) ? ""
                                                                    : PQgetvalue(r, 0, 0);
        PQclear(r);
        PQfinish(c);
        return v;
    }
    std::string owner() const { return "dbname=" + database; }
    std::string gameLogin() const { return "dbname=" + database + " user=zeph_test_game password=game-test"; }
    std::string version() { return value("SELECT max(version) FROM zeph_cloud.schema_version"); }

    std::unique_ptr<StoreHarness> harness;
    std::string database;
};

TEST_F(PostgresMigrationAtConnect, TheOwnersFirstCallMakesTheStoreOrBringsItUpToDate) {
    {
        PostgresCloud game(owner());
        auto user = game.createUser(); // no check first: the first call of all migrates
        ASSERT_TRUE(user.ok()) << user.error.message;
        EXPECT_TRUE(game.checkDependencies().ok());
    }
    EXPECT_EQ(version(), "2");

    // A database at version 1 with a player's records: the upgrade keeps them and adds the listings.
    admin("DROP DATABASE " + database + " WITH (FORCE)");
    admin("CREATE DATABASE " + database);
    ASSERT_TRUE(PostgresCloud(owner()).migrate(1).ok());
    ASSERT_EQ(version(), "1");
    ASSERT_EQ(value("SELECT count(*) FROM pg_proc WHERE proname = 'list_documents'"), "0");
    // A record written by version 1's functions, straight through SQL: a backend would upgrade first.
    PGconn* c = PQconnectdb(owner().c_str());
    PGresult* r = PQexec(c, "SELECT secret FROM zeph_cloud.create_user()");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
    const std::string secret = PQgetvalue(r, 0, 0);
    PQclear(r);
    const char* params[] = {secret.c_str()};
    r = PQexecParams(
        c,
        "SELECT zeph_cloud.write_document($1, '{users,d1,levels,level_1}', '{\"started\": true}', "
        "'{}', '{}', true)",
        1, nullptr, params, nullptr, nullptr, 0);
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);

    PostgresCloud upgraded(owner());
    ASSERT_TRUE(upgraded.checkDependencies().ok());
    EXPECT_EQ(version(), "2");
    auto docs = upgraded.listDocuments("users/");
    ASSERT_TRUE(docs.ok()) << docs.error.message;
    ASSERT_EQ(docs.value->size(), 1u);
    EXPECT_EQ(docs.value->front().path, "users/d1/levels/level_1");
    EXPECT_EQ(value("SELECT count(*) FROM zeph_cloud.users"), "1");
}

// The game's login may not migrate: it finds no store, or one too old, and the store is unavailable to it
// for the rest of the run, every call saying so without touching the database; nothing is made.
TEST_F(PostgresMigrationAtConnect, AGameLoginThatMayNotMigrateFindsTheStoreUnavailableAndSaysWhy) {
    struct Case {
        int storedVersion; // 0: no store at all
        const char* says;
    };
    for (const Case& c : {Case{0, "there is no cloud store"}, Case{1, "has schema version 1"}}) {
        SCOPED_TRACE(c.storedVersion);
        admin("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
        admin("CREATE DATABASE " + database);
        if (c.storedVersion > 0) {
            ASSERT_TRUE(PostgresCloud(owner()).migrate(c.storedVersion).ok());
        }
        const std::string before = version();

        PostgresCloud game(gameLogin());
        auto check = game.checkDependencies();
        EXPECT_EQ(check.error.kind, CloudErrorKind::unavailable);
        EXPECT_NE(check.error.message.find(c.says), std::string::npos) << check.error.message;
        EXPECT_NE(check.error.message.find("cloud-init"), std::string::npos) << check.error.message;
        EXPECT_EQ(check.error.message.find("game-test"), std::string::npos) << "no password in the message";
        EXPECT_EQ(game.createUser().error.kind, CloudErrorKind::unavailable);
        EXPECT_EQ(
            game.logEvent("", CloudEvent{"e", "", "", std::chrono::system_clock::now(), "i"}).error.kind,
            CloudErrorKind::unavailable);
        EXPECT_EQ(version(), before) << "the game's login changed the schema";

        // Once the owner has run cloud-init, a new run of the game finds its store.
        ASSERT_TRUE(PostgresCloud(owner()).migrate().ok());
        PostgresCloud next(gameLogin());
        EXPECT_TRUE(next.checkDependencies().ok()) << next.checkDependencies().error.message;
        EXPECT_TRUE(next.createUser().ok());
    }
}

} // namespace
} // namespace zeph::test
