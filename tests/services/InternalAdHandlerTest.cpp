// The in-house promotion panel: its cycle through the studio's other games, the step past this game's own
// picture, the empty lists, and the entrance.
#include "services/InternalAdHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zeph {
namespace {

// Builds the panel and its parts by hand and leaves it closed, so that only ShowInternalAd opens
// it. The running index is static and survives the fixture, hence the reset both before and after
// each test.
class InternalAd : public ::testing::Test {
protected:
    InternalAd() {
        Log::setEcho(false);
        Log::clear();
        InternalAdHandler::internalAdIndex = 0;
        // A fixed seed makes the draws the same on each run.
        Random::seed(11);
        engine.beginBuild();
        SceneObject& canvas = engine.createObject("Canvas");
        panel = &engine.createObject("InternalAdPanel", &canvas);
        handler = &panel->add<InternalAdHandler>();
        handler->bg = &engine.createObject("InternalAdBg", panel).add<Image>();
        handler->internalAd = &engine.createObject("InternalAdImage", panel).add<Image>();
        handler->motivationalText = &engine.createObject("MotivationalText", panel).add<Text>();
        handler->closeBtn = &engine.createObject("InternalAdClose", panel);
        panel->setActive(false);
        engine.endBuild();
    }
    ~InternalAd() override { InternalAdHandler::internalAdIndex = 0; }

    // Picture i is named Game followed by i and its text is line followed by i, so a test can tell
    // from either one which entry was shown. A currentGame of -1 means that no picture belongs to
    // this game.
    void pictures(int count, int currentGame = -1) {
        handler->internalAdSprites.clear();
        handler->motivationsTextStr.clear();
        for (int i = 0; i < count; ++i) {
            handler->internalAdSprites.push_back("Game" + std::to_string(i));
            handler->motivationsTextStr.push_back("line " + std::to_string(i));
        }
        handler->currentGameIndex = currentGame;
    }
    // Shows the panel once and answers the picture it shows, or -1.
    int show() {
        handler->ShowInternalAd();
        engine.runFrames(1);
        // Dropping the first four letters leaves the number: Game2 gives 2. The index is checked
        // first, because a panel that stayed shut has no new picture to read.
        return handler->shownIndex() < 0 ? -1 : std::stoi(handler->internalAd->sprite.substr(4));
    }

    Engine engine;
    SceneObject* panel = nullptr;
    InternalAdHandler* handler = nullptr;
};

TEST_F(InternalAd, ThreePicturesShowOnceEachAndTheFourthShowingStartsANewCycle) {
    pictures(3);
    std::set<int> firstCycle;
    for (int i = 0; i < 3; ++i)
        firstCycle.insert(show());
    EXPECT_EQ(firstCycle, (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(Log::contains("clear list "));
    // The text and the picture must come from the same entry of their two lists.
    EXPECT_EQ(handler->motivationalText->text, "line " + std::to_string(handler->shownIndex()));

    // The fourth showing finds all three pictures used, clears the list and records its own, which
    // leaves a size of one.
    show();
    EXPECT_EQ(Log::count("clear list "), 1);
    EXPECT_EQ(handler->showIndexList.size(), 1u);
    EXPECT_TRUE(panel->activeSelf());
}

// With an empty list, the first showing starts from the running index as it stands. If that is 1
// and picture 1 is this game's, 2 is shown; if it is 2, the step passes the end of three pictures
// and wraps to 0.
TEST_F(InternalAd, ThisGamesPictureIsSteppedPastAndTheStepWrapsToTheFirstPicture) {
    struct Case {
        int currentGame;
        int lastShown; // the run's index as the panel opens
        int expected;
    };
    const Case cases[] = {
        {1, 1, 2}, // the following picture
        {2, 2, 0}, // the last picture is this game's: round to the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentGame);
        Log::clear();
        handler->showIndexList.clear();
        pictures(3, c.currentGame);
        InternalAdHandler::internalAdIndex = c.lastShown;
        EXPECT_EQ(show(), c.expected);
        EXPECT_TRUE(Log::contains("Index adfter same game match: " + std::to_string(c.expected)));
    }
}

// Whatever the draws give, a cycle shows every other game once and this game never.
TEST_F(InternalAd, EveryCycleShowsEachOtherGameOnceAndNeverThisOne) {
    // The values cover no picture of this game's, then its picture first, inside and last among
    // four.
    for (int currentGame : {-1, 0, 2, 3}) {
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("this game " + std::to_string(currentGame) + ", seed " + std::to_string(seed));
            Random::seed(seed);
            handler->showIndexList.clear();
            // The starting index runs through 0 to 3 with the seed, so some runs begin on this
            // game's own picture.
            InternalAdHandler::internalAdIndex = static_cast<int>(seed % 4);
            pictures(4, currentGame);
            std::vector<int> others;
            // Built in ascending order, so it can be compared with the sorted showings. With this
            // game at 2, the others are 0, 1 and 3.
            for (int i = 0; i < 4; ++i)
                if (i != currentGame) others.push_back(i);
            // Nothing is reset between the three cycles, so each change from one cycle to the next
            // is tested as well.
            for (int cycle = 0; cycle < 3; ++cycle) {
                std::vector<int> shown;
                for (std::size_t i = 0; i < others.size(); ++i)
                    shown.push_back(show());
                std::sort(shown.begin(), shown.end());
                EXPECT_EQ(shown, others) << "cycle " << cycle;
            }
        }
    }
}

TEST_F(InternalAd, WithNoOtherGameToShowThePanelStaysShutAndNothingIsDrawn) {
    struct Case {
        const char* what;
        int count;
        int currentGame;
    };
    const Case cases[] = {{"no pictures", 0, -1}, {"only this game's", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pictures(c.count, c.currentGame);
        InternalAdHandler::internalAdIndex = 3;
        // The same seed is set again further down. If showing the panel had taken a number, the
        // next value would be the second of the sequence and would differ from a fresh first one.
        Random::seed(5);
        EXPECT_EQ(show(), -1);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(handler->showIndexList.empty());
        const float next = Random::value();
        Random::seed(5);
        EXPECT_EQ(next, Random::value()) << "the random source was drawn from";
    }
}

TEST_F(InternalAd, AnIndexLeftByALongerListStartsAtTheFirstPicture) {
    pictures(2);
    // Seven is past the end of two pictures. The panel must fall back to 0 and also store it in
    // the static index, so the old value does not linger.
    InternalAdHandler::internalAdIndex = 7;
    EXPECT_EQ(show(), 0);
    EXPECT_EQ(InternalAdHandler::internalAdIndex, 0);
}

TEST_F(InternalAd, ThePanelGrowsInTheBackdropFadesOnRealTimeAndTheCloseButtonComesLate) {
    pictures(2);
    show();
    SceneObject& close = *handler->closeBtn;
    EXPECT_LT(handler->bg->alpha(), 0.05f);
    EXPECT_LT(panel->transform().localScale().x, 0.2f);
    EXPECT_EQ(close.transform().localScale().x, 0.0f);
    // The panel's growth is over by now, while the close button still has scale zero. The next run
    // brings the total to 2.7 seconds, past the button's wait.
    engine.runFor(0.7f);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    EXPECT_EQ(close.transform().localScale().x, 0.0f) << "the close button waits two seconds";
    engine.runFor(2.0f);
    EXPECT_FLOAT_EQ(close.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(handler->bg->alpha(), 1.0f);

    // Paused: the backdrop's fade still runs, the panel's growth waits.
    handler->CloseAd();
    engine.runFrames(1);
    // The panel is at full size before it is shown again, so the small scale found below can come
    // only from a new entrance that has been held up by the pause.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
    engine.setTimeScale(0.0f);
    show();
    EXPECT_LT(handler->bg->alpha(), 0.05f);
    engine.runFor(1.2f);
    EXPECT_FLOAT_EQ(handler->bg->alpha(), 1.0f);
    EXPECT_LT(panel->transform().localScale().x, 0.2f);
    engine.setTimeScale(1.0f);
}

} // namespace
} // namespace zeph
