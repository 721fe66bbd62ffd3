// The anonymous sign-in and the player profile, over launches that share one data folder and one store.
#include "CloudWorld.h"

#include "cloud/CloudAuthManager.h"
#include "services/AdManagerConfig.h"
#include "state/GameEnumsData.h"

namespace zeph::test {
namespace {

// The defaults give a launch that may sign in, with no faults and no detected country. With
// `country` false nothing is written to GameEnumsData.
struct LaunchOptions {
    bool allowed = true;    // canReadDataInDaventh as built in
    std::string faults;     // a --cloud-fault switch
    bool country = false;   // the country is detected before the launch ("FR")
    bool noManager = false; // the launch makes no sign-in object (an older version of the game)
};

// One launch of the game on `folder`.
struct Launch : CloudWorld {
    // The manager is given the address of this member, not a copy, so it belongs to the launch
    // rather than to the constructor.
    AdManagerConfig config;
    // Stays null when `noManager` is set. The engine's object holds the manager, and this pointer
    // only gives the tests access to it.
    CloudAuthManager* auth = nullptr;

    // The order matters: the base world opens on `folder` first, then the switch and the country
    // are set, and only then is the manager built, so it already finds both in place. The config
    // pointer is assigned before endBuild() for the same reason.
    Launch(const std::string& folder, LaunchOptions o = {})
        : CloudWorld({.available = true, .faults = o.faults, .folder = folder}) {
        config.data.canReadDataInDaventh = o.allowed;
        if (o.country) {
            GameEnumsData::userCountryCode.set("FR");
            GameEnumsData::IsCountryDetected.set(1);
        }
        // The world's client and store still work without a manager, so a test can sign in and
        // write by hand.
        if (o.noManager) return;
        engine.beginBuild();
        auth = &engine.createObject("Services").add<CloudAuthManager>();
        auth->adManagerConfig = &config;
        engine.endBuild();
    }
    // Counts the writes of this launch alone: a second launch on the same folder is expected to
    // show 0 although the first one wrote the profile. The number is copied out under the store's
    // own mutex.
    int writes() {
        std::lock_guard lock(store->mutex);
        return store->writes;
    }
    // Plays until the profile routine has had its say (sign-in, the country wait, the read and the write).
    void playFourSeconds() {
        // 240 frames of 1/60 s make 4 s of game time, enough to pass the three-second wait for a
        // country. The short sleep adds at least 48 ms of real time in all, which lets work on
        // other threads progress between frames.
        for (int i = 0; i < 240; ++i) {
            engine.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The read's answer asks for the write, whose answer comes after.
        for (int i = 0; i < 3; ++i)
            settle();
    }
    // Reads the document at playerPath() and waits for the answer. A failed read and a missing
    // document both come back as nullopt, so callers test the result before they index it. `owner`
    // is the object the answer is posted for.
    std::optional<nlohmann::json> profile(Trackable& owner) {
        client->flush();
        std::optional<CloudResult<std::optional<nlohmann::json>>> got;
        client->read(engine.poster(owner), CloudAuthManager::playerPath(),
                     [&](auto r) { got = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        if (!got || !got->ok()) return std::nullopt;
        return *got->value;
    }
    // Uses the manager as the owner, so it needs a launch that made one.
    std::optional<nlohmann::json> profile() { return profile(*auth); }
};

TEST(CloudAuthManager, AFirstLaunchSignsInOnceAndCreatesTheProfile) {
    TempDir folder;
    // The delayed sign-in makes the profile routine wait over several frames, which is what gives
    // the count of one waiting message below its meaning.
    Launch first(folder.path().string(),
                 {.allowed = true, .faults = "signin delay=0.2", .country = true, .noManager = false});
    first.playFourSeconds();
    ASSERT_TRUE(first.auth->User);
    EXPECT_FALSE(first.auth->User->reused);
    EXPECT_EQ(Log::count("[CloudAuthManager] Waiting for the cloud user"), 1)
        << "logged once, not every frame";
    EXPECT_TRUE(Log::contains("[CloudAuthManager] Cloud app: WindowsApp"));
    EXPECT_TRUE(Log::contains("[CloudAuthManager] Signed in anonymously: " + first.auth->User->userId));
    EXPECT_TRUE(Log::contains("[CloudAuthManager] New player profile created"));
    auto doc = first.profile();
    ASSERT_TRUE(doc && doc->is_object());
    EXPECT_EQ((*doc)["userId"], first.auth->User->userId);
    EXPECT_TRUE((*doc)["playerName"].is_null());
    EXPECT_EQ((*doc)["totalCoins"], 0);
    EXPECT_TRUE((*doc)["timestamp"].is_string());
    EXPECT_EQ((*doc)["deviceID"], GameEnumsData::GetAndroidID());
    EXPECT_EQ((*doc)["countryCode"], "FR");
}

TEST(CloudAuthManager, ASecondLaunchReusesTheUserAndWritesNothing) {
    TempDir folder;
    // Declared outside the block because the first launch must be gone before the second opens the
    // same folder, while its user id is still needed for the comparison.
    std::string firstUser;
    {
        Launch first(folder.path().string(),
                     {.allowed = true, .faults = "", .country = true, .noManager = false});
        first.playFourSeconds();
        ASSERT_TRUE(first.auth->User);
        firstUser = first.auth->User->userId;
    }
    Launch second(folder.path().string());
    second.playFourSeconds();
    ASSERT_TRUE(second.auth->User);
    EXPECT_TRUE(second.auth->User->reused);
    EXPECT_EQ(second.auth->User->userId, firstUser);
    EXPECT_TRUE(Log::contains("[CloudAuthManager] Using the signed-in user: " + firstUser));
    EXPECT_EQ(second.writes(), 0);
    // `outcome` starts as true so that the false expected below can only have come from the
    // callback.
    bool answered = false, outcome = true;
    second.auth->AddEntryToLeaderboard([&](bool ok) {
        answered = true;
        outcome = ok;
    });
    ASSERT_TRUE(second.runUntil([&] { return answered; }));
    EXPECT_FALSE(outcome) << "nothing was missing";
}

// With no country by the end of the wait, the first launch stores countryCode as null. The second
// launch has "FR" from the start, yet a stored null counts as a field that exists, so nothing is
// written.
TEST(CloudAuthManager, ACountryDetectedAfterThreeSecondsNeverReachesTheProfile) {
    TempDir folder;
    {
        Launch first(folder.path().string());
        first.playFourSeconds();
        auto doc = first.profile();
        ASSERT_TRUE(doc && doc->is_object());
        EXPECT_TRUE((*doc)["countryCode"].is_null());
    }
    Launch second(folder.path().string(),
                  {.allowed = true, .faults = "", .country = true, .noManager = false});
    second.playFourSeconds();
    auto doc = second.profile();
    ASSERT_TRUE(doc && doc->is_object());
    EXPECT_TRUE((*doc)["countryCode"].is_null()) << "a field that exists is never overwritten";
    EXPECT_EQ(second.writes(), 0);
}

TEST(CloudAuthManager, AnOlderDocumentGetsOnlyItsMissingDeviceId) {
    TempDir folder;
    {
        // An older version kept its user and wrote its profile without a device id.
        Launch old(folder.path().string(),
                   {.allowed = true, .faults = "", .country = false, .noManager = true});
        // Stands in for the manager as the owner of the callbacks, since this launch has none.
        Trackable owner;
        std::optional<CloudResult<CloudUser>> signedIn;
        old.client->signInAnonymously(old.engine.poster(owner), [&](auto u) { signedIn = u; });
        ASSERT_TRUE(old.runUntil([&] { return signedIn.has_value(); }));
        ASSERT_TRUE(signedIn->ok());
        // Every profile field but deviceID is present. The 40 coins differ from a new profile's 0,
        // so a profile made afresh would show, and the empty countryCode checks that an empty
        // string also counts as present.
        old.client->mergeWrite(old.engine.poster(owner), CloudAuthManager::playerPath(),
                               {{"userId", signedIn->value->userId},
                                {"playerName", nullptr},
                                {"totalCoins", 40},
                                {"timestamp", FieldValue::serverTimestamp()},
                                {"countryCode", ""}},
                               {});
        // The write was given an empty callback, so there is no answer to wait for; settling lets
        // it finish before the launch ends.
        old.settle();
    }
    Launch next(folder.path().string(), {.allowed = true, .faults = "", .country = true, .noManager = false});
    next.playFourSeconds();
    EXPECT_TRUE(Log::contains("[CloudAuthManager] Missing profile fields: deviceID"));
    EXPECT_TRUE(Log::contains("[CloudAuthManager] Player profile completed"));
    auto doc = next.profile();
    ASSERT_TRUE(doc && doc->is_object());
    EXPECT_EQ((*doc)["deviceID"], GameEnumsData::GetAndroidID());
    EXPECT_EQ((*doc)["totalCoins"], 40);
    EXPECT_EQ((*doc)["countryCode"], "");
}

TEST(CloudAuthManager, AProfileOfAnotherUserIsLeftAloneAndTheDenialLoggedOnce) {
    TempDir folder;
    std::string earlier;
    {
        Launch first(folder.path().string());
        first.playFourSeconds();
        ASSERT_TRUE(first.auth->User);
        earlier = first.auth->User->userId;
    }
    // The kept user is lost (a cleared data folder that kept its device id): the next launch is a new user.
    std::filesystem::remove(folder.path() / CloudClient::userFileName);
    // The device id is unchanged, so playerPath() still leads to the earlier user's document, now
    // seen by a different user.
    Launch next(folder.path().string(), {.allowed = true, .faults = "", .country = true, .noManager = false});
    next.playFourSeconds();
    ASSERT_TRUE(next.auth->User);
    EXPECT_NE(next.auth->User->userId, earlier);
    EXPECT_EQ(Log::count("belongs to another user"), 1);
    EXPECT_EQ(next.writes(), 0);
    // The new user can still read the document; the userId in it shows that it was left as it was.
    auto doc = next.profile();
    ASSERT_TRUE(doc && doc->is_object());
    EXPECT_EQ((*doc)["userId"], earlier);
}

TEST(CloudAuthManager, SwitchedOffOrFailingSignInLeavesNoUserAndNoProfile) {
    struct Case {
        const char* name;
        bool allowed;
        const char* faults;
        // Null when no particular message is expected, which skips the log check for that case.
        const char* logged;
    };
    const Case cases[] = {
        {"switched off as built in", false, "", nullptr},
        {"sign-in fails", true, "signin fail", "[CloudAuthManager] Anonymous sign-in failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so no kept user can carry over from one to the next.
        TempDir folder;
        Launch launch(folder.path().string(),
                      {.allowed = c.allowed, .faults = c.faults, .country = true, .noManager = false});
        launch.playFourSeconds();
        EXPECT_FALSE(launch.auth->User);
        EXPECT_EQ(launch.writes(), 0);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / CloudClient::userFileName));
        if (c.logged) {
            EXPECT_TRUE(Log::contains(c.logged));
        }
        // At most one, because a case may end without the routine ever waiting for a user.
        EXPECT_LE(Log::count("[CloudAuthManager] Waiting for the cloud user"), 1);
        EXPECT_EQ(Log::count("[CloudAuthManager] New player profile created"), 0);
    }
}

} // namespace
} // namespace zeph::test
