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
    };
    for (const char* sql : statements)
        EXPECT_EQ(stateOf(sql), "42501") << sql;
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
    EXPECT_EQ(harness->count("documents", "path", doc), 1);
}

} // namespace
} // namespace zeph::test
