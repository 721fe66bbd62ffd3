// The level records: what a start, a completion, a failure, a retry and a skip write, the gate in front of
// them, and a store that fails.
#include "CloudWorld.h"

#include "cloud/CloudAuthManager.h"
#include "cloud/LevelTracker.h"
#include "services/AdManagerConfig.h"
#include "state/GameEnum.h"
#include "state/GameEnumsData.h"

namespace zeph::test {
namespace {

// Drives LevelTracker against the embedded store and reads back the level and player documents,
// the number of writes and the log. The options choose the state a world starts in; TrackerWorld
// then builds the sign-in object and the tracker, signs a user in, makes the player document and
// takes the write count as its baseline. Tests call the tracker, settle so that the writes land,
// and only then read.
struct TrackerOptions {
    bool builtIn = true; // canReadDataInDaventh when the tracker is made
    bool signIn = true;  // a user signed in before the first call
    bool profile = true; // the player document exists, as the sign-in's profile check leaves it
    CloudWorldOptions cloud{};
};

// The tracker and the sign-in object have separate configs, so switching cloud data off for the
// tracker leaves the other's setting alone.
struct TrackerWorld : CloudWorld {
    AdManagerConfig config;
    AdManagerConfig signInOff; // the sign-in object is given its user by the test
    CloudAuthManager* auth = nullptr;
    LevelTracker* tracker = nullptr;
    SceneObject* owner = nullptr;

    explicit TrackerWorld(TrackerOptions o = {}) : CloudWorld(o.cloud) {
        // Must come before the tracker is built: the tests tell the value it was made with from
        // one set later.
        config.data.canReadDataInDaventh = o.builtIn;
        engine.beginBuild();
        owner = &engine.createObject("Services");
        auth = &owner->add<CloudAuthManager>();
        auth->adManagerConfig = &signInOff;
        tracker = &owner->add<LevelTracker>();
        tracker->adManagerConfig = &config;
        engine.endBuild();
        if (o.signIn) {
            std::optional<CloudResult<CloudUser>> user;
            client->signInAnonymously(engine.poster(*tracker), [&](CloudResult<CloudUser> u) { user = u; });
            EXPECT_TRUE(runUntil([&] { return user.has_value(); }));
            EXPECT_TRUE(user && user->ok());
            // The sign-in went straight to the client, not through CloudAuthManager, so the user
            // is handed over here. Without it the tracker's calls only warn that the user is not
            // ready.
            if (user && user->ok()) auth->User = *user->value;
            // The coin update after a completion needs this document to exist already. The total
            // starts at 0, so a later value must come from the tracker.
            if (o.profile && user && user->ok())
                client->mergeWrite(engine.poster(*tracker), LevelTracker::playerPath(),
                                   {{"userId", user->value->userId}, {"totalCoins", 0}}, {});
            // The profile write has to be finished before the baseline is taken, or it would count
            // as one of the test's writes.
            settle();
        }
        std::lock_guard lock(store->mutex);
        writesBefore = store->writes;
    }
    int writesBefore = 0;

    // Counts the writes that reached the store since set-up, refused ones included, because
    // RecordingCloud counts before it passes the write on.
    int writes() {
        std::lock_guard lock(store->mutex);
        return store->writes - writesBefore;
    }
    // Flushes first so that earlier writes are seen. Nullopt means that the document does not
    // exist, or that the read failed, which also fails the test. Waiting runs frames, so the
    // engine's clock moves on.
    std::optional<nlohmann::json> read(const std::string& path) {
        client->flush();
        std::optional<CloudResult<std::optional<nlohmann::json>>> got;
        client->read(engine.poster(*tracker), path, [&](auto r) { got = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        if (!got || !got->ok()) {
            ADD_FAILURE() << "read " << path << " failed";
            return std::nullopt;
        }
        return *got->value;
    }
    // A missing record becomes a null json, whose fields compare unequal to the expected values
    // instead of throwing.
    nlohmann::json level(int n) {
        auto doc = read(LevelTracker::levelPath(n));
        return doc ? *doc : nlohmann::json();
    }
    // Unlike settle(), this does not flush the client; it only passes time, 90 frames being 1.5 s.
    void play(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.frame(1.0f / 60.0f);
    }
};

TEST(LevelTracker, ThreeStartsCountThreeAttemptsAndTheRecordDescribesTheLatest) {
    TrackerWorld w;
    EXPECT_EQ(LevelTracker::levelPath(12), "users/" + GameEnumsData::GetAndroidID() + "/levels/level_12");
    w.tracker->OnLevelStarted(4, 2);
    w.settle();
    // Completing the level first gives the next start a true flag to reset.
    w.tracker->OnLevelCompleted(4);
    w.settle();
    EXPECT_EQ(w.level(4)["completed"], true);
    // Two starts with no frame between them must both count: 1 + 2 = 3 attempts.
    w.tracker->OnLevelStarted(4, 3);
    w.tracker->OnLevelStarted(4, 3);
    w.settle();
    auto doc = w.level(4);
    EXPECT_EQ(doc["attempts"], 3);
    EXPECT_EQ(doc["started"], true);
    EXPECT_EQ(doc["completed"], false);
    EXPECT_EQ(doc["failed"], false);
    EXPECT_EQ(doc["interacted"], false);
    EXPECT_EQ(doc["startedWithGun"], 3);
    EXPECT_TRUE(doc["lastStartTime"].is_string());
    EXPECT_TRUE(Log::contains("[LevelTracker] Writing to: users/" + GameEnumsData::GetAndroidID() +
                              "/levels/level_4"));
    EXPECT_TRUE(Log::contains("[LevelTracker] Level start written for level 4"));
}

TEST(LevelTracker, TheDurationRunsFromTheLastTrackedStartOfThatLevel) {
    TrackerWorld w;
    // Idle time before the first start sets the possible answers apart: the right one is 45
    // frames, about 0.75 s, while counting from the first start would give about 2.25 s and from
    // launch still more.
    w.play(30);
    w.tracker->OnLevelStarted(2, 1);
    w.play(90);
    w.tracker->OnLevelStarted(2, 1);
    const double lastStart = w.engine.time();
    w.play(45);
    // Taken before settle() and level(), which run further frames, and from the engine's clock, so
    // that rounding in the summed frame times matches.
    const double expected = w.engine.time() - lastStart;
    w.tracker->OnLevelCompleted(2);
    w.settle();
    auto doc = w.level(2);
    ASSERT_TRUE(doc.contains("duration"));
    EXPECT_DOUBLE_EQ(doc["duration"].get<double>(), expected);
    EXPECT_EQ(doc["completed"], true);
    EXPECT_TRUE(doc["lastCompletedTime"].is_string());
}

TEST(LevelTracker, ALevelWhoseStartWasNotTrackedInThisLaunchGetsNoDuration) {
    TrackerWorld w;
    // Level 3's record from an earlier launch; this launch started level 5 only.
    w.client->mergeWrite(w.engine.poster(*w.tracker), LevelTracker::levelPath(3),
                         {{"started", true}, {"completed", false}, {"duration", 12.5}}, {});
    // A tracker that used the latest start of any level would write about 2 s over the 12.5.
    w.tracker->OnLevelStarted(5, 1);
    w.play(120);
    w.tracker->OnLevelCompleted(3);
    w.tracker->OnLevelSkippedViaAd(3);
    w.settle();
    auto doc = w.level(3);
    EXPECT_EQ(doc["completed"], true);
    EXPECT_EQ(doc["completedViaAd"], true);
    EXPECT_EQ(doc["adType"], "rewarded_skip");
    EXPECT_DOUBLE_EQ(doc["duration"].get<double>(), 12.5) << "the earlier launch's duration is kept";
    EXPECT_TRUE(Log::contains("[LevelTracker] Level 3 marked completed via ad."));
}

TEST(LevelTracker, FailureRetryAndInteractionUpdateTheRecord) {
    TrackerWorld w;
    w.tracker->OnLevelStarted(6, 1);
    w.tracker->OnLevelInteracted(6);
    w.tracker->OnLevelRetried(6);
    w.tracker->OnLevelRetried(6);
    w.tracker->OnLevelFailed(6);
    w.settle();
    auto doc = w.level(6);
    EXPECT_EQ(doc["interacted"], true);
    EXPECT_EQ(doc["retries"], 2);
    EXPECT_EQ(doc["failed"], true);
    EXPECT_TRUE(doc["lastFailedTime"].is_string());
    EXPECT_TRUE(Log::contains("[LevelTracker] Level 6 retried. Retry count: 2"));
    EXPECT_TRUE(Log::contains("[LevelTracker] Level 6 failed."));
    // A new start counts retries afresh.
    w.tracker->OnLevelStarted(6, 1);
    // One retry after the new start must read 1, not 3.
    w.tracker->OnLevelRetried(6);
    w.settle();
    EXPECT_EQ(w.level(6)["retries"], 1);
}

TEST(LevelTracker, ACompletionUpdatesTheCoinTotalOfAnExistingProfileOnly) {
    {
        // Each world has its own block: a second tracker steps aside while the first one lives,
        // and the client and preferences are global.
        TrackerWorld w;
        PreferenceStore::global().setInt(GameEnum::totalCoins, 750);
        w.tracker->OnLevelStarted(1, 1);
        w.tracker->OnLevelCompleted(1);
        w.settle();
        auto player = w.read(LevelTracker::playerPath());
        ASSERT_TRUE(player);
        EXPECT_EQ((*player)["totalCoins"], 750);
        EXPECT_TRUE((*player)["timestamp"].is_string());
    }
    {
        // The user is signed in but has no player document, so the level record is written and the
        // coin update finds nothing to change.
        TrackerWorld w({.profile = false});
        w.tracker->OnLevelStarted(1, 1);
        w.tracker->OnLevelCompleted(1);
        w.settle();
        auto player = w.read(LevelTracker::playerPath());
        EXPECT_FALSE(player) << "an update does not make the profile";
        EXPECT_EQ(w.level(1)["completed"], true);
    }
}

TEST(LevelTracker, CloudDataSwitchedOffWritesNothingAndSaysNothing) {
    struct Case {
        const char* name;
        bool builtIn;
        bool now;
        bool signIn;
    };
    // Both values must be on for a write: the first row is off only as built, the last only as
    // downloaded. The first row has no user either, and its silence shows that the gate comes
    // before the user check.
    const Case cases[] = {
        {"off as built in, on as downloaded, no user", false, true, false},
        {"off as built in, with a user", false, false, true},
        {"on as built in, off as downloaded", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerWorld w({.builtIn = c.builtIn, .signIn = c.signIn});
        // Changed after the tracker was built, as a downloaded config would be.
        w.config.data.canReadDataInDaventh = c.now;
        // Drops what set-up logged, so the count below covers these six calls alone.
        Log::clear();
        w.tracker->OnLevelStarted(1, 1);
        w.tracker->OnLevelInteracted(1);
        w.tracker->OnLevelRetried(1);
        w.tracker->OnLevelFailed(1);
        w.tracker->OnLevelCompleted(1);
        w.tracker->OnLevelSkippedViaAd(1);
        w.settle();
        EXPECT_EQ(w.writes(), 0);
        EXPECT_EQ(Log::count("[LevelTracker]"), 0);
    }
}

TEST(LevelTracker, WithoutASignedInUserEachCallWarnsAndWritesNothing) {
    TrackerWorld w({.signIn = false});
    w.tracker->OnLevelStarted(1, 1);
    w.tracker->OnLevelFailed(1);
    w.settle();
    EXPECT_EQ(w.writes(), 0);
    // One warning for each call, not one per launch.
    EXPECT_EQ(Log::count("[LevelTracker] The cloud user is not ready yet"), 2);
}

TEST(LevelTracker, AFailedStartWriteIsLoggedAsAFailureAndTheGameGoesOn) {
    // The user is still signed in, so the calls get past the user check and fail at the write
    // itself.
    TrackerWorld w({.cloud = {.available = true, .faults = "write fail", .folder = ""}});
    w.tracker->OnLevelStarted(7, 1);
    w.tracker->OnLevelSkippedViaAd(7);
    w.settle();
    EXPECT_TRUE(Log::contains("[LevelTracker] Failed to write level start 7"));
    EXPECT_TRUE(Log::contains("[LevelTracker] Failed to mark level 7 completed via ad"));
    EXPECT_FALSE(Log::contains("Level start written"));
    EXPECT_FALSE(Log::contains("marked completed via ad."));
    w.play(10);
}

TEST(LevelTracker, AnUnavailableBackendLeavesTheGameRunningAndWarns) {
    // Sign-in is left out because the constructor expects it to succeed, which takes a backend.
    TrackerWorld w({.signIn = false, .cloud = {.available = false, .faults = "", .folder = ""}});
    w.tracker->OnLevelStarted(1, 1);
    w.tracker->OnLevelCompleted(1);
    w.play(10);
    EXPECT_EQ(Log::count("[LevelTracker] The cloud user is not ready yet"), 2);
}

TEST(LevelTracker, ASecondTrackerStepsAside) {
    TrackerWorld w({.signIn = false});
    w.engine.beginBuild();
    SceneObject& second = w.engine.createObject("MoreServices");
    second.add<LevelTracker>();
    // A Ref reads as empty once its object is destroyed, which a plain pointer could not show.
    Ref<SceneObject> kept(&second);
    w.engine.endBuild();
    // Gives the engine a frame in which to remove the second object.
    w.play(1);
    EXPECT_EQ(LevelTracker::Instance, w.tracker);
    EXPECT_FALSE(kept) << "the second tracker's object stays";
}

} // namespace
} // namespace zeph::test
