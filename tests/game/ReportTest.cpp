// The studio's report: level records and events written to a cloud store (the embedded one, or PostgreSQL on
// the throwaway server), read back by the binary.
#include "app/Report.h"
#include "GameProcess.h"
#include "PostgresScratch.h"
#include "platform/cloud/EmbeddedCloud.h"
#include "platform/cloud/PostgresCloud.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

namespace zeph::test {
namespace {

// Fills a cloud store through the backend interface, runs the report binary on it as a separate
// process, and matches the printed rows, the event counts and the bars of the SVG chart. The
// parameterised fixture opens either an embedded store in a scratch folder or a PostgreSQL
// database, and keeps the options that name the same store in `where`, which report() passes on.
// Two further tests check that the report ends with code 1 when the store is closed to it or
// absent, and the last one computes the level figures in memory without any process.
enum class Store { embedded, postgres };

class ReportTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        if (GetParam() == Store::embedded) {
            store = std::make_unique<EmbeddedCloud>((scratch.path() / EmbeddedCloud::fileName).string());
            where = {"--data-dir", scratch.path().string()};
        } else {
            // The skip returns from SetUp at once, so `pg` and `store` stay empty; GoogleTest then
            // leaves out the test body, which would dereference them.
            if (!postgresNamed()) GTEST_SKIP() << "no PostgreSQL server (ctest -R GamePostgres runs this)";
            pg.emplace();
            // The migration has to come before addLogins(), because the logins are created inside
            // the roles it makes.
            ASSERT_TRUE(PostgresCloud(pg->owner()).migrate().ok());
            pg->addLogins();
            // The game writes as its own login; the report reads as the studio's.
            store = std::make_unique<PostgresCloud>(pg->gameUrl());
            where = {"--cloud", pg->studioUrl()};
        }
        ASSERT_TRUE(store->checkDependencies().ok());
    }
    // A failed creation is recorded as a test failure and yields an empty CloudUser, so the
    // missing value is never dereferenced.
    CloudUser newUser() {
        auto u = store->createUser();
        EXPECT_TRUE(u.ok()) << u.error.message;
        return u.ok() ? *u.value : CloudUser{};
    }
    // The merge leaves fields that are not named as they were, so a completion written after a
    // start keeps the attempts. A failed ASSERT ends only this helper; the calling test goes on.
    void write(const CloudUser& who, const std::string& path, const CloudFields& fields) {
        auto p = CloudPath::document(path);
        ASSERT_TRUE(p.ok()) << path;
        auto s = store->mergeWrite(who.secret, *p.value, fields);
        ASSERT_TRUE(s.ok()) << s.error.message;
    }
    // As a level start writes it.
    void start(const CloudUser& who, const std::string& device, int level, int gun) {
        // One record serves each device and level: starting again clears the outcome flags but
        // adds 1 to the attempts already there.
        write(who, "users/" + device + "/levels/level_" + std::to_string(level),
              {{"started", true},
               {"completed", false},
               {"failed", false},
               {"attempts", FieldValue::increment(1)},
               {"startedWithGun", gun}});
    }
    void event(const std::string& name) {
        auto s = store->logEvent("", CloudEvent{name, "", "", std::chrono::system_clock::now(), "install-1"});
        ASSERT_TRUE(s.ok()) << s.error.message;
    }
    // The store's options come directly after the subcommand, then the extra ones; the process is
    // given the scratch folder as well.
    GameRun report(std::vector<std::string> more = {}) {
        std::vector<std::string> args{ZEPHRALLO_BINARY, "report"};
        args.insert(args.end(), where.begin(), where.end());
        args.insert(args.end(), more.begin(), more.end());
        return runGame(args, scratch.path().string());
    }

    TempDir scratch;
    std::optional<PostgresScratch> pg;
    std::unique_ptr<CloudBackend> store;
    std::vector<std::string> where; // the report's options that name the store
};

TEST_P(ReportTest, BinaryReportsEachLevelsCountsAndTheEvents) {
    const auto a = newUser(), b = newUser();
    start(a, "devA", 1, 1);
    write(a, "users/devA/levels/level_1", {{"completed", true}, {"duration", 40.0}});
    start(a, "devA", 2, 2);
    write(a, "users/devA/levels/level_2", {{"failed", true}});
    // The same device plays level 2 again: attempts reach 2, while `failed` is cleared and set
    // once more on the same record. The row therefore shows 2 attempts but only 1 failure.
    start(a, "devA", 2, 2);
    write(a, "users/devA/levels/level_2", {{"failed", true}});
    write(a, "users/devA", {{"totalCoins", 50}}); // the player document is no level
    start(b, "devB", 1, 3);
    write(b, "users/devB/levels/level_1", {{"completed", true}, {"duration", 60.0}});
    event("level_start");
    event("level_start");
    event("level_complete");
    // Destroys the test's own backend before the report process opens the same store.
    store.reset();

    const auto svg = (scratch.path() / "funnel.svg").string();
    GameRun r = report({"--svg", svg});
    ASSERT_EQ(r.code, 0) << r.err;
    // level, devices, attempts, completions, failures, rate, median, guns
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n1 +2 +2 +2 +0 +100% +50\.0 +1,3\n)"))) << r.out;
    // Nobody completed level 2, so the rate is 0% and the median, having no duration to work from,
    // is a dash. In the row for level 1 the durations 40 and 60 give 50.0.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n2 +1 +2 +0 +1 +0% +- +2\n)"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\nlevel_complete +1\n)"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\nlevel_start +2\n)"))) << r.out;

    const std::string chart = slurp(svg);
    EXPECT_TRUE(chart.starts_with("<svg")) << chart;
    // Level 1: 2 started, 2 completed (full width); level 2: 1 started (half), 0 completed.
    EXPECT_NE(chart.find("class=\"started\" x=\"80\" y=\"40\" width=\"400\""), std::string::npos) << chart;
    EXPECT_NE(chart.find("class=\"completed\" x=\"80\" y=\"58\" width=\"400\""), std::string::npos) << chart;
    // One device against level 1's two gives 400 * 1/2 = 200. The rows lie 46 apart (40 and 86),
    // with the completed bar 18 below the started one.
    EXPECT_NE(chart.find("class=\"started\" x=\"80\" y=\"86\" width=\"200\""), std::string::npos) << chart;
    EXPECT_NE(chart.find("class=\"completed\" x=\"80\" y=\"104\" width=\"0\""), std::string::npos) << chart;
}

INSTANTIATE_TEST_SUITE_P(Stores, ReportTest, ::testing::Values(Store::embedded, Store::postgres),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             // Names the instances after their store instead of GoogleTest's
                             // default index.
                             return std::string(info.param == Store::embedded ? "Embedded" : "Postgres");
                         });

// The game's login may write records but not list them: the report refuses, and says why.
TEST(ReportPostgres, TheGamesLoginIsRefusedTheListing) {
    if (!postgresNamed()) GTEST_SKIP() << "no PostgreSQL server (ctest -R GamePostgres runs this)";
    PostgresScratch pg;
    ASSERT_TRUE(PostgresCloud(pg.owner()).migrate().ok());
    pg.addLogins();
    TempDir scratch;
    GameRun r = runGame({ZEPHRALLO_BINARY, "report", "--cloud", pg.gameUrl()}, scratch.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.saidErr("the cloud store cannot be read")) << r.err;
    EXPECT_TRUE(r.saidErr("permission denied")) << r.err;
    // The password is part of the URL on the command line, and the error text must not repeat it.
    EXPECT_FALSE(r.saidErr("play-pw")) << r.err;
}

TEST(ReportFolder, AFolderWithoutAStoreIsRefusedAndLeftWithoutOne) {
    TempDir empty, scratch;
    GameRun r =
        runGame({ZEPHRALLO_BINARY, "report", "--data-dir", empty.path().string()}, scratch.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.saidErr("no cloud store")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(empty.path() / EmbeddedCloud::fileName));
}

TEST(ReportFigures, OnlyLevelRecordsCountAndTheMedianOfAnEvenNumberIsTheMean) {
    using nlohmann::json;
    // Only the first three paths are level records. Each of the others breaks the pattern in one
    // way: no level part, a level that is not a number, a segment too many, an empty device,
    // another collection. Each of those carries 9 attempts, so counting one would spoil the sum 2
    // + 1 + 0 = 3 or add a second level.
    const std::vector<CloudDocument> docs = {
        {"users/d1/levels/level_3", json{{"attempts", 2}, {"duration", 10.0}}},
        {"users/d2/levels/level_3", json{{"attempts", 1}, {"duration", 30.0}, {"failed", true}}},
        {"users/d3/levels/level_3", json{{"completed", "yes"}}}, // not a boolean: not a completion
        {"users/d1", json{{"attempts", 9}}},
        {"users/d1/levels/level_x", json{{"attempts", 9}}},
        {"users/d1/levels/level_3/extra", json{{"attempts", 9}}},
        {"users//levels/level_3", json{{"attempts", 9}}},
        {"players/d1/levels/level_3", json{{"attempts", 9}}},
    };
    const auto levels = levelFigures(docs);
    ASSERT_EQ(levels.size(), 1u);
    const auto& f = levels.at(3);
    EXPECT_EQ(f.devices, 3);
    EXPECT_EQ(f.attempts, 3);
    EXPECT_EQ(f.completions, 0);
    EXPECT_EQ(f.failures, 1);
    double median = 0.0;
    // The return value says whether there is a duration at all; the median itself comes back
    // through the argument, here (10 + 30) / 2 = 20.
    ASSERT_TRUE(f.medianDuration(median));
    EXPECT_DOUBLE_EQ(median, 20.0);
}

} // namespace
} // namespace zeph::test
