// The privacy notice across launches, and the notification permission by platform version.
#include "StartupWorld.h"

#include "platform/device/Device.h"
#include "services/PermissionManager.h"
#include "storage/TempDir.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace zeph {
namespace {

using namespace test;

// Both launches share one preference file, whose path and folder are declared outside the two
// blocks. The first world is destroyed at the end of its block, so the second launch can learn of
// the acceptance only from what the file holds.
TEST(Consent, TheFirstLaunchWaitsForAcceptAndTheNextGoesStraightOn) {
    TempDir data;
    const std::string store = data / "prefs.db";
    {
        StartupWorld w({.accepted = false});
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(store));
        w.engine.runFor(1.5f);
        EXPECT_TRUE(w.visible("ServicesCanvas/PrivacyPopup"));
        EXPECT_EQ(w.engine.sceneName(), "loading");
        // Reaching ready while the scene is still the loading one shows that the start-up work is
        // over and that only the unanswered notice holds the player back.
        EXPECT_EQ(w.init()->step(), GameInit::Step::ready); // the chain has done its part and waits
        w.press("ServicesCanvas/PrivacyPopup/Card/AcceptButton");
        w.engine.runFrames(2);
        EXPECT_TRUE(w.onMenu());
        EXPECT_FALSE(w.visible("ServicesCanvas/PrivacyPopup"));
        EXPECT_EQ(PreferenceStore::global().getInt("firstTime"), 1);
        // Written out before the block ends, because the second launch reads the file through a
        // new PreferenceStore and not through this object.
        PreferenceStore::global().flush();
    }
    {
        // The store of the first launch, opened before the loading scene is built.
        Engine engine;
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(store));
        engine.setBuildList(sceneBuildList(shippedCatalog(), SceneSettings{}));
        engine.loadScene(0);
        // The popup must be found even though it is hidden. Its state is read before any frame has
        // run, so a notice that flashed up and then closed itself would fail here.
        SceneObject* popup = engine.find("ServicesCanvas/PrivacyPopup");
        ASSERT_TRUE(popup);
        EXPECT_FALSE(popup->activeInHierarchy());
        engine.runFrames(5);
        EXPECT_EQ(engine.sceneName(), "MainMenu");
    }
}

TEST(Consent, ThePolicyButtonsOpenTheDocumentsOfTheConfiguredAccount) {
    TempDir dir;
    const std::string opened = dir / "opened.txt";
    const std::string opener = dir / "opener.sh";
    // The script appends its first argument to the file as one line. The temporary stream closes
    // at the end of this statement, so the script is complete before its mode is changed and it is
    // run.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    chmod(opener.c_str(), 0755);

    StartupWorld w({.accepted = false});
    Device::setOpener(opener);
    w.engine.runFrames(2);
    w.ads().data.account = Account::ombrith;
    w.press("ServicesCanvas/PrivacyPopup/Card/PrivacyPolicyButton");
    w.press("ServicesCanvas/PrivacyPopup/Card/TermsOfUseButton");
    // The account is read at the press, not when the world is built. This third press must open
    // nothing, which is why the final list still holds only two addresses.
    w.ads().data.account = static_cast<Account>(7);
    w.press("ServicesCanvas/PrivacyPopup/Card/PrivacyPolicyButton");
    // The openers run on their own, in no set order; wait for two lines, and a moment for a third.
    auto lines = [&] {
        // The file is read afresh on each call. Before an opener has written, the file is absent,
        // getline fails at once and the list is empty, so polling can start early.
        std::ifstream in(opened);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        std::sort(out.begin(), out.end());
        return out;
    };
    // At most 200 waits of 10 ms, about two seconds; if the lines never come, the comparison below
    // reports it.
    for (int i = 0; i < 200 && lines().size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(lines(), (std::vector<std::string>{"https://ombrith.example.com/privacy-policy",
                                                 "https://ombrith.example.com/terms-of-use"}));
    Device::setOpener("");
}

// Every test here starts on the menu with the first notification question already denied and no
// dialog open. Members are built in declaration order, so the temporary folder exists before the
// world does.
class NotificationPermission : public ::testing::Test {
protected:
    NotificationPermission() : w({}) {
        Device::setDataDir(data.path().string());
        EXPECT_TRUE(w.runUntil([&] { return w.onMenu(); }));
        // The main page asked as it opened; that answer is left out of the tests' own folders.
        w.engine.runFrames(2);
        // A constructor cannot use the ASSERT macros, which return a value-less statement, so the
        // check is repeated as a condition before the button is pressed.
        EXPECT_TRUE(dialogShown());
        if (dialogShown()) w.press("ServicesCanvas/PermissionDialog/Card/DenyButton");
        w.engine.runFrames(2);
    }
    ~NotificationPermission() override {
        // The SDK level and the data folder are static settings of Device and outlive the fixture,
        // so both go back for the next test.
        Device::setSdkLevel(Device::defaultSdkLevel);
        Device::setDataDir("");
    }
    void ask() {
        // A new PermissionManager is made for each question, so an answer that carries over to the
        // next one cannot live in that object.
        PermissionManager().TryAskRequest(*w.init());
        w.engine.runFrames(2);
    }
    bool dialogShown() const { return w.visible("ServicesCanvas/PermissionDialog"); }

    TempDir data;
    StartupWorld w;
};

TEST_F(NotificationPermission, OnSdk32ItIsNotAskedForAndOn33ItIs) {
    Device::setSdkLevel(32);
    ask();
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(Log::contains("POST_NOTIFICATIONS permission is not available on this Android version."));
    Device::setSdkLevel(33);
    ask();
    EXPECT_TRUE(dialogShown());
}

TEST_F(NotificationPermission, EachAnswerOfTheDialogIsLoggedAndKept) {
    Device::setSdkLevel(33);
    struct Case {
        const char* button;
        const char* logged;
        bool askedAgain;
    };
    const Case cases[] = {
        {"DenyButton", " PermissionCallbacks_PermissionDenied", true},
        {"DontAskButton", " PermissionDeniedAndDontAskAgain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // One folder for each button keeps the answer of one row from deciding the next row.
        Device::setDataDir((data / c.button));
        ask();
        ASSERT_TRUE(dialogShown());
        w.press(std::string("ServicesCanvas/PermissionDialog/Card/") + c.button);
        w.engine.runFrames(2);
        EXPECT_FALSE(dialogShown());
        EXPECT_TRUE(Log::contains(std::string(Device::notificationPermission) + c.logged));
        // Cleared so that the line looked for after the second question comes from that question
        // and not from the button press.
        Log::clear();
        ask();
        EXPECT_EQ(dialogShown(), c.askedAgain);
        if (!c.askedAgain) {
            EXPECT_TRUE(Log::contains(" PermissionDeniedAndDontAskAgain"));
        }
        // After a plain denial the second question is open again; it is answered here so that no
        // dialog is left over for the next row.
        if (dialogShown()) w.press("ServicesCanvas/PermissionDialog/Card/DenyButton");
        w.engine.runFrames(2);
    }
}

TEST_F(NotificationPermission, OnceAllowedTheMenuOnlyLogsThatItIsGranted) {
    Device::setSdkLevel(33);
    ask();
    w.press("ServicesCanvas/PermissionDialog/Card/AllowButton");
    w.engine.runFrames(2);
    EXPECT_TRUE(Log::contains(std::string(Device::notificationPermission) +
                              " PermissionCallbacks_PermissionGranted"));
    // The grant has been logged by now; with an empty log, the line checked below must come from
    // the second question.
    Log::clear();
    ask();
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(Log::contains("Permission granted!!"));
}

} // namespace
} // namespace zeph
