// The studio's promotions: the more-games icons (pictures, switch, links, the installed check), the menu
// ad's buttons, the outcome page's fixed link and the pulse of the promotion buttons.
#include "RecordingOpener.h"
#include "ServicesWorld.h"

#include "cloud/CloudController.h"
#include "net/LoopbackServers.h"
#include "platform/net/Web.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/GameOverAd.h"
#include "services/MenuAdHandler.h"
#include "services/MenuAdUrlConfig.h"
#include "services/MoreGamesIcon.h"
#include "services/PingPongAdsButtons.h"
#include "services/PromotionPictures.h"
#include "services/ServiceSettings.h"
#include "storage/TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zeph {
namespace {

using namespace std::chrono_literals;
using test::RecordingOpener;
using test::TempDir;

// The fixture serves icon pictures from a loopback server and counts the requests. The addresses,
// links and switch are set before a test builds its icon group, so a test that needs other values
// changes them first.
class CrossPromotion : public testing::ServicesWorld {
protected:
    // The handlers capture this and read png_ only when a request arrives, so the server can be
    // built before the picture is loaded in the constructor body.
    CrossPromotion()
        : server_([this](httplib::Server& s) {
              s.Get("/icon.png", [this](const httplib::Request&, httplib::Response& res) {
                  ++requests;
                  res.set_content(png_, "image/png");
              });
              s.Get("/gone.png", [this](const httplib::Request&, httplib::Response& res) {
                  ++requests;
                  res.status = 404;
              });
          }) {
        Device::setDataDir(dataFolder.path().string());
        // A real PNG to serve: one of the game's own pictures.
        std::ifstream in(std::filesystem::path(PromotionPictures::ensure()) / "more-games-1.png",
                         std::ios::binary);
        png_.assign(std::istreambuf_iterator<char>(in), {});
        engine.beginBuild();
        engine.createObject("Cloud").add<CloudController>();
        engine.endBuild();
        UrlData& urls = promotion().UrlData;
        urls.MoreGamesIcon_1_Url = server_.url("/icon.png");
        urls.MoreGamesIcon_2_Url = server_.url("/icon.png");
        urls.MoreGamesIcon_1_Link = "https://store.example.com/app/one";
        urls.MoreGamesIcon_2_Link = "https://store.example.com/app/two";
        // On by default; the switched-off test clears it before it builds the icons.
        data().isMoreGamesAdsActive = true;
    }
    ~CrossPromotion() override { Device::setDataDir(""); }

    MenuAdUrlConfig& promotion() { return *manager->menuAdUrlConfig; }

    // The icon group, built and shown as a menu page shows it; `icons` images present.
    MoreGamesIcon& iconGroup(int icons = 2) {
        engine.beginBuild();
        SceneObject& group = engine.createObject("MoreGamesIcons");
        auto& m = group.add<MoreGamesIcon>();
        // The scene's own sprite name is what an icon must still carry when its picture does not
        // arrive. With icons at 1, the second image is never created, which stands for a page
        // without that icon.
        if (icons >= 1) m.mgIconImg_1 = &engine.createObject("MoreGamesIcon1", &group).add<Image>("Scene1");
        if (icons >= 2) m.mgIconImg_2 = &engine.createObject("MoreGamesIcon2", &group).add<Image>("Scene2");
        engine.endBuild();
        return m;
    }
    // Frames until `done`, waiting on the transfers and the decoding between them; false after five seconds.
    bool runUntil(const std::function<bool()>& done) {
        // The condition is tested before the deadline and before any frame, so one that already
        // holds returns true at once, without moving the engine.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Waiting on the network here keeps the loop from spinning; the frame that follows
            // lets the engine act on what arrived.
            engine.system<Web>().waitForActivity(5);
            frame();
        }
        return true;
    }
    // Until the fetches are over and a picture decoded meanwhile has had time to arrive.
    void settle() {
        // A finished transfer does not mean a finished picture, since decoding follows it. The
        // second wait therefore runs frames for another 200 ms, with the clock itself as its
        // condition.
        runUntil([&] { return engine.system<Web>().activeCount() == 0; });
        const auto until = std::chrono::steady_clock::now() + 200ms;
        runUntil([&] { return std::chrono::steady_clock::now() > until; });
    }
    std::string clickEvent(const std::string& name) const {
        // For example, a click on MoreGamesIcon1 in a scene named MainMenu gives
        // BtnClickEvent_MoreGamesIcon1_MainMenu.
        return "BtnClickEvent_" + name + "_" + engine.sceneName();
    }

    TempDir dataFolder;
    // Atomic because the server's handlers count on their own threads while the test reads on this
    // one.
    std::atomic<int> requests{0};

private:
    // Declared before the server, so it is destroyed after it and a handler never reads a picture
    // that is already gone.
    std::string png_;
    test::LoopbackHttpServer server_;
};

TEST_F(CrossPromotion, SwitchedOffTheIconsAreHiddenAndNothingIsFetched) {
    data().isMoreGamesAdsActive = false;
    MoreGamesIcon& icons = iconGroup();
    // Time is given for a fetch to happen; without it, a count of zero would prove nothing. The
    // absent log line shows that the installed check did not run either.
    settle();
    EXPECT_FALSE(icons.object().activeSelf());
    EXPECT_EQ(requests.load(), 0);
    EXPECT_EQ(MoreGamesIcon::instance, nullptr);
    EXPECT_FALSE(Log::contains("Application "));
}

TEST_F(CrossPromotion, SwitchedOnEachIconGetsItsPictureAndTheLinksAreKept) {
    MoreGamesIcon& icons = iconGroup();
    EXPECT_TRUE(runUntil([&] { return icons.iconPicture(1) && icons.iconPicture(2); }));
    EXPECT_TRUE(icons.object().activeSelf());
    EXPECT_EQ(MoreGamesIcon::instance, &icons);
    // Both icons name the same address, yet each makes its own request, so the count is two and
    // not one.
    EXPECT_EQ(requests.load(), 2);
    EXPECT_TRUE(icons.iconPicture(1));
    EXPECT_TRUE(icons.iconPicture(2));
    EXPECT_EQ(icons.mgIconBundleId_1, "https://store.example.com/app/one");
    EXPECT_EQ(icons.mgIconBundleId_2, "https://store.example.com/app/two");
    EXPECT_TRUE(Log::contains("Application not installed "));
}

TEST_F(CrossPromotion, AnIconWhosePictureDoesNotComeKeepsItsOwnAndAnAbsentIconFetchesNothing) {
    promotion().UrlData.MoreGamesIcon_1_Url = "http://127.0.0.1:1/x.png"; // nobody listens there
    // Only icon 1 is built. Its address refuses the connection and never reaches the counting
    // server, so any request counted below would have come from the absent icon 2.
    MoreGamesIcon& icons = iconGroup(1);
    settle();
    EXPECT_FALSE(icons.iconPicture(1));
    EXPECT_EQ(icons.mgIconImg_1->sprite, "Scene1");
    EXPECT_TRUE(Log::contains("MoreGamesIcon_1_Url Texture not downloaded"));
    EXPECT_EQ(requests.load(), 0) << "icon 2 is absent: its picture is not fetched";
}

TEST_F(CrossPromotion, IconClicksOpenTheirLinksAndEveryNameIsLogged) {
    RecordingOpener opener;
    MoreGamesIcon& icons = iconGroup();
    settle();
    icons.OnButtonClick("MoreGamesIcon1");
    icons.OnButtonClick("MoreGamesIcon2");
    // A third name has no link to open, so the opener records two lines, but its click is logged
    // like the others.
    icons.OnButtonClick("MoreGamesIcon3");
    EXPECT_EQ(opener.lines(2), (std::vector<std::string>{"1|https://store.example.com/app/one",
                                                         "1|https://store.example.com/app/two"}));
    for (const char* name : {"MoreGamesIcon1", "MoreGamesIcon2", "MoreGamesIcon3"})
        EXPECT_TRUE(Log::contains(clickEvent(name))) << name;
}

// Links come from a served document: only http and https open, each as one argument, never through a shell.
TEST_F(CrossPromotion, AServedLinkOpensAsOneArgumentAndOnlyOverHttpOrHttps) {
    RecordingOpener opener;
    MoreGamesIcon& icons = iconGroup();
    settle();
    const std::string mark = opener.folder() / "ran";
    // A shell would run the part in brackets and create the file named by mark, with ${IFS} giving
    // the space between command and path. The address itself contains no space.
    const std::string sneaky = "https://x/a;$(touch${IFS}" + mark + ")";
    // Two other schemes, a text that starts like a command option, and an empty link: none of them
    // may reach the opener.
    const std::string refused[] = {"file:///etc/passwd", "javascript:alert(1)", "-n https://x/", ""};
    for (const std::string& link : refused) {
        // The link is replaced after the group was built, and the click must go by the new value,
        // so the address is read from the configuration at each click.
        promotion().UrlData.MoreGamesIcon_1_Link = link;
        icons.OnButtonClick("MoreGamesIcon1");
    }
    promotion().UrlData.MoreGamesIcon_2_Link = sneaky;
    icons.OnButtonClick("MoreGamesIcon2");
    EXPECT_EQ(opener.lines(1), (std::vector<std::string>{"1|" + sneaky}));
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the address ran through a shell";
}

// The check looks for applications/<package id>.desktop under the XDG data folders. Both variables
// are pointed into a temporary folder, so programs installed on the machine running the test
// cannot change the answer.
TEST_F(CrossPromotion, AnAppIsInstalledWhenItsDesktopEntryIsInAnXdgDataFolder) {
    TempDir xdg;
    std::filesystem::create_directories(xdg.path() / "applications");
    std::ofstream(xdg / "applications/com.quorvane.safari.desktop") << "[Desktop Entry]\n";
    ::setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (xdg / "none").c_str(), 1);
    EXPECT_TRUE(MoreGamesIcon::IsAppInstalled("com.quorvane.safari"));
    EXPECT_FALSE(MoreGamesIcon::IsAppInstalled("com.quorvane.arctic"));
    // Taken as a path, this name would lead back to the entry that exists. The false answer must
    // therefore come from refusing the name, not from a missing file.
    EXPECT_FALSE(MoreGamesIcon::IsAppInstalled("../applications/com.quorvane.safari"));
    // Each of the three calls logs its attempt, the refused one included; only the refused one
    // logs an exception.
    EXPECT_EQ(Log::count(" ********LaunchOtherApp "), 3);
    EXPECT_EQ(Log::count("exception"), 1) << "the path is refused as no package id";

    // Shown with an installed package as icon 1's link, the group says so.
    promotion().UrlData.MoreGamesIcon_1_Link = "com.quorvane.safari";
    iconGroup();
    settle();
    EXPECT_TRUE(Log::contains("Application installed "));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
}

TEST_F(CrossPromotion, TheMenuAdsPictureOpensTheServedLinkAndItsCloseButtonHidesIt) {
    RecordingOpener opener;
    SceneObject& ad = *manager->MenuAd;
    MenuAdHandler& handler = *ad.get<MenuAdHandler>();
    promotion().UrlData.MenuAdImgLink = "https://store.example.com/app/menu";
    ad.setActive(true);
    // Shown twice, wired twice: one tap still opens once.
    handler.Initialize();
    handler.Initialize();
    handler.adButton->press();
    EXPECT_EQ(opener.lines(1), (std::vector<std::string>{"1|https://store.example.com/app/menu"}));
    handler.closeButton->press();
    frame();
    EXPECT_FALSE(ad.activeSelf());
}

TEST_F(CrossPromotion, TheOutcomePagesButtonOpensTheStorePageOfTheConfiguredGame) {
    RecordingOpener opener;
    // A copy of the static setting, needed to put it back and to build the expected address.
    const std::string id = ServiceSettings::gameOverAdPackageId;
    engine.beginBuild();
    GameOverAd& ad = engine.createObject("GameOverAd").add<GameOverAd>();
    engine.endBuild();
    ad.GameOverAdLink();
    // An id with a semicolon must open nothing, so only the first call leaves a line.
    ServiceSettings::gameOverAdPackageId = "com.x;id";
    ad.GameOverAdLink();
    ServiceSettings::gameOverAdPackageId = id;
    EXPECT_EQ(opener.lines(1),
              (std::vector<std::string>{"1|" + ServiceSettings::storeHost + "/store/apps/details?id=" + id}));
}

// The two runs bracket the delay: still at rest after 1.9 seconds, pulsing after 2.2.
TEST_F(CrossPromotion, ThePulseStartsAfterItsDelayAndRunsOnWhileTheGameIsPaused) {
    engine.beginBuild();
    SceneObject& button = engine.createObject("PromotionButton");
    auto& pulse = button.add<PingPongAdsButtons>();
    engine.endBuild();
    run(1.9f);
    EXPECT_FALSE(pulse.isPulsing());
    run(0.3f);
    ASSERT_TRUE(pulse.isPulsing());
    engine.setTimeScale(0.0f);
    // The starting values lie outside the expected range, so the first frame replaces both of
    // them.
    float smallest = 10.0f, largest = 0.0f;
    for (int i = 0; i < 70; ++i) {
        frame();
        smallest = std::min(smallest, button.transform().localScale().x);
        largest = std::max(largest, button.transform().localScale().x);
    }
    engine.setTimeScale(1.0f);
    // Over the 70 frames the scale must reach its peak, pulse.x, and also come back close to 1.
    // Meeting both bounds with the time scale at zero shows that the pulse does not depend on game
    // time.
    EXPECT_NEAR(largest, pulse.x, 0.02f);
    EXPECT_LT(smallest, 1.02f);
    EXPECT_FLOAT_EQ(button.transform().localScale().y, button.transform().localScale().x);
}

} // namespace
} // namespace zeph
