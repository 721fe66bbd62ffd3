// The prompts on the services canvas, driven through their buttons as a player taps them.
#include "StartupWorld.h"

#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "services/ExitPage.h"
#include "services/LiveVersionControllerPopup.h"
#include "services/NetworkErrorPopup.h"
#include "services/OfflineExitPopup.h"
#include "services/RatePopUp.h"
#include "services/SharePopUp.h"

#include <chrono>

namespace zeph {
namespace {

using namespace test;

// Presses the prompts' buttons, steps the engine, and reads back visibility, time scale, listener
// counts and callbacks. The fixture's world has not been accepted, so the menu does not replace
// the loading scene while a prompt is being tested. show() switches on a prompt by its name under
// ServicesCanvas and runs one frame, so what it does on being shown has happened before a test
// touches it. Actions that would leave the game, such as rating or sharing, are replaced by
// counters where a test needs them.
class Prompts : public ::testing::Test {
protected:
    Prompts() : w({.accepted = false}) { w.engine.runFrames(2); } // held on the loading scene

    SceneObject& show(const std::string& name) {
        SceneObject* o = w.engine.find("ServicesCanvas/" + name);
        EXPECT_TRUE(o) << name;
        o->setActive(true);
        w.engine.runFrames(1);
        return *o;
    }
    bool shown(const std::string& path) const { return w.visible("ServicesCanvas/" + path); }
    int listeners(const std::string& path) const {
        return w.engine.find("ServicesCanvas/" + path)->get<Button>()->onClick.listenerCount();
    }

    StartupWorld w;
};

TEST_F(Prompts, StarsShowUpToTheOneTappedAndFourOrMoreOfferTheRateButton) {
    SceneObject& popup = show("RatePopup");
    RatePopUp& rate = *popup.get<RatePopUp>();
    EXPECT_EQ(w.engine.find("ServicesCanvas/RatePopup/RatePanel/RateDescriptionText")->get<Text>()->text,
              builtInRateDescription + " ");
    EXPECT_FALSE(shown("RatePopup/RatePanel/RateButton"));
    EXPECT_FALSE(shown("RatePopup/RatePanel/TapToContinueButton"));

    // Three stars bring up the continue button and five swap it for the rate button. The boundary
    // is met in the next test, which taps Star4 and then presses the rate button.
    w.press("ServicesCanvas/RatePopup/RatePanel/Star3");
    EXPECT_TRUE(shown("RatePopup/RatePanel/TapToContinueButton"));
    EXPECT_FALSE(shown("RatePopup/RatePanel/RateButton"));
    w.press("ServicesCanvas/RatePopup/RatePanel/Star5");
    EXPECT_TRUE(shown("RatePopup/RatePanel/RateButton"));
    EXPECT_FALSE(shown("RatePopup/RatePanel/TapToContinueButton"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(shown("RatePopup/RatePanel/Star" + std::to_string(i) + "/StarFill")) << i;

    // Indexes from elsewhere are bounded by the stars there are.
    for (int index : {-3, 0, 6, 1000})
        rate.StarClicked(index);

    // Shown again: every star is hidden once more.
    popup.setActive(false);
    // Switching the object off and on again is what does the reset. All five stars were seen
    // filled earlier in this test, so a leftover would show here.
    show("RatePopup");
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(shown("RatePopup/RatePanel/Star" + std::to_string(i) + "/StarFill")) << i;
}

TEST_F(Prompts, RateOpensTheStoreThenClosesAfterItsAnimationAndRunsTheCloseCallback) {
    SceneObject& popup = show("RatePopup");
    RatePopUp& rate = *popup.get<RatePopUp>();
    int rated = 0, closed = 0;
    rate.rateApp = [&] { ++rated; };
    rate.Initialize([&] { ++closed; });
    w.press("ServicesCanvas/RatePopup/RatePanel/Star4");
    w.press("ServicesCanvas/RatePopup/RatePanel/RateButton");
    EXPECT_EQ(rated, 1);
    // The closing animation must still be running after 0.2 s and be over by 0.4 s. The store call
    // was counted before any of this time passed, while the close callback is checked only once
    // the prompt is hidden.
    w.engine.runFor(0.2f);
    EXPECT_TRUE(popup.activeSelf());
    w.engine.runFor(0.2f);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_EQ(closed, 1);
    // The panel must be back at full size after the animation, or the next showing would start
    // from a changed scale.
    EXPECT_EQ(w.engine.find("ServicesCanvas/RatePopup/RatePanel")->transform().localScale(), Vec3(1.0f));
}

TEST_F(Prompts, ShareClosesAtOnceAndItsCloseControlAfterTheAnimation) {
    SceneObject& popup = show("SharePopup");
    SharePopUp& share = *popup.get<SharePopUp>();
    int shared = 0, closed = 0;
    share.share = [&] { ++shared; };
    share.Initialize([&] { ++closed; });
    // No time is run between this press and the checks, so sharing has to hide the prompt and call
    // back without an animation.
    w.press("ServicesCanvas/SharePopup/SharePanel/ShareButton");
    EXPECT_EQ(shared, 1);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_EQ(closed, 1);

    show("SharePopup");
    w.press("ServicesCanvas/SharePopup/SharePanel/ShareCloseButton");
    w.engine.runFor(0.4f);
    EXPECT_FALSE(popup.activeSelf());
    // Initialize was called once, yet the callback ran for both closings, so it is kept from one
    // showing to the next.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(shared, 1);
}

TEST_F(Prompts, TheExitPageStopsTimeAndGivesBackTheScaleItFound) {
    // Opened over a running level, over the pause menu, and during the slow-motion bullet.
    for (float before : {1.0f, 0.0f, 0.2f}) {
        SCOPED_TRACE(before);
        // The page must give back what it found and not simply 1: closing it over the pause menu
        // has to leave 0, and over the slow bullet 0.2.
        w.engine.setTimeScale(before);
        show("ExitPage");
        EXPECT_EQ(w.engine.timeScale(), 0.0f);
        w.press("ServicesCanvas/ExitPage/Card/ExitNoButton");
        w.engine.runFrames(1);
        EXPECT_FALSE(shown("ExitPage"));
        EXPECT_FLOAT_EQ(w.engine.timeScale(), before);
    }
}

TEST_F(Prompts, TheExitPageShowsItsDownloadedPictureOnceItArrives) {
    SpriteRegistry sprites;
    // The system holds a plain pointer to this local registry, and the world outlives the test
    // body, so the pointer is cleared at the end of the test.
    w.engine.system<UiSprites>().registry = &sprites;
    w.init()->registry().GetConfig<MenuAdUrlConfig>()->UrlData.ExitAdImgUrl = "promotion:exit-ad.png";
    SceneObject& page = show("ExitPage");
    const Image& picture = *page.get<ExitPage>()->ExitAdImage;
    EXPECT_EQ(picture.sprite, "PromotionPicture") << "the placeholder until the picture is in";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The sprite name changes once the picture has been fetched, so both the web system and the
    // frames are pumped, with five seconds of real time as the bound.
    while (picture.sprite != ExitPage::exitAdSprite && std::chrono::steady_clock::now() < end) {
        w.engine.system<Web>().waitForActivity(5);
        w.engine.runFrames(1);
    }
    EXPECT_EQ(picture.sprite, ExitPage::exitAdSprite);
    const SpriteRegistry::Sprite* registered = sprites.find(ExitPage::exitAdSprite);
    ASSERT_NE(registered, nullptr);
    ASSERT_NE(registered->picture, nullptr);
    // The name alone would not prove that pixels arrived, so the size of the registered picture is
    // checked as well.
    EXPECT_EQ(registered->picture->width, 640);
    w.engine.system<UiSprites>().registry = nullptr;
}

TEST_F(Prompts, RepeatedShowingsNeverStackListeners) {
    // With the showings after the loop, the two exit prompts are shown four times and the network
    // prompt is asked for three times. Listeners added on each showing without removal would
    // therefore read 4 or 3 in place of 1.
    for (int i = 0; i < 3; ++i) {
        show("ExitPage").setActive(false);
        show("OfflineExitPopup").setActive(false);
        w.init()->ShowNetworkErrorPopup();
    }
    show("ExitPage");
    show("OfflineExitPopup");
    for (const char* path :
         {"ExitPage/Card/ExitYesButton", "ExitPage/Card/ExitNoButton",
          "OfflineExitPopup/Card/OfflineExitYesButton", "OfflineExitPopup/Card/OfflineExitNoButton",
          "NetworkErrorPopup/Card/RetryButton", "NetworkErrorPopup/Card/ExitButton"})
        EXPECT_EQ(listeners(path), 1) << path;
    EXPECT_EQ(w.engine.find("ServicesCanvas/OfflineExitPopup/Card/OfflineExitText")->get<Text>()->text,
              "Are you sure yo want to exit ?");
}

TEST(ExitPrompts, YesQuitsAfterTheFrame) {
    for (const char* yes : {"ExitPage/Card/ExitYesButton", "OfflineExitPopup/Card/OfflineExitYesButton"}) {
        SCOPED_TRACE(yes);
        // Each button gets a world of its own, because the first quit would leave hasQuit() true
        // for the second.
        StartupWorld other({.accepted = false});
        other.engine.runFrames(1);
        // The part before the first slash is the prompt to switch on:
        // "ExitPage/Card/ExitYesButton" gives "ExitPage".
        const std::string page = std::string(yes).substr(0, std::string(yes).find('/'));
        other.engine.find("ServicesCanvas/" + page)->setActive(true);
        other.engine.runFrames(1);
        other.press(std::string("ServicesCanvas/") + yes);
        other.engine.runFrames(1);
        EXPECT_TRUE(other.engine.hasQuit());
    }
}

TEST_F(Prompts, TheUpdatePromptRunsItsCloseCallbackOnceForADoubleTap) {
    SceneObject& popup = show("LiveVersionPopup");
    auto& update = *popup.get<LiveVersionControllerPopup>();
    int closed = 0, opened = 0;
    update.openGameLink = [&] { ++opened; };
    update.Open(w.ads(), [&] { ++closed; });
    // Pressed on the component itself twice with no frame in between, so the prompt cannot rely on
    // a later frame to ignore the second tap.
    Button& button = *w.engine.find("ServicesCanvas/LiveVersionPopup/Card/UpdateButton")->get<Button>();
    button.press();
    button.press();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opened, 1); // the second press finds the prompt hidden
    EXPECT_FALSE(popup.activeSelf());
}

TEST(UpdateCheck, VersionsCompareByTheirNumbers) {
    struct Case {
        const char* installed;
        float live;
        bool update;
    };
    // The parts compare as whole numbers: 1.10 has minor 10 and is newer than 1.9, although as a
    // decimal it would be 1.1. A missing part counts as 0, so "1" equals 1.0. The float nearest to
    // 1.9 is slightly below it and must still count as equal. Installed text that is not plain
    // numbers between dots, or a live version that is zero, negative or not a number, offers no
    // update.
    const Case cases[] = {
        {"1.0", 1.1f, true},   {"1.9", 1.9f, false},  {"1.10", 1.9f, false},
        {"1.8", 1.9f, true},   {"1.0.3", 1.1f, true}, {"2", 1.9f, false},
        {"1", 1.0f, false},    {"", 2.0f, false},     {"1.x", 2.0f, false},
        {"v1.0", 2.0f, false}, {"1,5", 2.0f, false},  {"1..2", 2.0f, false},
        {"1.0", 0.0f, false},  {"1.0", -2.0f, false}, {"1.0", std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdateAvailable(c.installed, c.live), c.update) << c.installed << " vs " << c.live;
}

TEST(DeveloperPage, EachAccountOpensItsOwnPageAndAnyOtherNone) {
    AdManagerConfig config;
    config.data.quorvaneDeveloperPageUrl = "https://q.example.com";
    config.data.tessamorDeveloperPageUrl = "https://t.example.com";
    config.data.ombrithDeveloperPageUrl = "https://o.example.com";
    const std::pair<int, const char*> cases[] = {{0, "https://q.example.com"},
                                                 {1, "https://t.example.com"},
                                                 {2, "https://o.example.com"},
                                                 {3, ""},
                                                 {-1, ""}};
    for (const auto& [account, page] : cases) {
        // The cast lets 3 and -1 through as accounts that have no page in the configuration; both
        // must give an empty address and not fall back to another account's page.
        config.data.account = static_cast<Account>(account);
        EXPECT_EQ(developerPageOf(config), page) << account;
    }
}

} // namespace
} // namespace zeph
