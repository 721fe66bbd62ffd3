/*
 * Follows a banner view from creation through loading, display and clicks to its end. Each test
 * sets the network's fill rate and delay, creates a view for the fixture's owner and runs the
 * engine past the delay. It then compares the recorded events and looks for the strip by its
 * object name. A view has to be wired before its load is answered, or the events go unrecorded.
 */
#include "AdWorld.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

class BannerViewTest : public AdWorld {
protected:
    // A fill rate of 1 gives every request an ad, and the delay of one second leaves time to look
    // before the answer.
    BannerViewTest() { network.configure(settingsWith(1.0, 1.0)); }
};

} // namespace

TEST_F(BannerViewTest, ALoadedBannerIsAStandardStripAtTheTopEdgeThatTakesClicks) {
    auto view = BannerView::create(owner, AdSettings::testBannerId);
    wire(*view, "b");
    frame();
    EXPECT_FALSE(onScreen(AdNetwork::bannerName)) << "a view with no ad shows nothing";

    view->loadAd();
    engine.runFor(0.5f);
    EXPECT_FALSE(onScreen(AdNetwork::bannerName));
    EXPECT_TRUE(events.empty());
    // 0.5 and 0.6 seconds add up to 1.1, just past the delay of 1.
    engine.runFor(0.6f);
    ASSERT_TRUE(onScreen(AdNetwork::bannerName));
    EXPECT_TRUE(view->isLoaded());
    EXPECT_EQ(events, (Events{"b loaded", "b impression", "b paid"}));

    // 320x50 points of a 640x360 landscape screen, centred on the top edge.
    Rect r = engine.find(AdNetwork::bannerName)->get<RectTransform>()->screenRect();
    // The 1280x720 screen has two pixels to a point, so 320x50 points are 640x100 pixels. Centred,
    // the left edge is (1280 - 640) / 2 = 320; y grows upwards, so the strip starts 100 below 720.
    expectRect(r, {320, 720 - 100, 640, 100});

    events.clear();
    tap(AdNetwork::bannerName);
    EXPECT_EQ(events, (Events{"b clicked"}));

    view->destroy();
    frame();
    EXPECT_FALSE(onScreen(AdNetwork::bannerName));
    EXPECT_FALSE(view->isLoaded());
    // A destroyed view must ignore a new load; two seconds would be enough for an answer.
    view->loadAd();
    engine.runFor(2.0f);
    EXPECT_FALSE(onScreen(AdNetwork::bannerName));
}

TEST_F(BannerViewTest, ABannerThatFailsToLoadSaysWhyAndShowsNothing) {
    struct Case {
        const char* id;
        double fill;
        AdSettings::Fail fail;
        const char* event;
    };
    // The number in each event is the error code: 1 for an id that is unknown or of another
    // format, 2 for a forced load failure, 3 when the fill rate yields no ad.
    const Case cases[] = {
        {"no-such-banner", 1.0, AdSettings::Fail::none, "b load failed 1"},
        {AdSettings::testInterstitialId, 1.0, AdSettings::Fail::none, "b load failed 1"},
        {AdSettings::testBannerId, 1.0, AdSettings::Fail::load, "b load failed 2"},
        {AdSettings::testBannerId, 0.0, AdSettings::Fail::none, "b load failed 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        events.clear();
        network.configure(settingsWith(c.fill, 0.2, c.fail));
        auto view = BannerView::create(owner, c.id);
        wire(*view, "b");
        view->loadAd();
        engine.runFor(0.5f);
        EXPECT_EQ(events, (Events{c.event}));
        EXPECT_FALSE(onScreen(AdNetwork::bannerName));
        EXPECT_FALSE(view->isLoaded());
    }
}

TEST_F(BannerViewTest, AViewDestroyedOrReleasedTakesItsStripAndItsLoadWithIt) {
    auto loading = BannerView::create(owner, AdSettings::testBannerId);
    wire(*loading, "loading");
    loading->loadAd();
    frame();
    loading->destroy();
    engine.runFor(1.5f);
    EXPECT_FALSE(onScreen(AdNetwork::bannerName));
    // Not even a load failure is reported for a view destroyed while loading.
    EXPECT_TRUE(events.empty());

    auto shown = BannerView::create(owner, AdSettings::testBannerId, AdSize::banner(), AdPosition::bottom);
    shown->loadAd();
    engine.runFor(1.1f);
    ASSERT_TRUE(onScreen(AdNetwork::bannerName));
    // The bottom edge of the screen is y = 0.
    EXPECT_NEAR(engine.find(AdNetwork::bannerName)->get<RectTransform>()->screenRect().y, 0.0f, 1e-3f);
    auto released = BannerView::create(owner, AdSettings::testBannerId);
    released->loadAd();
    shown.reset();
    released.reset(); // with its load still waiting
    frame();
    EXPECT_FALSE(onScreen(AdNetwork::bannerName));
    // Runs past the one-second delay, so a load that outlived its view would show its strip by
    // now.
    engine.runFor(1.5f);
    EXPECT_FALSE(onScreen(AdNetwork::bannerName));
}
