// The cloud's start-up and the analytics door: the dependency check, collection switched on, events as
// sent, push messages, and a backend that is not there.
#include "CloudWorld.h"

#include "cloud/CloudController.h"
#include "services/AdManager.h"

namespace zeph::test {
namespace {

// Puts a CloudController on a scene object over CloudWorld's engine, client and recording store,
// and checks what its start-up and event calls leave behind. A test typically runs frames until
// the dependency check has answered, calls the controller or its static helpers, settles, and then
// compares the events the store accepted or the lines in the log. Collection starts switched off
// here, so finding it on means that the start-up, or the test itself, switched it on.
struct ControllerWorld : CloudWorld {
    CloudController* controller = nullptr;
    bool initialised = false;

    explicit ControllerWorld(CloudWorldOptions options = {}) : CloudWorld(options) {
        client->setAnalyticsCollectionEnabled(false);
        engine.beginBuild();
        controller = &engine.createObject("Services").add<CloudController>();
        // Subscribed while the build is still open, so the listener is in place before any frame
        // can deliver the check's answer.
        controller->onCloudInitialized.subscribe(*controller, [this] {
            initialised = true;
            controller->InitializeCloud();
        });
        engine.endBuild();
    }
    // Any answer counts, good or bad. False means none came within runUntil's 20 s.
    bool checked() {
        return runUntil([this] { return controller->dependencyStatus().has_value(); });
    }
    // RecordingCloud keeps an event only after the inner store has accepted it, so a refused event
    // reads as not sent.
    bool sentEvent(const std::string& name) {
        for (const auto& e : store->sent())
            if (e.name == name) return true;
        return false;
    }
};

TEST(CloudController, AnAvailableBackendSwitchesCollectionOnThroughTheWiredEvent) {
    ControllerWorld w;
    EXPECT_EQ(CloudController::instance, w.controller);
    ASSERT_TRUE(w.checked());
    EXPECT_EQ(*w.controller->dependencyStatus(), CloudController::available);
    EXPECT_TRUE(w.initialised);
    EXPECT_TRUE(w.client->analyticsCollectionEnabled());
    EXPECT_TRUE(Log::contains("FetchDataAsync"));
    EXPECT_FALSE(w.sentEvent("Cirrovel_Init_Error"));
}

TEST(CloudController, AnUnavailableBackendIsLoggedAndEnablesNothingButEventsAreStillTried) {
    // With no backend there is no RecordingCloud either, so failed events show in the client's own
    // counter and not in the store.
    ControllerWorld w({.available = false, .faults = "", .folder = ""});
    ASSERT_TRUE(w.checked());
    EXPECT_NE(*w.controller->dependencyStatus(), CloudController::available);
    EXPECT_FALSE(w.initialised);
    EXPECT_FALSE(w.client->analyticsCollectionEnabled());
    // The status comes with the answer; the start-up routine reads it, and logs, on its next frame.
    EXPECT_TRUE(w.runUntil([] { return Log::contains("Could not resolve all cloud dependencies"); }, 5.0));

    // Collection was switched off by the test and nothing switched it on: switch it on to see that the
    // attempt reaches the client, and that its failure stays there.
    w.client->setAnalyticsCollectionEnabled(true);
    w.controller->LogCloudEvent("levelFail_3", "levelFail", "");
    // Lets the client finish the event first; read earlier, the count could still be 0.
    w.client->flush();
    EXPECT_EQ(w.client->eventFailures(), 1u);
    w.settle();
}

TEST(CloudController, EventsCarryTheirNameAndOneParameterAsGiven) {
    ControllerWorld w;
    // Sent before the dependency check has answered: the init result starts as success.
    w.client->setAnalyticsCollectionEnabled(true);
    w.controller->LogCloudEvent("ClaimButtonClickDay_2", "DailyLoginRewardsPopup", "");
    CloudController::logButtonClick("AcceptButtonClick _AppStart");
    ASSERT_TRUE(w.checked());
    w.settle();
    auto sent = w.store->sent();
    // Exactly two also shows that the start-up added no event of its own.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "ClaimButtonClickDay_2");
    EXPECT_EQ(sent[0].paramName, "DailyLoginRewardsPopup");
    EXPECT_EQ(sent[0].paramValue, "");
    EXPECT_EQ(sent[0].installationId, "install-1");
    // The button helper puts "BtnClickEvent_" in front and keeps the rest as given, the space
    // included.
    EXPECT_EQ(sent[1].name, "BtnClickEvent_AcceptButtonClick _AppStart");
    EXPECT_EQ(sent[1].paramName, "");
}

TEST(CloudController, AFailedInitResultStopsEvents) {
    ControllerWorld w;
    ASSERT_TRUE(w.checked());
    // Set by hand once the check has answered. Collection is on by then, so the empty store below
    // comes from this result and not from collection being off.
    w.controller->isCloudInit = CloudController::InitResult::FailedMissingDependent;
    w.controller->LogCloudEvent("Menu_1", "Menu", "");
    w.controller->LogButtonClickEvent("ExitNo_ExitPage");
    w.settle();
    EXPECT_TRUE(w.store->sent().empty());
}

TEST(CloudController, WithoutAControllerTheCallersSendNothingAndGoOn) {
    CloudWorld w;
    // Tests sharing a process also need an earlier world's controller to have cleared this
    // pointer.
    ASSERT_EQ(CloudController::instance, nullptr);
    CloudController::logEvent("Menu_1", "Menu", "");
    CloudController::logButtonClick("RateYes_RatePopUp");
    w.settle();
    EXPECT_TRUE(w.store->sent().empty());
}

TEST(CloudController, PagesOfTheAdManagerSendTheirEvents) {
    ControllerWorld w;
    ASSERT_TRUE(w.checked());
    w.engine.beginBuild();
    AdManager& ads = w.engine.createObject("Ads").add<AdManager>();
    w.engine.endBuild();
    struct Case {
        AdManager::myPage page;
        int level;
        const char* name;
        const char* param;
    };
    // The name is the parameter, an underscore and the level: upgrade at level 4 gives "Upgrade_4"
    // with "Upgrade". A null name marks a page that sends nothing.
    const Case cases[] = {
        {AdManager::myPage::upgrade, 4, "Upgrade_4", "Upgrade"},
        {AdManager::myPage::levelSelection, 7, "LevelSelection_7", "LevelSelection"},
        {AdManager::myPage::PrelevelFail, 2, "PrelevelFail_2", "PrelevelFail"},
        {AdManager::myPage::inGame, 5, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "inGame");
        // The store keeps events across rows, so each row is measured against the count before it.
        const auto before = w.store->sent().size();
        ads.RunActions(c.page, c.level);
        w.settle();
        auto sent = w.store->sent();
        if (!c.name) {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().name, c.name);
        EXPECT_EQ(sent.back().paramName, c.param);
        EXPECT_EQ(sent.back().paramValue, "");
    }
}

TEST(CloudController, APushTokenIsAnnouncedButNeverWrittenToTheLog) {
    ControllerWorld w;
    ASSERT_TRUE(w.checked());
    std::optional<CloudResult<CloudUser>> user;
    w.client->signInAnonymously(w.engine.poster(*w.controller), [&](CloudResult<CloudUser> u) { user = u; });
    ASSERT_TRUE(w.runUntil([&] { return user.has_value(); }));
    ASSERT_TRUE(user->ok());
    {
        // The block releases the mutex before frames run again, since takePushMessages needs it to
        // hand the message out.
        std::lock_guard lock(w.store->mutex);
        w.store->pending.push_back({"studio", "a new hunting season"});
    }
    ASSERT_TRUE(w.runUntil([] { return Log::contains("Received a new message from: studio"); }));
    EXPECT_TRUE(Log::contains("Received a push registration token"));
    // The mutex is not recursive: calling store->sent() while this is held would lock it twice.
    std::lock_guard lock(w.store->mutex);
    ASSERT_EQ(w.store->tokens.size(), 1u);
    EXPECT_FALSE(Log::contains(w.store->tokens[0]));
    EXPECT_FALSE(Log::contains("a new hunting season"));
}

} // namespace
} // namespace zeph::test
