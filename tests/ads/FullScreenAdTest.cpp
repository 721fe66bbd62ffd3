/*
 * Drives interstitial and rewarded ads through loading, showing and closing, with the engine's
 * frames as the clock. A typical test configures the network, gets an ad from the fixture's
 * helpers, wires its callbacks into the event record, shows it and taps elements found by name.
 * Answers and events come in a later frame and not inside the call, so many checks stand in pairs,
 * before and after a frame. The network holds one shown ad at a time, and that slot is taken as
 * soon as show is called.
 */
#include "AdWorld.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

class FullScreenAdTest : public AdWorld {};

using Fail = AdSettings::Fail;

} // namespace

TEST_F(FullScreenAdTest, InitialisingReportsEachAdapterStateInALaterFrame) {
    AdapterStatusMap seen;
    bool answered = false;
    network.initialize(owner, [&](const AdapterStatusMap& adapters) {
        seen = adapters;
        answered = true;
    });
    // The network counts as initialised from the call on, while the callback waits for the next
    // frame.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(network.isInitialized());
    frame();
    ASSERT_TRUE(answered);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.at("TestAdapter").state, AdapterState::ready);
    EXPECT_EQ(seen.at("MediationAdapter").state, AdapterState::notReady);
    // Pins the numeric values of the states, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(AdapterState::notReady), 0);
    EXPECT_EQ(static_cast<int>(AdapterState::ready), 1);
}

TEST_F(FullScreenAdTest, ALoadIsAnsweredAfterItsDelayInRealTimeEvenWhilePaused) {
    network.configure(settingsWith(1.0, 2.0));
    // Stops game time only; the load delay runs on real time, which runFor still advances.
    engine.setTimeScale(0.0f);
    std::shared_ptr<InterstitialAd> ad;
    int answers = 0;
    InterstitialAd::load(owner, AdSettings::testInterstitialId, [&](auto a, std::optional<AdError> e) {
        EXPECT_FALSE(e);
        ad = a;
        ++answers;
    });
    // 1.9 seconds is just short of the delay of 2, and the further 0.2 passes it.
    engine.runFor(1.9f);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(network.pendingLoads(), 1u);
    engine.runFor(0.2f);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->canShowAd());
    EXPECT_EQ(ad->adUnitId(), AdSettings::testInterstitialId);
    EXPECT_EQ(ad->responseInfo().describe(), "response test-ad-1 from TestAdapter");
    // One more second shows that a load is answered once and not again.
    engine.runFor(1.0f);
    EXPECT_EQ(answers, 1);
}

TEST_F(FullScreenAdTest, TheFillRateDecidesHowManyRequestsGetAnAdAndASeedRepeatsTheDraws) {
    // Reconfigures and reseeds the network, makes 40 requests and returns one letter per answer,
    // 'A' for an ad and '-' for none. The callbacks write to a local by reference, so all the
    // answers must arrive in the two frames played before it returns.
    auto outcomes = [&](double fill, std::uint32_t seed) {
        network.configure(settingsWith(fill, 0.0));
        network.seed(seed);
        std::string out;
        for (int i = 0; i < 40; ++i)
            InterstitialAd::load(owner, AdSettings::testInterstitialId,
                                 [&](auto ad, std::optional<AdError> e) {
                                     // An answer carries either an ad or an error, never both and
                                     // never neither.
                                     EXPECT_EQ(!ad, e.has_value());
                                     if (e) {
                                         EXPECT_EQ(e->code, AdError::Code::noFill) << e->describe();
                                     }
                                     out += ad ? 'A' : '-';
                                 });
        EXPECT_TRUE(out.empty()) << "no answer inside the call, even with no delay";
        frames(2);
        return out;
    };
    EXPECT_EQ(outcomes(0.0, 1), std::string(40, '-'));
    EXPECT_EQ(outcomes(1.0, 1), std::string(40, 'A'));
    // The seed fixes the draws, so this mix of hits and misses is the same on every run.
    std::string half = outcomes(0.5, 7);
    EXPECT_EQ(half.size(), 40u);
    EXPECT_NE(half.find('A'), std::string::npos);
    EXPECT_NE(half.find('-'), std::string::npos);
    // The draws above have moved the generator on, so an equal string proves that seeding starts
    // it over.
    EXPECT_EQ(outcomes(0.5, 7), half);
}

TEST_F(FullScreenAdTest, AnIdTheNetworkDoesNotKnowOrOfAnotherFormatFailsAsAnInvalidRequest) {
    // The long delay makes an early refusal measurable: four loads that waited would take 20
    // seconds, yet real time must stay under 1.
    network.configure(settingsWith(1.0, 5.0));
    struct Case {
        const char* id;
        bool rewarded;
        const char* says;
    };
    // The last two ids are known but belong to another format, and the message must name both
    // formats.
    const Case cases[] = {
        {"ca-unknown", false, "Ad unit id \"ca-unknown\" is not known."},
        {"", true, "Ad unit id \"\" is not known."},
        {AdSettings::testRewardedId, false, "is for rewarded ads, not interstitial ads."},
        {AdSettings::testBannerId, true, "is for banner ads, not rewarded ads."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::optional<AdError> error;
        bool hasAd = true;
        if (c.rewarded)
            hasAd = loaded<RewardedAd>(c.id, &error) != nullptr;
        else
            hasAd = loaded<InterstitialAd>(c.id, &error) != nullptr;
        EXPECT_FALSE(hasAd);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, AdError::Code::invalidRequest);
        EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
    }
    EXPECT_LT(engine.realTime(), 1.0) << "refused at once, without the delay";

    // The ids are settings: a studio's own id loads once the network knows it.
    AdSettings own = settingsWith(1.0, 0.0);
    // Assigning replaces the whole table, which is why the test interstitial id is refused two
    // lines further on.
    own.adUnits = {{"studio/interstitial", AdFormat::interstitial}};
    network.configure(own);
    EXPECT_TRUE(loaded<InterstitialAd>("studio/interstitial"));
    EXPECT_FALSE(loaded<InterstitialAd>(AdSettings::testInterstitialId));
}

TEST_F(FullScreenAdTest, FailLoadFailsEveryLoadAfterTheDelay) {
    network.configure(settingsWith(1.0, 0.5, Fail::load));
    std::optional<AdError> error;
    EXPECT_FALSE(loaded<RewardedAd>(AdSettings::testRewardedId, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdError::Code::networkError);
    // The helper plays frames until the answer comes, so real time shows that this failure did
    // wait, unlike an invalid id.
    EXPECT_GE(engine.realTime(), 0.5);
}

TEST_F(FullScreenAdTest, AShownInterstitialOpensIsClickedAndClosesByTapsOnItsPanel) {
    network.configure(settingsWith(1.0, 0.0));
    auto ad = interstitial();
    ASSERT_TRUE(ad);
    wire(*ad, "i");
    EXPECT_FALSE(onScreen(AdNetwork::panelName));

    ad->show();
    EXPECT_TRUE(events.empty()) << "nothing is delivered inside the call";
    // The ad takes the network's slot and loses its right to be shown before any frame has drawn
    // the panel.
    EXPECT_TRUE(ad->isShowing());
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_EQ(network.shownAd(), ad.get());
    frame();
    EXPECT_EQ(events, (Events{"i opened", "i impression", "i paid 1500 USD"}));
    ASSERT_TRUE(onScreen(AdNetwork::panelName));
    ASSERT_TRUE(onScreen(AdNetwork::titleName));
    EXPECT_EQ(engine.find(AdNetwork::titleName)->get<Text>()->text, "Test ad");
    // The countdown text belongs to rewarded ads; an interstitial has none.
    EXPECT_FALSE(onScreen(AdNetwork::timerName));
    // The panel covers the whole screen, over the game's interface.
    expectRect(engine.find(AdNetwork::panelName)->get<RectTransform>()->screenRect(), {0, 0, 1280, 720});
    // Puts a game button at the centre of the screen while the ad is up. The first raycast hit
    // there must still be the panel, or a tap on the ad would reach the game.
    SceneObject& hud = canvas("HUD", 100);
    imageAt("Shootbtn", hud, {640, 360}).add<Button>();
    frame();
    ASSERT_FALSE(EventSystem::get().raycastAll({640, 360}).empty());
    EXPECT_EQ(EventSystem::get().raycastAll({640, 360}).front().object->name, AdNetwork::panelName);

    events.clear();
    tap(AdNetwork::panelName);
    // A second tap shows that each one counts as a click and that a click does not close the ad.
    tap(AdNetwork::panelName);
    EXPECT_EQ(events, (Events{"i clicked", "i clicked"}));
    EXPECT_TRUE(ad->isShowing());

    events.clear();
    tap(AdNetwork::closeName);
    EXPECT_EQ(events, (Events{"i closed"}));
    EXPECT_FALSE(onScreen(AdNetwork::panelName));
    EXPECT_FALSE(ad->isShowing());
    EXPECT_EQ(network.shownAd(), nullptr);

    // Shown once.
    events.clear();
    // An ad is good for one showing. The second attempt reports code 4 in the next frame and
    // brings up no panel.
    ad->show();
    frame();
    EXPECT_EQ(events, (Events{"i failed 4"}));
    EXPECT_FALSE(onScreen(AdNetwork::panelName));
}

TEST_F(FullScreenAdTest, FailOpenReportsFailedToOpenAndShowsNothing) {
    // With this setting the load succeeds and only the opening fails, so the helpers still return
    // an ad.
    network.configure(settingsWith(1.0, 0.0, Fail::open));
    for (bool reward : {false, true}) {
        SCOPED_TRACE(reward ? "rewarded" : "interstitial");
        events.clear();
        bool paid = false;
        if (reward) {
            auto ad = rewarded();
            wire(*ad, "ad");
            ad->show([&](const Reward&) { paid = true; });
            // A showing that fails still uses the ad up.
            EXPECT_FALSE(ad->canShowAd());
        } else {
            auto ad = interstitial();
            wire(*ad, "ad");
            ad->show();
        }
        EXPECT_TRUE(events.empty());
        // Runs a second longer than the reward countdown, so a reward paid in spite of the failure
        // would show up.
        engine.runFor(network.settings().rewardedSeconds + 1.0f);
        EXPECT_EQ(events, (Events{"ad failed 7"}));
        EXPECT_FALSE(onScreen(AdNetwork::adCanvasName));
        EXPECT_FALSE(paid);
    }
}

TEST_F(FullScreenAdTest, ASecondAdCannotOpenOverTheOneShown) {
    network.configure(settingsWith(1.0, 0.0));
    auto first = interstitial();
    auto second = rewarded();
    wire(*first, "first");
    wire(*second, "second");
    first->show();
    // Both calls fall before the same frame, and the order of the calls decides: the first ad has
    // the slot, the second gets code 6.
    second->show([](const Reward&) {});
    frame();
    EXPECT_EQ(count("second failed 6"), 1);
    EXPECT_EQ(count("first opened"), 1);
    EXPECT_EQ(network.shownAd(), first.get());
}

TEST_F(FullScreenAdTest, ARewardedAdPaysOnceWhenWatchedToTheEndAndOnlyThenTakesTheClose) {
    network.configure(settingsWith(1.0, 0.0));
    auto ad = rewarded();
    wire(*ad, "r");
    std::vector<Reward> rewards;
    // The reward callback is handed to show itself, apart from the events wired above.
    ad->show([&](const Reward& r) { rewards.push_back(r); });
    frame();
    ASSERT_TRUE(onScreen(AdNetwork::timerName));
    EXPECT_EQ(engine.find(AdNetwork::timerName)->get<Text>()->text, "Reward in 5 s");

    engine.runFor(2.5f);
    // About 2.5 of the 5 seconds are left, and the text rounds up to 3.
    EXPECT_EQ(engine.find(AdNetwork::timerName)->get<Text>()->text, "Reward in 3 s");
    tap(AdNetwork::closeName); // not yet: the close takes no taps during the countdown
    EXPECT_TRUE(ad->isShowing());
    EXPECT_EQ(count("r closed"), 0);
    EXPECT_TRUE(rewards.empty());

    // 2.5 and 2.6 seconds make 5.1, just past the countdown of 5.
    engine.runFor(2.6f);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "Reward");
    EXPECT_EQ(rewards[0].amount, 1.0);
    EXPECT_EQ(engine.find(AdNetwork::timerName)->get<Text>()->text, "Reward earned");
    EXPECT_FALSE(onScreen(AdNetwork::skipName));

    // The finished ad does not close by itself; it is still there three seconds later for the tap.
    engine.runFor(3.0f);
    tap(AdNetwork::closeName);
    EXPECT_EQ(count("r closed"), 1);
    EXPECT_FALSE(onScreen(AdNetwork::panelName));
    engine.runFor(1.0f);
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(FullScreenAdTest, ARewardedAdSkippedBeforeTheEndClosesWithoutPaying) {
    network.configure(settingsWith(1.0, 0.0));
    auto ad = rewarded();
    wire(*ad, "r");
    int rewards = 0;
    ad->show([&](const Reward&) { ++rewards; });
    // Four of the five seconds are watched, so the reward is still one second away when the skip
    // is tapped.
    engine.runFor(4.0f);
    tap(AdNetwork::skipName);
    EXPECT_EQ(count("r closed"), 1);
    EXPECT_FALSE(onScreen(AdNetwork::panelName));
    // Long enough for the countdown to end and pay if it had gone on after the close.
    engine.runFor(5.0f);
    EXPECT_EQ(rewards, 0);
}

TEST_F(FullScreenAdTest, APausedGameStillShowsCountsDownAndClosesTheAd) {
    network.configure(settingsWith(1.0, 0.5));
    // The ad is loaded before time is stopped, so the pause covers only the showing.
    auto ad = rewarded();
    wire(*ad, "r");
    engine.setTimeScale(0.0f);
    const double gameTime = engine.time();
    int rewards = 0;
    ad->show([&](const Reward&) { ++rewards; });
    engine.runFor(5.5f);
    EXPECT_EQ(rewards, 1);
    tap(AdNetwork::closeName);
    EXPECT_EQ(events, (Events{"r opened", "r impression", "r paid 1500 USD", "r closed"}));
    // Exact equality holds because game time must not advance at all, not even during the frames
    // of the tap.
    EXPECT_EQ(engine.time(), gameTime);
    EXPECT_EQ(engine.timeScale(), 0.0f) << "the ad leaves the game's time alone";
}

TEST_F(FullScreenAdTest, AnAdReleasedWhileShownStaysUntilItClosesAndStillPaysItsOwner) {
    network.configure(settingsWith(1.0, 0.0));
    // Declared outside the block because the reward callback writes to it after the ad's handle is
    // gone.
    int rewards = 0;
    {
        auto ad = rewarded();
        wire(*ad, "r");
        ad->show([&](const Reward&) { ++rewards; });
        ad->destroy(); // the next load releases the one being shown
    }
    auto next = rewarded();
    // The network itself keeps the shown ad alive: the test has destroyed it and dropped its
    // handle.
    ASSERT_NE(network.shownAd(), nullptr);
    // canShowAd speaks for this ad alone and is true although another one holds the screen.
    EXPECT_TRUE(next->canShowAd());
    engine.runFor(5.5f);
    EXPECT_EQ(rewards, 1);
    tap(AdNetwork::closeName);
    EXPECT_EQ(count("r closed"), 1);
    EXPECT_EQ(network.shownAd(), nullptr);
    EXPECT_FALSE(onScreen(AdNetwork::panelName));

    // A destroyed ad that was never shown cannot be.
    next->destroy();
    EXPECT_FALSE(next->canShowAd());
    next->onAdFullScreenContentFailed = [&](const AdError&) { events.push_back("next failed"); };
    next->show([&](const Reward&) { ++rewards; });
    // Outlasts a full countdown; the destroyed ad must report one failure and leave the reward
    // count at 1.
    engine.runFor(6.0f);
    EXPECT_EQ(count("next failed"), 1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(FullScreenAdTest, EventsForAnOwnerThatHasGoneGoNowhere) {
    network.configure(settingsWith(1.0, 0.0));
    SceneObject& level = engine.createObject("Level");
    AdOwner& levelOwner = level.add<AdOwner>();
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::load(levelOwner, AdSettings::testRewardedId, [&](auto a, auto) { ad = a; });
    frames(2);
    ASSERT_TRUE(ad);
    wire(*ad, "r");
    int rewards = 0;
    ad->show([&](const Reward&) { ++rewards; });
    // The owner goes after show but before the first frame, so even the opened event has nobody to
    // go to. The panel still comes up and can be closed.
    engine.destroy(level);
    ad.reset();
    engine.runFor(5.5f);
    tap(AdNetwork::closeName);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(onScreen(AdNetwork::panelName));

    // A load whose owner goes before the answer is dropped.
    SceneObject& other = engine.createObject("Other");
    bool answered = false;
    network.configure(settingsWith(1.0, 1.0));
    InterstitialAd::load(other.add<AdOwner>(), AdSettings::testInterstitialId,
                         [&](auto, auto) { answered = true; });
    frame();
    engine.destroy(other);
    // Twice the delay passes, so the answer would have come if the load had not been dropped.
    engine.runFor(2.0f);
    EXPECT_FALSE(answered);
    EXPECT_EQ(network.pendingLoads(), 0u);
}

TEST_F(FullScreenAdTest, TheShownAdSurvivesASceneLoad) {
    // Two empty scenes are enough, since only the change from one to the other matters here.
    engine.setBuildList({{"One", [](Engine&) {}}, {"Two", [](Engine&) {}}});
    engine.loadScene(0);
    network.configure(settingsWith(1.0, 0.0));
    auto ad = interstitial();
    wire(*ad, "i");
    ad->show();
    frame();
    engine.loadScene(1);
    frame();
    ASSERT_TRUE(onScreen(AdNetwork::panelName));
    // The ad must still react and report after the scene change, not just remain visible.
    tap(AdNetwork::closeName);
    EXPECT_EQ(count("i closed"), 1);
}
