// The game pointed at a PostgreSQL store: the owner's login brings the store up to date as it connects; a
// game login that may not finds it unusable, says so once and plays on.
#include "GameProcess.h"
#include "PostgresScratch.h"
#include "platform/cloud/PostgresCloud.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace zeph::test {
namespace {

// Runs the built game against a scratch PostgreSQL database and judges it from outside: by exit
// code, by printed text and by what SQL then finds in the store. SetUp skips the test when no
// server is named and otherwise makes the database. A test that needs an older store migrates it
// as the owner first, adds the logins after that, and only then starts the game through play().
int linesWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    // Counts lines, not occurrences: a line that holds the part twice still adds one.
    for (std::string line; std::getline(in, line);)
        n += line.find(part) != std::string::npos;
    return n;
}

class CloudStartUpPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        if (!postgresNamed()) GTEST_SKIP() << "no PostgreSQL server (ctest -R GamePostgres runs this)";
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so pg is filled in
        // every body that dereferences it.
        pg.emplace();
    }
    GameRun play(const std::string& url) {
        return runGame({ZEPHRALLO_BINARY, "--headless", "--level", "1", "--seed", "1", "--seconds", "3",
                        "--data-dir", data.path().string(), "--cloud", url},
                       scratch.path());
    }
    TempDir scratch, data;
    std::optional<PostgresScratch> pg;
};

TEST_F(CloudStartUpPostgres, TheOwnersGameMakesTheStoreAndUsesIt) {
    GameRun r = play(pg->ownerUrl());
    ASSERT_EQ(r.code, 0) << r.err;
    // Compared with the constant here, while the tests below spell out version 2 in their expected
    // texts; a raised schemaVersion means changing those too.
    EXPECT_EQ(pg->version(), std::to_string(PostgresCloud::schemaVersion));
    EXPECT_TRUE(r.saidErr("[CloudController] The cloud is available")) << r.err;
    EXPECT_EQ(pg->value("SELECT count(*) FROM zeph_cloud.users"), "1") << "the anonymous sign-in\n" << r.err;
}

TEST_F(CloudStartUpPostgres, AGameLoginOnAnOlderStoreLogsOneClearErrorAndPlaysOn) {
    // The owner stops the store at version 1, one short of the 2 that the expected message names.
    ASSERT_TRUE(PostgresCloud(pg->owner()).migrate(1).ok());
    pg->addLogins();
    GameRun r = play(pg->gameUrl());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.saidOut("Zephrallo headless")) << r.out;
    // The one line that says what is wrong and what to do; the rest of the run goes as without a backend.
    EXPECT_EQ(linesWith(r.err, "cloud-init"), 1) << r.err;
    EXPECT_EQ(linesWith(r.err, "has schema version 1, this game needs version 2"), 1) << r.err;
    EXPECT_FALSE(r.saidErr("The cloud is available")) << r.err;
    EXPECT_FALSE(r.saidErr("play-pw")) << r.err;
    EXPECT_EQ(pg->version(), "1") << "the game's login changed the schema";
    // A usable store gains one user from the anonymous sign-in, as the owner's test shows, so zero
    // means that this run wrote no user.
    EXPECT_EQ(pg->value("SELECT count(*) FROM zeph_cloud.users"), "0");
}

TEST_F(CloudStartUpPostgres, CloudInitUpgradesAVersionOneStoreKeepsItsUsersAndIsSafeToRunTwice) {
    ASSERT_TRUE(PostgresCloud(pg->owner()).migrate(1).ok());
    // The one user that has to survive the upgrade.
    ASSERT_NE(pg->value("SELECT user_id FROM zeph_cloud.create_user()"), "");
    // The first pass does the upgrade from 1 to 2; the second finds version 2 in place and must
    // still succeed.
    for (int run = 1; run <= 2; ++run) {
        GameRun r = runGame({ZEPHRALLO_BINARY, "cloud-init", pg->ownerUrl()}, scratch.path());
        EXPECT_EQ(r.code, 0) << run << ": " << r.out << r.err;
        EXPECT_TRUE(r.saidOut("at schema version 2")) << run << ": " << r.out;
    }
    // One row for each version, in order; a step recorded twice by the second pass would show up
    // as a repeated number.
    EXPECT_EQ(
        pg->value("SELECT string_agg(version::text, ',' ORDER BY version) FROM zeph_cloud.schema_version"),
        "1,2");
    // Counted before the game is played, because a start with a usable store may sign in and add a
    // user of its own.
    EXPECT_EQ(pg->value("SELECT count(*) FROM zeph_cloud.users"), "1");
    pg->addLogins();
    GameRun r = play(pg->gameUrl());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.saidErr("[CloudController] The cloud is available")) << r.err;
}

} // namespace
} // namespace zeph::test
