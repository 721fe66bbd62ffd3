// The start-up chain against a real HTTP server on the loopback address: each fault with the outcome a player
// sees (the menu on the built-in values, or the network-error prompt and a Retry that gets through).
#include "StartupWorld.h"

#include <atomic>

namespace zeph {
namespace {

using namespace test;

// Answers for the ads document, good and bad.
void documentRoutes(httplib::Server& s) {
    // Builds a handler that owns its copy of the body, because the routes go on being called after
    // this function has returned.
    auto json = [](std::string body) {
        return [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        };
    };
    s.Get("/ads", json(servedAds));
    s.Get("/promo", json(servedPromotion));
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1000 bytes, sends 10 and then returns false, which makes the server drop the
        // connection. The client is left with a body shorter than its stated length.
        res.set_content_provider(1000, "application/json",
                                 [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     sink.write("{\"data\": {", 10);
                                     return false;
                                 });
    });
    s.Get("/not-json", json("<html>maintenance</html>"));
    // Well-formed, with a delay of 7, but without liveVersionData. If a document were taken over
    // section by section, that 7 would show up in place of the built-in delay.
    s.Get("/no-live-version", json(R"({"data": {"adToAdDelay": 7}, "rateData": {}, "shareData": {}})"));
    // The section is looked up as "UrlData" with a capital U, so this spelling counts as missing.
    s.Get("/no-url-data", json(R"({"urlData": {}})"));
    s.Get("/wrong-type", json(R"({"data": {"adToAdDelay": "soon"}, "rateData": {}, "shareData": {},
                                  "liveVersionData": {}})"));
    s.Get("/null-section", json(R"({"data": null, "rateData": {}, "shareData": {}, "liveVersionData": {}})"));
    s.Get("/list", json("[1, 2, 3]"));
    s.Get("/large", [](const httplib::Request&, httplib::Response& res) {
        // The body is 10 x 1024 x 1024 = 10,485,760 spaces. The fault test expects a failed
        // download for it and not a JSON error, so it must be turned away before it reaches the
        // parser.
        res.set_content(std::string(10u * 1024u * 1024u, ' '), "application/json");
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        // Points at the shipped ads.json, so following the redirect would read a local file on a
        // server's word. The fault test expects it to end as a failed download.
        res.set_redirect("file://" + shippedAssetsDir() + "/remote/ads.json");
    });
}

TEST(StartupChain, TheBuiltInFilesStartTheGameWithNoNetwork) {
    StartupWorld w({.offline = true});
    ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
    EXPECT_FALSE(w.networkErrorShown());
    EXPECT_EQ(w.ads().data.adToAdDelay, builtInAdToAdDelay);
    EXPECT_EQ(w.promotion().UrlData.MenuAdImageurl, "promotion:menu-ad.png"); // from assets/remote
}

TEST(StartupChain, AServedDocumentReplacesTheBuiltInValuesAndTheMenuFollows) {
    LoopbackHttpServer server(documentRoutes);
    StartupWorld w({.adsUrl = server.url("/ads"), .promoUrl = server.url("/promo")});
    ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
    // The promotion is a request of its own, so it gets time to come in before its values are read
    // below.
    w.settle();
    EXPECT_EQ(w.ads().data.adToAdDelay, 7);
    EXPECT_EQ(w.ads().data.interstitialAdId, "served-interstitial");
    EXPECT_EQ(w.ads().data.account, Account::tessamor);
    EXPECT_EQ(w.ads().rateData.levelNumber, (std::vector<int>{2, 4, 6}));
    // A section copies whole: what the served "data" leaves out is empty, not the built-in value.
    EXPECT_EQ(w.ads().data.bannerAdId, "");
    EXPECT_EQ(w.promotion().UrlData.MenuAdImgLink, "https://served.example.com/menu");
    EXPECT_EQ(w.promotion().UrlData.ExitAdImgLink, "");
    EXPECT_TRUE(Log::contains("json "));
}

TEST(StartupChain, EveryFaultOtherThanNoConnectionGoesOnToTheMenuOnTheBuiltInValues) {
    LoopbackHttpServer server(documentRoutes);
    // Accepts no blame on content: this case ends through the time limit on the request, after
    // which the chain has to go on as it does for an error status.
    SilentServer silent;
    struct Case {
        const char* name;
        std::string url;
        const char* logged;
    };
    const Case cases[] = {
        {"not found", server.url("/missing"), "Failed to download JSON data from"},
        {"server error", server.url("/broken"), "Failed to download JSON data from"},
        {"body cut off", server.url("/cut"), "Failed to download JSON data from"},
        {"server never answers", silent.url(), "Failed to download JSON data from"},
        {"not JSON", server.url("/not-json"), "not valid JSON"},
        {"a section missing", server.url("/no-live-version"), "liveVersionData: missing"},
        {"a wrong type", server.url("/wrong-type"), "data.adToAdDelay"},
        {"null for a section", server.url("/null-section"), "Failed to read JSON data from"},
        {"a list for the document", server.url("/list"), "Failed to read JSON data from"},
        {"a 10 MB body", server.url("/large"), "Failed to download JSON data from"},
        {"a redirect to a file", server.url("/to-file"), "Failed to download JSON data from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so its values start from the built-in files and nothing
        // served to an earlier case can carry over.
        StartupWorld w({.adsUrl = c.url});
        ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
        EXPECT_FALSE(w.networkErrorShown());
        // Checked together with the rate description because a refused document must leave no
        // trace in either section, even when part of it could be read.
        EXPECT_EQ(w.ads().data.adToAdDelay, builtInAdToAdDelay);
        EXPECT_EQ(w.ads().rateData.description, builtInRateDescription);
        EXPECT_TRUE(Log::contains(c.logged));
    }
}

TEST(StartupChain, NoConnectionShowsTheNetworkErrorPromptAndARetryThatGetsThroughGoesOn) {
    struct Case {
        const char* name;
        bool offline;
    };
    for (const Case& c : {Case{"refused", false}, Case{"offline", true}}) {
        SCOPED_TRACE(c.name);
        // The port is kept in a variable because the server started further down must listen on
        // this very port: the world's address is not changed between the failure and the
        // successful retry.
        const int port = closedPort();
        StartupWorld w({.adsUrl = "http://127.0.0.1:" + std::to_string(port) + "/ads", .offline = c.offline});
        ASSERT_TRUE(w.runUntil([&] { return w.networkErrorShown(); }));
        // A second of game time shows that the chain does not move on by itself while the prompt
        // is up.
        w.engine.runFor(1.0f);
        EXPECT_EQ(w.engine.sceneName(), "loading"); // start-up waits for Retry

        // Retry with the network still down: the prompt again.
        w.retry();
        w.settle();
        EXPECT_TRUE(w.networkErrorShown());
        EXPECT_FALSE(w.onMenu());

        // The server comes up on the same port, and the network is back.
        LoopbackHttpServer server(documentRoutes, port);
        // Without the same port the last retry would again find nobody listening, and the test
        // would fail for a reason of its own.
        ASSERT_EQ(server.port(), port);
        // This matters for the offline case; in the refused case the network was on all along and
        // the new server alone makes the difference.
        w.engine.system<Web>().setOffline(false);
        w.retry();
        ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
        EXPECT_FALSE(w.networkErrorShown());
        // The value 7 comes from the served document, so the retry really used the server's answer
        // and did not fall back to the built-in delay.
        EXPECT_EQ(w.ads().data.adToAdDelay, 7);
    }
}

TEST(StartupChain, OnlyTheAdsDocumentShowsOrHidesTheNetworkErrorPrompt) {
    LoopbackHttpServer server(documentRoutes);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    {
        SCOPED_TRACE("ads refused, promotion good: the prompt stays");
        StartupWorld w({.adsUrl = refused, .promoUrl = server.url("/promo")});
        ASSERT_TRUE(w.runUntil([&] { return w.networkErrorShown(); }));
        // Leaves time for the good promotion answer to arrive after the prompt came up; that
        // success must not take the prompt away or start the menu.
        w.settle();
        EXPECT_TRUE(w.networkErrorShown());
        EXPECT_EQ(w.engine.sceneName(), "loading");
    }
    {
        SCOPED_TRACE("ads good, promotion refused: no prompt, built-in promotion");
        StartupWorld w({.adsUrl = server.url("/ads"), .promoUrl = refused});
        ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
        w.settle();
        EXPECT_FALSE(w.networkErrorShown());
        // The built-in link, which shows that the refused promotion changed nothing while the ads
        // document was still taken from the server.
        EXPECT_EQ(w.promotion().UrlData.MenuAdImgLink, "https://store.example.com/app/zephrallo-2");
    }
    {
        SCOPED_TRACE("a promotion document without its section is refused whole");
        StartupWorld w({.adsUrl = server.url("/ads"), .promoUrl = server.url("/no-url-data")});
        ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
        w.settle();
        EXPECT_EQ(w.promotion().UrlData.MenuAdImgLink, "https://store.example.com/app/zephrallo-2");
        EXPECT_TRUE(Log::contains("UrlData: missing"));
    }
}

TEST(StartupChain, ADoubleRetryOrALateAnswerStartsTheAdsOnce) {
    // Atomic because the handler counts on the server's thread while the test reads the value on
    // its own. It is declared before the server so that it outlives the handler that refers to it.
    std::atomic<int> served{0};
    LoopbackHttpServer slow([&](httplib::Server& s) {
        s.Get("/ads", [&](const httplib::Request&, httplib::Response& res) {
            ++served;
            // Holds the first retry's answer back long enough for the next two retries to arrive
            // while it is still under way.
            std::this_thread::sleep_for(300ms);
            res.set_content(servedAds, "application/json");
        });
    });
    const int port = closedPort();
    StartupWorld w({.adsUrl = "http://127.0.0.1:" + std::to_string(port) + "/ads"});
    int starts = 0;
    // Stands in for the ads side and reports the end at once, so the number of starts can be
    // counted apart from what the ads do.
    w.init()->initializeAds = [&](std::function<void()> finished) {
        ++starts;
        finished();
        finished(); // a second signal from the ads side changes nothing either
    };
    ASSERT_TRUE(w.runUntil([&] { return w.networkErrorShown(); }));
    // The first address refuses connections, which is what brings up the prompt. Changing it here
    // sends the retry to the slow server.
    w.init()->adsDataPath = slow.url("/ads");
    w.retry();
    w.retry(); // while the first retry is in flight
    w.engine.frame(1.0f / 60.0f);
    w.retry();
    ASSERT_TRUE(w.runUntil([&] { return w.onMenu(); }));
    w.settle();
    // Calling the chain's entry point again once it has run must neither fetch the document nor
    // start the ads a second time.
    w.init()->Initialize(); // after the chain ran
    w.settle();
    // One request for three retries and a repeated Initialize: the extra calls were dropped before
    // they reached the network, not merely ignored when their answers came.
    EXPECT_EQ(served.load(), 1);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Log::contains("retry ignored"));
}

TEST(StartupChain, TheMenuWaitsForTheAdsToHaveStarted) {
    StartupWorld w({});
    std::function<void()> finish;
    // Keeps the completion callback without calling it, which leaves the chain in its startingAds
    // step until the test decides otherwise.
    w.init()->initializeAds = [&](std::function<void()> finished) { finish = std::move(finished); };
    ASSERT_TRUE(w.runUntil([&] { return bool(finish); }));
    // A second of game time rules out that the chain gives up waiting by itself; only the callback
    // below lets the menu load.
    w.engine.runFor(1.0f);
    EXPECT_EQ(w.init()->step(), GameInit::Step::startingAds);
    EXPECT_FALSE(w.onMenu());
    finish();
    w.engine.runFrames(2);
    EXPECT_TRUE(w.onMenu());
}

TEST(StartupChain, TheChainLoadsTheMenuOnlyFromTheLoadingScene) {
    // Accepted before the ads have started: the menu at once; the chain's end then leaves the player where
    // they are, here in a level.
    StartupWorld w({.accepted = false});
    std::function<void()> finish;
    w.init()->initializeAds = [&](std::function<void()> finished) { finish = std::move(finished); };
    ASSERT_TRUE(w.runUntil([&] { return bool(finish); }));
    w.press("ServicesCanvas/PrivacyPopup/Card/AcceptButton");
    w.engine.runFrames(2);
    ASSERT_TRUE(w.onMenu());
    // Leaves the menu before the ads report back, so a chain that loaded the menu without looking
    // at the current scene would pull the player out of the level.
    w.engine.loadScene("Ingame_Forest");
    w.engine.runFrames(2);
    finish();
    w.engine.runFrames(3);
    EXPECT_EQ(w.engine.sceneName(), "Ingame_Forest");
    // Accepting loaded the menu once. A second line would mean that the end of the chain had
    // loaded it again.
    EXPECT_EQ(Log::count("GameInit: loading the menu"), 1);
}

TEST(StartupChain, TheUpdatePromptHoldsTheChainUntilClosed) {
    LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/ads", [](const httplib::Request&, httplib::Response& res) {
            // Empty sections are enough for the document to be accepted, since it is a missing
            // section that gets it refused. The version and its description are all this test
            // needs.
            res.set_content(R"({"data": {}, "rateData": {}, "shareData": {},
                                "liveVersionData": {"liveVersion": 1.9, "description": "Hunt on in 1.9"}})",
                            "application/json");
        });
    });
    struct Case {
        const char* installed;
        bool offered;
    };
    // Against a live 1.9, only 1.8 is older. 1.10 counts as minor 10 and is newer, 1.9 is equal,
    // and "one" is not a version that can be compared, so these three go straight to the menu.
    for (const Case& c : {Case{"1.8", true}, Case{"1.10", false}, Case{"1.9", false}, Case{"one", false}}) {
        SCOPED_TRACE(c.installed);
        StartupWorld w({.adsUrl = server.url("/ads"), .installedVersion = c.installed});
        // Waits for whichever comes first, because a version that gets no offer reaches the menu
        // without the prompt.
        ASSERT_TRUE(w.runUntil([&] { return w.onMenu() || w.visible("ServicesCanvas/LiveVersionPopup"); }));
        EXPECT_EQ(w.visible("ServicesCanvas/LiveVersionPopup"), c.offered);
        if (!c.offered) continue;
        EXPECT_EQ(w.engine.find("ServicesCanvas/LiveVersionPopup/Card/DescriptionText")->get<Text>()->text,
                  "Hunt on in 1.9");
        w.engine.runFor(1.0f);
        EXPECT_FALSE(w.onMenu());
        // Declining the update must release the chain too, so the menu follows within two frames
        // and the prompt is gone.
        w.press("ServicesCanvas/LiveVersionPopup/Card/CancelButton");
        w.engine.runFrames(2);
        EXPECT_TRUE(w.onMenu());
        EXPECT_FALSE(w.visible("ServicesCanvas/LiveVersionPopup"));
    }
}

} // namespace
} // namespace zeph
