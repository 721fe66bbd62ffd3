// The ad manager's start-up chain, its banner, rewarded video and menu ad.
#include "ServicesWorld.h"

#include "menu/Menu.h"
#include "platform/ads/BannerView.h"
#include "platform/device/Device.h"
#include "platform/net/Web.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRegistry.h"
#include "storage/TempDir.h"

#include <chrono>

using namespace zeph;
using namespace zeph::testing;

namespace {

// Each test starts the ad manager's chain, or leaves it out on purpose, lets engine time pass with
// run(), and then looks at the manager, the screen, the simulated network and the log. Most ad
// work needs the wrapper that the chain makes, so a test begins with initialize() unless it is
// about the state before that. Settings are changed through data() on the live records, before the
// step that reads them. The derived picture fixture adds a data folder and a sprite registry, and
// drives the chain by frames until its download has ended.
class AdManagerTest : public ServicesWorld {
protected:
    bool bannerShown() const { return onScreen(AdNetwork::bannerName); }
    // The main menu page, as the menu scene makes it: showing it runs the menu page hook.
    SceneObject& menuPage() {
        SceneObject& page = engine.createObject("MenuPage");
        page.add<Menu>();
        return page;
    }
};

} // namespace

TEST_F(AdManagerTest, CreationTakesTheBuiltInRecordsAndPublishesItself) {
    EXPECT_EQ(AdManager::instance, manager);
    ASSERT_NE(manager->adManagerConfig, nullptr);
    ASSERT_NE(manager->menuAdUrlConfig, nullptr);
    // Compares addresses, not contents: the field and the lookup must give the same record, so
    // that a change made through one is seen through the other.
    EXPECT_EQ(manager->adManagerConfig, manager->GetConfig<AdManagerConfig>());
    EXPECT_EQ(data().interstitialAdId, AdSettings::testInterstitialId);
    EXPECT_FALSE(manager->showingAdPopup->activeSelf());
    EXPECT_FALSE(manager->MenuAd->activeSelf());
    EXPECT_EQ(manager->adNetwork, nullptr) << "no wrapper before the chain";
}

TEST_F(AdManagerTest, TheChainMakesOneWrapperAndStartsTheNetworkWhateverCallsItTwice) {
    int finished = 0, chainWentOn = 0;
    manager->OnInitialized.subscribe([&] { ++finished; });
    // Leaves the menu ad step out of this run; the picture tests further down cover it and have to
    // wait for a download.
    data().isMenuAdActive = false;
    manager->Initialize([&] { ++chainWentOn; });
    run(0.3f);
    // The address is kept so that the second start can be shown to reuse this wrapper rather than
    // replace it.
    const AdNetworkScript* wrapper = manager->adNetwork.get();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->interstitialAdId, AdSettings::testInterstitialId);
    EXPECT_EQ(wrapper->rewardedAdId, AdSettings::testRewardedId);
    EXPECT_EQ(wrapper->bannerAdId, AdSettings::testBannerId);
    EXPECT_TRUE(network.isInitialized());
    // One adapter reports ready and one does not, and the network still counts as initialized: a
    // single adapter that is not ready must not hold up the chain.
    EXPECT_EQ(Log::count("Adapter: TestAdapter is initialized."), 1);
    EXPECT_EQ(Log::count("Adapter: MediationAdapter not ready."), 1);
    EXPECT_EQ(manager->adPauseTimer, data().adToAdDelay);

    manager->Initialize([&] { ++chainWentOn; }); // a second start (a double Retry, a late answer)
    run(0.3f);
    EXPECT_EQ(manager->adNetwork.get(), wrapper);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(chainWentOn, 1) << "the chain goes on once";
    EXPECT_TRUE(manager->isInitialized());
    EXPECT_EQ(Log::count("Adapter: TestAdapter is initialized."), 1) << "the network started once";
}

TEST_F(AdManagerTest, BeforeTheWrapperExistsThePagesDoNothingThatNeedsIt) {
    menuPage();
    manager->RunActions(AdManager::myPage::inGame, 1);
    // The callback fails the test on either answer, so even a polite false would be wrong here.
    manager->ShowRewardVideoWithCallback([](bool) { FAIL() << "no video without a wrapper"; });
    run(1.0f);
    EXPECT_EQ(network.pendingLoads(), 0u);
    EXPECT_FALSE(bannerShown());
}

// The banner switch is read inverted: false allows banners.
TEST_F(AdManagerTest, BannersShowOnlyWhileTheBannerSwitchIsOff) {
    initialize();
    // The order matters: the pass with the switch off comes last and leaves a banner up, which the
    // checks after the loop rely on.
    for (bool switchOn : {true, false}) {
        SCOPED_TRACE(switchOn ? "isBannerAdActive true" : "isBannerAdActive false");
        // Changed after the start, so the switch has to be read when a page's actions run, not
        // copied once during the chain.
        data().isBannerAdActive = switchOn;
        manager->RunActions(AdManager::myPage::menu, 1);
        run(0.3f);
        EXPECT_FALSE(bannerShown()) << "the menu only makes an empty view";
        manager->RunActions(AdManager::myPage::inGame, 1);
        run(0.3f);
        EXPECT_EQ(bannerShown(), !switchOn);
    }
    // Use this pointer only until the next menu action, which puts a new view in place of this
    // one.
    const BannerView* view = manager->adNetwork->bannerView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->position(), AdPosition::top);

    manager->RunActions(AdManager::myPage::menu, 1); // back to the menu: a new, empty view
    run(0.3f);
    EXPECT_FALSE(bannerShown());
    manager->DestroyBannerAd();
    EXPECT_EQ(manager->adNetwork->bannerView(), nullptr);
    // Exactly one line is expected, so replacing the earlier views must not have written it as
    // well.
    EXPECT_EQ(Log::count("Destroying banner view."), 1);
}

TEST_F(AdManagerTest, ARewardedVideoPaysItsCallerOnceWhenWatchedToTheEnd) {
    initialize();
    // Keeps every answer in order, so one comparison checks both how often the caller was answered
    // and with what.
    std::vector<bool> heard;
    auto callback = [&](bool r) { heard.push_back(r); };

    manager->ShowRewardVideoWithCallback(callback); // none loaded yet: nothing happens, a load starts
    run(0.3f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(onScreen(AdNetwork::panelName));
    ASSERT_TRUE(manager->adNetwork->hasRewardedAd());

    // The next load starts right after the show and releases the ad on the screen: its reward still
    // reaches the caller.
    manager->ShowRewardVideoWithCallback(callback);
    run(0.3f);
    ASSERT_TRUE(onScreen(AdNetwork::panelName));
    EXPECT_TRUE(manager->adNetwork->hasRewardedAd()) << "the next one is already held";
    // With the 0.3 s above, the video has had 0.8 s before the close control is tapped; the skip
    // case below taps after only 0.1 s.
    run(0.5f);
    tap(AdNetwork::closeName);
    run(0.2f);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(Log::count("Rewarded ad rewarded the user. Type: Reward, amount: 1."), 1);
    // The stored callback is emptied once it has been paid, so a later reward cannot reach the
    // same caller again.
    EXPECT_FALSE(static_cast<bool>(manager->adNetwork->rewardedAdComplete));

    // Skipped: no reward, no answer.
    manager->ShowRewardVideoWithCallback(callback);
    run(0.1f);
    tap(AdNetwork::skipName);
    run(1.0f);
    // Still the single entry from the first video: skipping adds no false, unlike a video that
    // fails to open.
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AdManagerTest, ARewardedVideoThatCannotOpenAnswersFalse) {
    initialize();
    std::vector<bool> heard;
    // The ad is loaded while the network still works, so that the failure set below hits the
    // opening and not the load.
    manager->RequestRewardedAd();
    run(0.3f);
    AdSettings failing = network.settings();
    failing.fail = AdSettings::Fail::open;
    network.configure(failing);
    manager->ShowRewardVideoWithCallback([&](bool r) { heard.push_back(r); });
    run(1.0f);
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(AdManagerTest, TheMenuAdOpensAfterItsDelaysOnlyWhileTheMainMenuPageIsUp) {
    initialize();
    manager->canShowMenuAd = true;
    data().menuAdDelay = 10; // tenths of a second: 1.2 s + 1 s in all
    SceneObject& page = menuPage();
    // The wait ends at 1.2 + 1.0 = 2.2 s: this check at 2.0 s falls just before it, and the next
    // one at 2.4 s just after.
    run(2.0f);
    EXPECT_FALSE(manager->MenuAd->activeSelf());
    run(0.4f);
    EXPECT_TRUE(manager->MenuAd->activeSelf());
    EXPECT_EQ(Log::count("show menu ad after successfully loaded"), 1);

    // The player leaves the page (for level selection, or a level) before the wait is over.
    manager->MenuAd->setActive(false);
    page.setActive(false);
    // Switching the page off and on runs its hook again and starts a new wait. The page goes away
    // at 1.0 s, and the 2.0 s that follow pass the 2.2 s mark at which the ad would have opened.
    page.setActive(true);
    run(1.0f);
    page.setActive(false);
    run(2.0f);
    EXPECT_FALSE(manager->MenuAd->activeSelf());
    // The count is still 1, so the second opening was dropped altogether and not merely hidden
    // afterwards.
    EXPECT_EQ(Log::count("show menu ad after successfully loaded"), 1);
}

TEST_F(AdManagerTest, WithoutAMenuAdPictureTheMenuPageOpensNoMenuAd) {
    initialize();
    // Unlike the test above, canShowMenuAd is not set by hand here, so the page's hook has nothing
    // that allows it to open the ad.
    menuPage();
    run(3.0f);
    EXPECT_FALSE(manager->MenuAd->activeSelf());
}

namespace {

// The chain's menu ad step on the game's own picture `address`, drawn into a fresh data folder, with an
// interface renderer's sprites plugged in.
class MenuAdPictureTest : public AdManagerTest {
protected:
    MenuAdPictureTest() {
        Device::setDataDir(dataDir.path().string());
        engine.system<UiSprites>().registry = &sprites;
    }
    // The registry is a member of this class, while the engine belongs to the base and is
    // destroyed later. The pointer is taken back here so that the engine does not keep the address
    // of a registry that is gone.
    ~MenuAdPictureTest() override {
        engine.system<UiSprites>().registry = nullptr;
        Device::setDataDir("");
    }

    // Sets the record before Initialize(), because the chain takes the picture's address from it.
    // The download runs in real time, not engine time, so the loop alternates between waiting for
    // the web system and playing a frame, with five seconds of wall clock as the limit.
    void startWith(const std::string& address) {
        data().isMenuAdActive = true;
        manager->menuAdUrlConfig->UrlData.MenuAdImageurl = address;
        manager->Initialize();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!manager->isInitialized() && std::chrono::steady_clock::now() < end) {
            engine.system<Web>().waitForActivity(5);
            frame();
        }
        ASSERT_TRUE(manager->isInitialized());
    }

    test::TempDir dataDir;
    SpriteRegistry sprites;
};

} // namespace

TEST_F(MenuAdPictureTest, TheDownloadedPictureIsRegisteredAndShownOnTheMenuAd) {
    startWith("promotion:menu-ad.png");
    EXPECT_TRUE(manager->canShowMenuAd);
    EXPECT_EQ(manager->MenuAdImage->sprite, AdManager::menuAdSprite);
    const SpriteRegistry::Sprite* registered = sprites.find(AdManager::menuAdSprite);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->shape, SpriteRegistry::Shape::picture);
    ASSERT_NE(registered->picture, nullptr);
    // A width above zero shows that the file was really decoded, not just registered under its
    // name.
    EXPECT_GT(registered->picture->width, 0);
}

TEST_F(MenuAdPictureTest, WithoutAPictureTheMenuAdKeepsItsPlaceholder) {
    const std::string placeholder = manager->MenuAdImage->sprite;
    // An empty name would make the later comparison say little, so the placeholder must exist
    // before the start.
    ASSERT_FALSE(placeholder.empty());
    // The start must still finish: startWith() checks isInitialized(), so a missing picture costs
    // the menu ad but does not stop the chain.
    startWith("promotion:missing.png");
    EXPECT_FALSE(manager->canShowMenuAd);
    EXPECT_EQ(manager->MenuAdImage->sprite, placeholder);
    EXPECT_EQ(sprites.find(AdManager::menuAdSprite), nullptr);
    EXPECT_EQ(Log::count("MenuAdImageurl Texture not downloaded"), 1);
}
