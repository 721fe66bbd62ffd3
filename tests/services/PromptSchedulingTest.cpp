// What the ad manager offers after a level end (the rate or the share prompt), its store pages, sharing,
// the country lookup and the haptic pulses.
#include "ServicesWorld.h"

#include "device/FakeOpener.h"
#include "net/LoopbackServers.h"
#include "platform/device/Device.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/NullHapticsBackend.h"
#include "platform/net/Web.h"
#include "platform/storage/PreferenceStore.h"
#include "services/ServiceSettings.h"
#include "services/ShareApp.h"
#include "services/StoreLinks.h"
#include "services/Utils.h"
#include "storage/TempDir.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace zeph;
using namespace zeph::testing;

namespace {

using namespace std::chrono_literals;

// Plays level ends and direct calls on the ad manager and reads back which prompt came up, what
// was opened or shared, and what was remembered. PromptScheduling gives the manager two bare
// objects as its rate and share prompts, so being active is the whole signal and offeredAfter()
// turns it into a word. The remembered flags live in GameEnumsData: RateApp and Share set them,
// and the level check reads them. The country tests use a second fixture further down that pumps
// the web system until a lookup has ended.
class PromptScheduling : public ServicesWorld {
protected:
    PromptScheduling() {
        engine.beginBuild();
        rate = &engine.createObject("RatePopup");
        share = &engine.createObject("SharePopup");
        engine.endBuild();
        // Both start hidden, since offeredAfter() takes an active object to mean that the check
        // has just offered it.
        rate->setActive(false);
        share->setActive(false);
        manager->ratePopup = rate;
        manager->sharePopup = share;
        frame();
    }

    // Which prompt the check for `level` switched on: "rate", "share" or "" (both are hidden again after).
    std::string offeredAfter(int level) {
        manager->CheckRateSharePopUp(level);
        frame();
        // Rate is looked at first, so if both were switched on the answer would be "rate".
        std::string offered = rate->activeSelf() ? "rate" : share->activeSelf() ? "share" : "";
        // Hiding both again lets the calls follow each other in one test without an earlier offer
        // being read as a new one.
        rate->setActive(false);
        share->setActive(false);
        frame();
        return offered;
    }

    SceneObject* rate = nullptr;
    SceneObject* share = nullptr;
};

TEST_F(PromptScheduling, TheRatePromptFollowsTheFirstThreeListedLevelsOnly) {
    const std::vector<int> levels{4, 7, 9, 11, 13};
    // Lists of none to five entries: only the ones there are, and at most the first three, are offered.
    for (std::size_t entries = 0; entries <= levels.size(); ++entries) {
        SCOPED_TRACE(entries);
        // With entries at 2 the list is {4, 7}: levels 4 and 7 give "rate" and 9 gives nothing.
        // With entries at 5 the list also holds 11 and 13, but these come after the third place
        // and must give nothing.
        manager->adManagerConfig->rateData.levelNumber.assign(levels.begin(), levels.begin() + entries);
        // Emptied so that a share prompt cannot turn up where no rate prompt is expected.
        manager->adManagerConfig->shareData.levelNumber.clear();
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(offeredAfter(levels[i]), i < entries && i < 3 ? "rate" : "") << "level " << levels[i];
        EXPECT_EQ(offeredAfter(1), "") << "a level not listed";
    }
}

TEST_F(PromptScheduling, RateWinsOverShareUntilRatedAndEachStopsOnceItsActionWasTaken) {
    // Level 5 stands in both lists and level 6 in the share list alone, which separates the order
    // of the two prompts from the lists themselves.
    manager->adManagerConfig->rateData.levelNumber = {5};
    manager->adManagerConfig->shareData.levelNumber = {5, 6};
    EXPECT_EQ(offeredAfter(5), "rate");
    EXPECT_EQ(offeredAfter(6), "share");
    EXPECT_EQ(offeredAfter(7), "");

    // Level 5 is still in the share list, yet being a rate level is enough to keep the share
    // prompt away. Level 6 is not a rate level and goes on offering it.
    GameEnumsData::isRadeDone = 1;
    EXPECT_EQ(offeredAfter(5), "") << "a rated game is not offered the share prompt for a rate level either";
    EXPECT_EQ(offeredAfter(6), "share");

    GameEnumsData::isShareDone = 1;
    EXPECT_EQ(offeredAfter(6), "");
}

TEST_F(PromptScheduling, OfflineNothingIsOffered) {
    manager->adManagerConfig->rateData.levelNumber = {2};
    manager->adManagerConfig->shareData.levelNumber = {3};
    engine.system<Web>().setOffline(true);
    EXPECT_EQ(offeredAfter(2), "");
    EXPECT_EQ(offeredAfter(3), "");
    // The direct calls are held to the same rule as the level check, so being offline must stop
    // them too.
    manager->ShowRatePopup();
    manager->ShowSharePopup();
    frame();
    EXPECT_FALSE(rate->activeSelf());
    EXPECT_FALSE(share->activeSelf());
}

TEST_F(PromptScheduling, ALevelEndThroughThePageHookOffersThePromptOfItsLevel) {
    initialize();
    manager->adManagerConfig->rateData.levelNumber = {1};
    levelEnd(AdManager::myPage::levelFail); // level 1, with no countdown: the counter is below its threshold
    EXPECT_TRUE(rate->activeSelf());
    // The caller of the page hook gets exactly one answer, true, even though a prompt is now up.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(share->activeSelf());
}

// ---- store pages and sharing ----

TEST_F(PromptScheduling, RatingOpensThisGamesStorePageAndIsRemembered) {
    test::FakeOpener opener;
    EXPECT_EQ(manager->gameLink, StoreLinks::detailsPage(ServiceSettings::packageId));
    manager->RateApp();
    EXPECT_EQ(opener.waitForRun(), "1\n" + manager->gameLink + "\n");
    EXPECT_TRUE(Log::contains("Rate::" + manager->gameLink));
    // This is the flag the scheduling test above sets by hand, so from here on the level check
    // offers no rate prompt.
    EXPECT_EQ(GameEnumsData::isRadeDone.get(), 1);

    manager->ShowMoreGames();
    EXPECT_EQ(opener.waitForRun(),
              "1\n" + StoreLinks::developerPage(ServiceSettings::studioStoreName) + "\n");
    Device::setOpener("");
}

TEST_F(PromptScheduling, SharingPutsTheLinkOnTheClipboardAndInTheLogThenIsRemembered) {
    frame(); // the services object's ShareApp takes over on its first frame
    ASSERT_NE(ShareApp::current, nullptr);
    manager->Share();
    const std::string text =
        manager->gameName +
        "  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : " + manager->gameLink;
    EXPECT_EQ(Device::clipboardText(), text);
    EXPECT_TRUE(Log::contains("sharing pop up"));
    EXPECT_TRUE(Log::contains(text));
    EXPECT_EQ(GameEnumsData::isShareDone.get(), 1);
}

TEST_F(PromptScheduling, WithNothingToShareWithTheShareIsNotRemembered) {
    // A scene's own sharer takes over on its first frame and leaves none behind when its scene goes.
    SceneObject& scene = engine.createObject("LevelSharer");
    ShareApp& own = scene.add<ShareApp>();
    frame();
    ASSERT_EQ(ShareApp::current, &own);
    engine.destroy(scene);
    frame();
    ASSERT_EQ(ShareApp::current, nullptr);
    // No sharer is registered now, so the call must leave both the clipboard and the flag alone.
    // If the flag were set here, the share prompt would stop being offered although nothing was
    // shared.
    manager->Share();
    EXPECT_EQ(Device::clipboardText(), "");
    EXPECT_NE(GameEnumsData::isShareDone.get(), 1);
}

// ---- haptic pulses ----

TEST_F(PromptScheduling, EachHapticCallReachesTheBackendWithItsPulse) {
    // The cast is valid because setBackend returns the object just handed to it. The pointer holds
    // only while that backend is installed, so the counts are read before the last line replaces
    // it.
    auto* pulses =
        static_cast<NullHapticsBackend*>(&Haptics::setBackend(std::make_unique<NullHapticsBackend>()));
    manager->ButtonClickHaptic();
    manager->GunShootHaptic();
    manager->GunShootHaptic();
    manager->GunLevelCompleteHaptic();
    EXPECT_EQ(pulses->count(HapticType::mediumImpact), 1);
    EXPECT_EQ(pulses->count(HapticType::heavyImpact), 2);
    EXPECT_EQ(pulses->count(HapticType::success), 1);
    // The sum 1 + 2 + 1, which shows that no call sent a further pulse of another type.
    EXPECT_EQ(pulses->total(), 4);
    EXPECT_TRUE(Log::contains("[Haptics] heavyImpact"));
    Haptics::setBackend(nullptr);
}

// ---- the country ----

TEST(CountryCode, OnlyTwoAsciiLettersRightAfterTheFieldAreACode) {
    struct Case {
        const char* body;
        const char* code;
    };
    // A code counts only when the field name, colon and opening quote run together and exactly two
    // ASCII letters and a closing quote follow. "DEU" fails because a letter stands where the
    // closing quote must be, and "countryCode" because the name does not end after "country". In
    // the escaped case the two bytes before the x form one letter outside ASCII.
    const Case cases[] = {
        {R"({"ip":"1.2.3.4","country":"de","city":"Bonn"})", "DE"},
        {R"({"country":"IN"})", "IN"},
        {R"({"country":"in"})", "IN"}, // upper-cased in ASCII, whatever the locale
        {R"({"country":"Tr"})", "TR"},
        {R"({"country": "de"})", ""}, // a space after the colon
        {R"({"country":"de)", ""},    // no closing quote
        {R"({"country":"d)", ""},
        {R"({"country":")", ""},
        {R"({"country":""})", ""},
        {R"({"country":"DEU"})", ""},
        {R"({"country":"Germany"})", ""},
        {R"({"country":"D1"})", ""},
        {"{\"country\":\"\xc3\xa9x\"}", ""},
        {R"({"countryCode":"DE"})", ""},
        {R"({"city":"Bonn"})", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdManager::countryCodeIn(c.body), c.code) << c.body;
}

// Runs the country lookup through the web system against files and a loopback server. The address
// and the limits are static settings, so the destructor puts both back; otherwise later tests in
// the same process would inherit the shortened time limit or a dead address.
class CountryDetection : public ServicesWorld {
protected:
    CountryDetection() { Utils::limits.timeLimit = 2000ms; }
    ~CountryDetection() override {
        ServiceSettings::countryUrl.clear();
        Utils::limits = ServiceWebLimits{};
    }

    // The lookup answering `body` from a file, run to its end.
    void detectFrom(const std::string& body) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the lookup reads it.
        std::ofstream(dir / "country.json") << body;
        detectAt("file://" + (dir / "country.json"));
    }
    void detectAt(const std::string& url) {
        ServiceSettings::countryUrl = url;
        manager->DetectAndAssignUserCountry();
        // The round count keeps a lookup that does not end from hanging the test. When no request
        // was started the loop is skipped and the single frame after it is all that runs.
        for (int i = 0; i < 600 && engine.system<Web>().activeCount() > 0; ++i) {
            engine.system<Web>().waitForActivity(5);
            frame();
        }
        frame();
    }
    // Asks for the key itself, which tells "nothing stored" apart from a stored empty code.
    bool stored() const { return PreferenceStore::global().hasKey("userCountryCode"); }

    test::TempDir dir;
};

TEST_F(CountryDetection, ACodeFoundIsStoredUpperCaseOnceAndNotLookedUpAgain) {
    detectFrom(R"({"status":"success","country":"de"})");
    EXPECT_EQ(GameEnumsData::userCountryCode.get(), "DE");
    EXPECT_EQ(GameEnumsData::IsCountryDetected.get(), 1);
    EXPECT_TRUE(Log::contains("[AutoCountryDetect] Detected Country Code from IP: DE"));

    // The file now says "fr", so a second lookup that got through would leave "FR" behind. The
    // kept "DE" and the skip message show that the detected flag ended it first.
    detectFrom(R"({"country":"fr"})");
    EXPECT_EQ(GameEnumsData::userCountryCode.get(), "DE");
    EXPECT_TRUE(Log::contains("[AutoCountryDetect] Country already detected earlier. Skipping detection."));
}

TEST_F(CountryDetection, AnAnswerWithoutACodeStoresNothing) {
    // Both bodies do contain the letters de, but one has a space after the colon and the other
    // lacks the closing quote, so neither matches exactly.
    for (const char* body : {R"({"country": "de"})", R"({"country":"de)"}) {
        SCOPED_TRACE(body);
        Log::clear();
        detectFrom(body);
        EXPECT_FALSE(stored());
        EXPECT_NE(GameEnumsData::IsCountryDetected.get(), 1);
        EXPECT_TRUE(Log::contains("[AutoCountryDetect] Failed to parse country from response."));
    }
}

TEST_F(CountryDetection, AFailedOrMissingLookupStoresNothingAndIsTriedAtTheNextLaunch) {
    detectAt("");
    EXPECT_TRUE(Log::contains("[AutoCountryDetect] No country lookup address set"));
    EXPECT_EQ(engine.system<Web>().activeCount(), 0u);

    test::LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The body is 16 + 4096 + 1 = 4113 bytes, well over the 1024 set below. It opens with
            // a well-formed code, so size alone is what keeps "DE" from being stored.
            res.set_content("{\"country\":\"de\"," + std::string(4096, ' ') + "}", "application/json");
        });
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"country":"nl"})", "application/json");
        });
    });
    detectAt(server.url("/missing"));
    EXPECT_TRUE(Log::contains("[AutoCountryDetect] Country lookup failed: "));
    Utils::limits.maxDocumentBytes = 1024; // the configuration's cap holds for the lookup too
    detectAt(server.url("/big"));
    EXPECT_FALSE(stored());
    Utils::limits.maxDocumentBytes = ServiceWebLimits{}.maxDocumentBytes;

    // The failures above set no detected flag, so the lookup is free to run again, and this answer
    // is stored in upper case.
    detectAt(server.url("/ok"));
    EXPECT_EQ(GameEnumsData::userCountryCode.get(), "NL");
}

} // namespace
