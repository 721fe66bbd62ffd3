// The device's back key on a launched game: the exit page, or the offline exit prompt.
#include "StartupWorld.h"

#include "platform/input/ScriptedInput.h"
#include "services/AdManager.h"

namespace zeph {
namespace {

using namespace test;

// A launched game is brought to its menu and cleared of the permission dialog, and then scripted
// presses of the back key are played into it. The key leads either to the exit page, which stops
// game time and raises the exit event, or to the offline prompt, which does neither. The fixture
// counts the events in clicks, which runs on through a whole test.
class BackKey : public ::testing::Test {
protected:
    BackKey() : w({}) {
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(w.runUntil([&] { return w.onMenu(); }));
        w.engine.runFrames(2);
        if (w.visible("ServicesCanvas/PermissionDialog"))
            w.press("ServicesCanvas/PermissionDialog/Card/DenyButton");
        w.engine.runFrames(2);
        exitClicks = AdManager::OnExitClick.subscribe(*w.init(), [this] { ++clicks; });
    }
    // The event is static and outlives the fixture, while its listener captures this; without the
    // removal a later event would call into a destroyed object.
    ~BackKey() override { AdManager::OnExitClick.unsubscribe(exitClicks); }

    void back() {
        // Down in one frame and up in the next, so that each call makes a fresh press; the three
        // frames leave one more for the game to react.
        input.key(KeyCode::escape, true).nextFrame().key(KeyCode::escape, false);
        w.engine.runFrames(3);
    }
    bool exitPage() const { return w.visible("ServicesCanvas/ExitPage"); }
    bool offlinePrompt() const { return w.visible("ServicesCanvas/OfflineExitPopup"); }

    StartupWorld w;
    ScriptedInput& input = ScriptedInput::install();
    int clicks = 0;
    int exitClicks = 0;
};

TEST_F(BackKey, OpensTheExitPageInTheMenuWhichNoClosesAndTheKeyOpensAgain) {
    EXPECT_FALSE(exitPage());
    back();
    EXPECT_TRUE(exitPage());
    EXPECT_FALSE(offlinePrompt());
    EXPECT_EQ(w.engine.timeScale(), 0.0f);
    EXPECT_EQ(clicks, 1);

    back(); // pressed again while it is up: it stays, and the event comes again
    EXPECT_TRUE(exitPage());
    EXPECT_EQ(clicks, 2);

    w.press("ServicesCanvas/ExitPage/Card/ExitNoButton");
    w.engine.runFrames(2);
    EXPECT_FALSE(exitPage());
    EXPECT_EQ(w.engine.timeScale(), 1.0f);

    back();
    EXPECT_TRUE(exitPage());
    EXPECT_EQ(clicks, 3);
}

TEST_F(BackKey, WithoutTheExitAdOrTheNetworkTheOfflinePromptOpensInstead) {
    struct Case {
        const char* why;
        bool exitAdActive;
        bool offline;
    };
    for (const Case& c : {Case{"the exit page switched off, online", false, false},
                          Case{"the exit page on, offline", true, true}}) {
        SCOPED_TRACE(c.why);
        w.ads().data.isExitAdActive = c.exitAdActive;
        w.engine.system<Web>().setOffline(c.offline);
        back();
        EXPECT_TRUE(offlinePrompt());
        EXPECT_FALSE(exitPage());
        EXPECT_EQ(w.engine.timeScale(), 1.0f) << "the game runs on behind it";
        // The counter is not reset between the two cases, so zero here means that neither raised
        // the exit event.
        EXPECT_EQ(clicks, 0);
        // The prompt has to be closed before the next case, or that case would find it already
        // open.
        w.press("ServicesCanvas/OfflineExitPopup/Card/OfflineExitNoButton");
        w.engine.runFrames(2);
        EXPECT_FALSE(offlinePrompt());
    }
}

} // namespace
} // namespace zeph
