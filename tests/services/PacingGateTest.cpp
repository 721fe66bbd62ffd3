// The level-end interstitial: the gate that decides whether a level end counts down, the countdown itself,
// and the cooling pause before the next one.
#include "ServicesWorld.h"

#include "platform/net/Web.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

// Starts each test with internal ads on, a threshold of one level end and a pause of five seconds.
class PacingGate : public ServicesWorld {
protected:
    PacingGate() {
        initialize();
        data().isInternalAdsActive = true;
        data().showAdFromLevelNumber = 1;
        data().adToAdDelay = 5;
        // The timer that counts the pause down is a separate value from the delay in the data, so
        // the two are set together here and in the tests that use no delay.
        manager->adPauseTimer = 5;
    }
    // A level start loads the interstitial the level end shows.
    void levelStart() {
        manager->RunActions(AdManager::myPage::inGame, 1);
        run(0.3f);
    }
};

} // namespace

// The counter starts at 1 and the threshold is 3. The first end finds 1 and moves it to 2, the
// second finds 2 and moves it to 3, and the third meets the threshold and counts down.
TEST_F(PacingGate, FromLevelThreeTheFirstTwoLevelEndsCountOnlyAndTheThirdShowsTheAd) {
    data().showAdFromLevelNumber = 3;
    for (int end = 1; end <= 2; ++end) {
        SCOPED_TRACE(end);
        levelEnd();
        EXPECT_EQ(countdowns(), 0);
        EXPECT_EQ(GameEnumsData::showAdFromIndex, end + 1);
        EXPECT_TRUE(manager->istimerShowAd);
    }
    EXPECT_EQ(Log::count("done initialize ads because show ad from index is : 3"), 2);
    EXPECT_EQ(answers, (std::vector<bool>{true, true})) << "a level end without an ad goes on at once";

    // The level start loads the ad. Without it the countdown would still run, but no interstitial
    // would follow.
    levelStart();
    levelEnd(AdManager::myPage::levelFail);
    EXPECT_EQ(countdowns(), 1);
    EXPECT_EQ(GameEnumsData::showAdFromIndex, 3) << "a level end that counts down does not move the counter";
    EXPECT_FALSE(manager->istimerShowAd) << "cooling";
    ASSERT_TRUE(onScreen(AdNetwork::panelName)) << "the interstitial opened after the countdown";
    EXPECT_EQ(answers.size(), 2u) << "the caller hears when the ad is over, not before";
    tap(AdNetwork::closeName);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
}

TEST_F(PacingGate, TheCountdownShowsThreeTwoOneHalfASecondEachInRealTime) {
    engine.setTimeScale(0.0f); // a paused game: the countdown runs on real time all the same
    manager->RunActions(AdManager::myPage::levelComplete, 1);
    // The times add up to 0.25, 0.75 and 1.25 seconds, the middle of each half-second digit, so a
    // frame more or less does not change what is read. The last run ends at 1.75, after the
    // countdown is over.
    const struct {
        float at;
        const char* digit;
    } steps[] = {{0.25f, "3"}, {0.5f, "2"}, {0.5f, "1"}};
    for (const auto& s : steps) {
        run(s.at);
        SCOPED_TRACE(s.digit);
        EXPECT_TRUE(popupUp());
        EXPECT_EQ(manager->showingAdTxt->text, s.digit);
    }
    run(0.5f);
    EXPECT_FALSE(popupUp());
    EXPECT_EQ(Log::count("Countdown 3"), 1);
    EXPECT_EQ(Log::count("Countdown 1"), 1);
    EXPECT_EQ(Log::count("Countdown finish 0"), 1);
}

// The counter is 1 at the start of each row. A threshold of 1 or 0 is already met; with 2 the
// level end only moves the counter to 2. Being offline moves the counter as well, but switched-off
// ads leave it alone.
TEST_F(PacingGate, WhatTheGateAllowsAtALevelEnd) {
    struct Case {
        const char* label;
        bool internalAds;
        int threshold;
        bool offline;
        bool countdown;
        int counterAfter;
    };
    const Case cases[] = {
        {"threshold 1: the first level end counts down", true, 1, false, true, 1},
        {"threshold 0 counts down too", true, 0, false, true, 1},
        {"threshold 2: the first level end only counts", true, 2, false, false, 2},
        {"offline: no countdown, but the counter moves", true, 1, true, false, 2},
        {"internal ads off: nothing, the counter stays", false, 1, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::clear();
        answers.clear();
        // The counter and the armed flag are put back by hand, so no row depends on how the one
        // before it ended.
        GameEnumsData::showAdFromIndex = 1;
        manager->istimerShowAd = true;
        data().isInternalAdsActive = c.internalAds;
        data().showAdFromLevelNumber = c.threshold;
        Web::current().setOffline(c.offline);
        levelEnd();
        // Back online before the cooling runs and before the next row begins.
        Web::current().setOffline(false);
        EXPECT_EQ(countdowns(), c.countdown ? 1 : 0);
        EXPECT_EQ(GameEnumsData::showAdFromIndex, c.counterAfter);
        EXPECT_EQ(answers, std::vector<bool>{true}) << "the level end goes on either way";
        // Six seconds is longer than the five-second delay.
        run(6.0f); // any cooling over
    }
}

TEST_F(PacingGate, CoolingTakesAdToAdDelayGameSecondsAndAPauseLengthensIt) {
    levelEnd();
    ASSERT_EQ(countdowns(), 1);
    ASSERT_FALSE(manager->istimerShowAd);

    levelEnd(); // straight after: cooling, no countdown, the counter stays
    EXPECT_EQ(countdowns(), 1);
    EXPECT_EQ(GameEnumsData::showAdFromIndex, 1);

    engine.setTimeScale(0.0f);
    // Ten seconds is twice the delay, so a pause measured in real time would have ended here.
    run(10.0f);
    EXPECT_FALSE(manager->istimerShowAd) << "paused game time does not cool";
    engine.setTimeScale(1.0f);
    run(1.5f); // 3.3 game seconds since the countdown ended
    EXPECT_FALSE(manager->istimerShowAd);
    // 3.3 and 2.0 seconds make 5.3 of game time, past the delay of five.
    run(2.0f);
    EXPECT_TRUE(manager->istimerShowAd);
    EXPECT_EQ(Log::count("timer stop::"), 1);
    EXPECT_EQ(manager->adPauseTimer, 5) << "reloaded for the next pause";

    levelEnd();
    EXPECT_EQ(countdowns(), 2);
}

// With the delay and the timer both at zero there is no pause to wait out, so the very next level
// end counts down again.
TEST_F(PacingGate, WithNoDelayTheGateReArmsAsTheCountdownEnds) {
    data().adToAdDelay = 0;
    manager->adPauseTimer = 0;
    levelEnd();
    EXPECT_EQ(countdowns(), 1);
    EXPECT_TRUE(manager->istimerShowAd);
    levelEnd();
    EXPECT_EQ(countdowns(), 2);
}

// No level start comes first, so nothing has been loaded. The countdown still runs, and the caller
// is answered true so that the game can go on.
TEST_F(PacingGate, ACountdownWithNoInterstitialLoadedCompletesTrue) {
    levelEnd();
    EXPECT_EQ(countdowns(), 1);
    EXPECT_EQ(Log::count("Interstitial ad is not ready yet."), 1);
    EXPECT_FALSE(onScreen(AdNetwork::panelName));
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// One level start loads one interstitial, and showing it uses it up. The second countdown finds
// none ready and still answers true.
TEST_F(PacingGate, TwoLevelEndsAfterOneLevelStartShowTheInterstitialOnce) {
    data().adToAdDelay = 0;
    manager->adPauseTimer = 0;
    levelStart();
    levelEnd();
    tap(AdNetwork::closeName);
    levelEnd();
    EXPECT_EQ(countdowns(), 2);
    EXPECT_EQ(Log::count("Showing interstitial ad."), 1);
    EXPECT_EQ(Log::count("Interstitial ad is not ready yet."), 1);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

// Each show answers its own caller once: a later show's failure never reaches an earlier level's callback.
TEST_F(PacingGate, EachShowAnswersItsOwnCallerOnce) {
    data().adToAdDelay = 0;
    manager->adPauseTimer = 0;
    // Each entry names its caller and the answer, with true written as 1 and false as 0.
    std::vector<std::string> heard;
    levelStart();
    manager->RunActions(AdManager::myPage::levelComplete, 1,
                        [&](bool r) { heard.push_back("first " + std::to_string(r)); });
    run(1.8f);
    tap(AdNetwork::closeName);
    EXPECT_EQ(heard, std::vector<std::string>{"first 1"});

    levelStart();
    // The failure is set only after the second level start, so that the ad is loaded first and
    // fails when it is opened, not while loading.
    AdSettings failing = network.settings();
    failing.fail = AdSettings::Fail::open;
    network.configure(failing);
    manager->RunActions(AdManager::myPage::levelFail, 2,
                        [&](bool r) { heard.push_back("second " + std::to_string(r)); });
    run(2.5f);
    EXPECT_EQ(Log::count("Interstitial ad failed to open full screen content with error : "), 1);
    // The failed opening adds one entry for the second caller and none for the first, whose
    // callback was already answered.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 0"}));
    EXPECT_FALSE(static_cast<bool>(manager->adNetwork->interstitialAdComplet)) << "let go after use";
}

// The counter equals the threshold and the gate is armed, so a level end would count down here;
// only the kind of page prevents it.
TEST_F(PacingGate, PagesOtherThanTheLevelEndsNeverCountDown) {
    for (auto page : {AdManager::myPage::menu, AdManager::myPage::upgrade, AdManager::myPage::levelSelection,
                      AdManager::myPage::inGame, AdManager::myPage::PrelevelFail}) {
        SCOPED_TRACE(AdManager::pageName(page));
        manager->RunActions(page, 4, [this](bool r) { answers.push_back(r); });
        // Longer than the 1.5 seconds of a countdown, so one that had started would have shown
        // itself.
        run(2.0f);
    }
    EXPECT_EQ(countdowns(), 0);
    EXPECT_EQ(GameEnumsData::showAdFromIndex, 1);
    EXPECT_TRUE(answers.empty()) << "only a level end answers the callback";
}
