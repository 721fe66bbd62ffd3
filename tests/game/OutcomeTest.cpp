// The end of a level: the complete page with its reward and unlock, the fail page, one page per level
// when both outcomes are asked for, a reward table without the level's entry, the coins for a video and
// the revive.
#include "TestWorld.h"

#include "menu/ToastManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/ServicesBuilder.h"
#include "services/AdManager.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"
#include "storage/TempDir.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zeph::test {
namespace {

const std::vector<int> rewards{100, 150, 200, 250, 300};

// The game's HUD over a level of two targets. `levelNumber` is the level chosen in the menu, or, with
// `fromMenu` false, the scene's own one-based level value of a level scene started on its own.
struct Level {
    TestWorld world{options()};
    LevelsController* level = nullptr;
    std::vector<BuiltAnimal> targets;

    explicit Level(int levelNumber = 1, bool fromMenu = true) {
        playercontroller::cameFromMenu = fromMenu;
        if (fromMenu) LevelSelection::levelNumber = levelNumber;
        world.body->currentLevel = levelNumber;
        world.hud->LevelRewardvalues = rewards;
        world.build([&] {
            SceneObject& wave = world.container("Wave1");
            targets.push_back(world.animal(-40.0f, 45.0f, Anim::idle, Goal::none, true, &wave));
            targets.push_back(world.animal(40.0f, 45.0f, Anim::idle, Goal::none, true, &wave));
            level = &world.level({&wave});
        });
        world.frames(1);
        world.hud->StartGame();
    }
    static WorldOptions options() {
        WorldOptions o;
        o.gameHud = true;
        return o;
    }

    void kill(std::size_t i) { targets.at(i).controller->DamageAnimal(1000.0f); }
    void killAll() {
        for (std::size_t i = 0; i < targets.size(); ++i)
            kill(i);
    }
    void die() { world.body->onplayerdamage.raise(100.0f); }

    bool pageShown() { return world.hudElement("LevelCompletePage").activeInHierarchy(); }
    std::string text(const char* name) { return world.hudText(name).text; }
    int coins() const { return PreferenceStore::global().getInt(GameEnum::totalCoins, 0); }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& v : world.hud->Othersoundsource->voices())
            out.push_back(v.clip ? v.clip->name : "?");
        return out;
    }
};

TEST(LevelComplete, ThePageOpensFiveAndAHalfSecondsAfterTheLastKillAndPaysTheReward) {
    Level l(2);
    l.world.step(1.1f);
    l.killAll();
    l.world.engine.setTimeScale(0.5f); // a slowed world: the page waits in game time
    l.world.step(10.8f);               // 5.4 s of game time
    EXPECT_FALSE(l.pageShown());
    EXPECT_FALSE(l.world.hud->isLevelComplete) << "play logic runs on until the page opens";
    EXPECT_TRUE(l.world.hudElement("Shootbtn").activeInHierarchy());
    l.world.step(0.3f);

    ASSERT_TRUE(l.pageShown());
    EXPECT_TRUE(l.world.hud->isLevelComplete);
    EXPECT_FALSE(l.world.hud->isLevelFail);
    EXPECT_EQ(l.text("HeadingText"), "Level Complete");
    EXPECT_EQ(l.text("NextButtonText"), "NEXT");
    EXPECT_EQ(l.text("TotalKillsText"), "2");
    EXPECT_EQ(l.text("TotalRewardText"), "150") << "the second level's reward";
    EXPECT_EQ(l.coins(), 150);
    EXPECT_EQ(l.text("TotalCoinsText"), "150");
    EXPECT_EQ(l.text("TotalScoreText"), "150");
    EXPECT_EQ(l.world.engine.timeScale(), 1.0f);
    EXPECT_FALSE(l.world.hudElement("Shootbtn").activeInHierarchy()) << "the controls go";
    EXPECT_EQ(l.sounds().back(), "LevelComplete");
    EXPECT_FALSE(l.world.hud->Ambiencesource->isPlaying());
    EXPECT_EQ(Log::count("Show levelcomplete page..."), 1);
    EXPECT_EQ(Log::count("current level : 2 playerprefs level : 2"), 1);
    EXPECT_EQ(Log::count("current gun : 0 playerprefs gun: "), 1);
}

TEST(LevelComplete, TheFinalBulletRigGoesAndTheHudCameraTakesOver) {
    Level l;
    SceneObject* rig = nullptr;
    Camera* hudCamera = nullptr;
    l.world.build([&] {
        rig = &l.world.engine.createObject("Finalset", l.world.camera);
        l.world.body->Finalset = rig;
        hudCamera = &l.world.engine.createObject("UICamera").add<Camera>();
        hudCamera->setEnabled(false);
        l.world.body->UICamera = hudCamera;
    });
    l.world.step(1.1f);
    l.killAll();
    l.world.step(5.6f);
    ASSERT_TRUE(l.pageShown());
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_TRUE(hudCamera->enabled());
    EXPECT_FALSE(l.world.camera->get<Camera>()->enabled());
}

TEST(LevelComplete, TheHighestOpenLevelOpensTheNextAndReplaysOpenNothing) {
    struct Case {
        int saved; // "currentlevel" before; 0: absent
        int played;
        int after;
    };
    for (const Case c : {Case{4, 4, 5}, Case{5, 2, 5}, Case{0, 1, 2}, Case{3, 5, 4}}) {
        SCOPED_TRACE(::testing::Message() << "saved " << c.saved << ", played " << c.played);
        Level l(c.played);
        if (c.saved > 0) GameEnum::currentLevel = c.saved;
        l.world.step(1.1f);
        l.killAll();
        l.world.step(5.6f);
        ASSERT_TRUE(l.pageShown());
        EXPECT_EQ(GameEnum::currentLevel.get(), c.after);
        EXPECT_EQ(l.coins(), rewards[static_cast<std::size_t>(c.played - 1)]) << "a replay still pays";
    }
}

TEST(LevelComplete, ALevelSceneStartedOnItsOwnPaysItsOwnLevelsReward) {
    Level l(3, false); // the scene's one-based level value
    l.world.step(1.1f);
    l.killAll();
    l.world.step(5.6f);
    ASSERT_TRUE(l.pageShown());
    EXPECT_EQ(l.text("TotalRewardText"), "200");
    EXPECT_EQ(l.coins(), 200);
}

TEST(LevelComplete, ALevelWithoutAnEntryInTheRewardTablePaysNothingAndSaysSo) {
    struct Case {
        const char* label;
        std::vector<int> table;
        int level;
    };
    const Case cases[] = {{"past the end", {100, 150}, 3}, {"empty table", {}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Level l(c.level);
        l.world.hud->LevelRewardvalues = c.table;
        l.world.step(1.1f);
        l.killAll();
        l.world.step(5.6f);
        ASSERT_TRUE(l.pageShown()) << "the page opens all the same";
        EXPECT_EQ(l.text("TotalRewardText"), "0");
        EXPECT_EQ(l.coins(), 0);
        EXPECT_EQ(Log::count("UIcontrol: no reward for level index " + std::to_string(c.level - 1)), 1);
        EXPECT_EQ(GameEnum::currentLevel.get(), 2) << "the level still counts as completed";
    }
}

// The player's store on disk under a level: what a second connection finds in the file is what a game
// killed at that moment would find on its next start.
struct SavedLevel {
    TempDir dir;
    std::string file = dir / "preferences.sqlite3";
    std::optional<Level> level;

    // `refuseUnlock`: every write of "currentlevel" fails inside SQLite, as a full disk would.
    explicit SavedLevel(bool refuseUnlock = false) {
        {
            PreferenceStore seed(file);
            seed.setInt(GameEnum::totalCoins, 50);
        }
        if (refuseUnlock) {
            SqliteConnection db;
            EXPECT_TRUE(db.open(file).ok());
            EXPECT_TRUE(db.exec("CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = "
                                "'currentlevel' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .ok());
        }
        level.emplace(1);
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(file));
    }
    // -1: absent from the file.
    int onDisk(const std::string& key) const {
        SqliteConnection db;
        if (!db.open(file, SqliteConnection::Access::readOnly).ok()) return -2;
        // The game's writer may be in the middle of a try (or a retry) on a busy machine: wait for it.
        db.setBusyTimeout(std::chrono::seconds(5));
        SqliteStatement s;
        if (!s.prepare(db, "SELECT int_value FROM preferences WHERE key = ?1").ok()) return -2;
        s.bindText(1, key);
        return s.step().row() ? static_cast<int>(s.columnInt(0)) : -1;
    }
    void complete() {
        level->world.step(1.1f);
        level->killAll();
        level->world.step(5.6f);
    }
};

TEST(LevelComplete, TheRewardAndTheUnlockReachTheFileTogether) {
    SavedLevel saved;
    int coinsOnDiskWhenPaid = 0;
    auto paid =
        OnCoinsChanged.subscribe([&](int) { coinsOnDiskWhenPaid = saved.onDisk(GameEnum::totalCoins); });
    saved.complete();
    OnCoinsChanged.unsubscribe(paid);

    ASSERT_TRUE(saved.level->pageShown());
    EXPECT_EQ(coinsOnDiskWhenPaid, 50) << "a game killed before the unlock must not find the reward paid";
    EXPECT_TRUE(PreferenceStore::global().flush());
    EXPECT_EQ(saved.onDisk(GameEnum::totalCoins), 150);
    EXPECT_EQ(saved.onDisk("currentlevel"), 2);
    EXPECT_EQ(Log::count("TotalCoins::150"), 1);
    EXPECT_EQ(Log::count("current level : 1 playerprefs level : 2"), 1);
}

// The file refuses the unlock: neither it nor the reward reaches the file, and the game keeps both for the
// player (in memory, retried) rather than dropping the reward.
TEST(LevelComplete, AnUnlockThatCannotBeSavedKeepsTheRewardOutOfTheFileButNotFromThePlayer) {
    SavedLevel saved(true);
    saved.complete();

    ASSERT_TRUE(saved.level->pageShown()) << "the page opens all the same";
    EXPECT_FALSE(PreferenceStore::global().flush(std::chrono::milliseconds(100)));
    EXPECT_TRUE(PreferenceStore::global().hasUnsavedChanges());
    EXPECT_EQ(saved.onDisk(GameEnum::totalCoins), 50);
    EXPECT_EQ(saved.onDisk("currentlevel"), -1);
    EXPECT_EQ(saved.level->coins(), 150);
    EXPECT_EQ(GameEnum::currentLevel.get(), 2);
}

TEST(LevelFail, ThePageOpensOneAndAHalfSecondsAfterThePlayersDeathAndSavesNothing) {
    Level l(1);
    l.world.step(1.1f);
    l.die();
    l.world.step(1.0f);
    l.kill(0); // counted before the page opens
    l.world.step(0.4f);
    EXPECT_FALSE(l.pageShown());
    EXPECT_FALSE(l.world.hud->isLevelFail);
    l.world.step(0.15f);

    ASSERT_TRUE(l.pageShown());
    EXPECT_TRUE(l.world.hud->isLevelFail);
    EXPECT_FALSE(l.world.hud->isLevelComplete);
    EXPECT_EQ(l.text("HeadingText"), "Level Fail");
    EXPECT_EQ(l.text("NextButtonText"), "RETRY");
    EXPECT_EQ(l.text("TotalKillsText"), "1");
    EXPECT_EQ(l.text("TotalRewardText"), "0");
    EXPECT_EQ(l.text("TotalCoinsText"), "0");
    EXPECT_EQ(l.coins(), 0);
    EXPECT_FALSE(GameEnum::currentLevel.exists());
    EXPECT_FALSE(l.world.hudElement("Shootbtn").activeInHierarchy());
    EXPECT_EQ(l.sounds().back(), "LevelFail");
    EXPECT_FALSE(l.world.hud->Ambiencesource->isPlaying());
    EXPECT_EQ(Log::count("Level Fail Page:"), 1);
}

// The last kill and the player's death close together: the outcome requested first stands (the complete
// request comes 3 s after the last kill, the fail request at the death), even when the other page would
// open sooner, and the reward and the unlock are paid at most once.
TEST(LevelOutcome, TheFirstOutcomeRequestedStands) {
    struct Case {
        const char* label;
        float deathAfterKill; // seconds after the last kill; the fail page opens 1.5 s after it
        bool complete;
    };
    const Case cases[] = {
        {"death soon after the kill, before the complete request", 1.0f, false},
        {"death just after the complete request: its page would open first", 3.5f, true},
        {"death before the kill: the fail page opens first", -0.5f, false},
        {"death just before the complete page", 4.5f, true},
        {"death after the complete page", 7.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Level l(1);
        l.world.step(1.1f);
        if (c.deathAfterKill < 0.0f) {
            l.die();
            l.world.step(-c.deathAfterKill);
            l.killAll();
        } else {
            l.killAll();
            l.world.step(c.deathAfterKill);
            l.die();
        }
        l.world.step(8.0f);
        ASSERT_TRUE(l.pageShown());
        EXPECT_EQ(l.world.hud->isLevelComplete, c.complete);
        EXPECT_EQ(l.world.hud->isLevelFail, !c.complete);
        EXPECT_EQ(l.text("HeadingText"), c.complete ? "Level Complete" : "Level Fail");
        EXPECT_EQ(l.text("TotalRewardText"), c.complete ? "100" : "0");
        EXPECT_EQ(l.coins(), c.complete ? 100 : 0);
        EXPECT_EQ(GameEnum::currentLevel.get(), c.complete ? 2 : 1);
        EXPECT_EQ(Log::count("Show levelcomplete page..."), c.complete ? 1 : 0);
        EXPECT_EQ(Log::count("Level Fail Page:"), c.complete ? 0 : 1);
        EXPECT_EQ(Log::count("Level outcome already"), 1) << "the later request or page is ignored";
    }
}

TEST(LevelOutcome, ASecondCompletionPaysOnce) {
    Level l(1);
    l.world.step(1.1f);
    l.world.hud->ShowLevelComplete();
    l.world.hud->ShowLevelComplete();
    l.world.step(2.6f);
    l.world.hud->ShowLevelComplete();
    l.world.step(2.6f);
    EXPECT_EQ(l.coins(), 100);
    EXPECT_EQ(GameEnum::currentLevel.get(), 2);
    EXPECT_EQ(Log::count("Show levelcomplete page..."), 1);
    EXPECT_EQ(Log::count("Level outcome already requested"), 1) << "the second request";
    EXPECT_EQ(Log::count("Level outcome already shown"), 1) << "the late request";
}

// ---- what the services hear ----

// The loading scene's services in a level world, started as the start-up chain starts them, with the test
// network answering quickly.
AdManager& addServices(Level& l) {
    AdSettings quick;
    quick.loadDelay = 0.1;
    quick.rewardedSeconds = 0.5;
    AdNetwork::get().configure(quick);
    AdManager* manager = nullptr;
    l.world.build([&] {
        manager = &addAdManager(l.world.engine, l.world.engine.createObject("AdServices"));
        manager->configsFolder = std::string(ZEPHRALLO_SOURCE_DIR) + "/assets/configs";
    });
    manager->adManagerConfig->data.isMenuAdActive = false;
    manager->Initialize();
    return *manager;
}

// The page hook runs when an outcome is requested, before its page opens; the first request of a level
// is the one the services hear.
TEST(LevelOutcome, TheServicesHearTheFirstOutcomeRequestedAtOnce) {
    struct Case {
        const char* label;
        bool dieFirst;
        const char* heard;
        const char* notHeard;
    };
    const Case cases[] = {
        {"the player dies, then the targets fall", true, "RunActions levelFail 1",
         "RunActions levelComplete"},
        {"the level is complete, then the player dies", false, "RunActions levelComplete 1",
         "RunActions levelFail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Level l(1);
        addServices(l);
        l.world.step(1.1f);
        if (c.dieFirst) {
            l.die();
        } else {
            l.killAll();
            l.world.step(3.05f);
        }
        EXPECT_EQ(Log::count(c.heard), 1) << "told at the request";
        EXPECT_FALSE(l.pageShown());
        if (c.dieFirst)
            l.killAll();
        else
            l.die();
        l.world.step(8.0f);
        EXPECT_TRUE(l.pageShown());
        EXPECT_EQ(Log::count(c.heard), 1);
        EXPECT_EQ(Log::count(c.notHeard), 0);
    }
}

// The video's answer comes through the ad manager, which outlives the level: coins earned after the level
// scene has gone are still paid, without the HUD's toast.
TEST(LevelOutcome, AVideoRewardPaysOnceWhenEarnedAlsoAfterTheHudHasGone) {
    struct Case {
        const char* label;
        bool watched;
        bool hudGone;
        int coins;
    };
    const Case cases[] = {
        {"watched to the end", true, false, 200},
        {"watched to the end after the HUD went", true, true, 200},
        {"skipped", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Level l;
        AdManager& manager = addServices(l);
        manager.RequestRewardedAd();
        l.world.step(0.3f);
        l.world.hud->Watchvideobuttonclicked();
        l.world.step(0.2f);
        ASSERT_NE(AdNetwork::get().shownAd(), nullptr);
        if (c.hudGone) {
            l.world.engine.destroy(l.world.hud->object());
            l.world.frames(2);
            ASSERT_EQ(UIcontrol::Obj, nullptr);
        }
        l.world.step(c.watched ? 0.6f : 0.1f); // past the rewarded seconds, or before them
        SceneObject* button = l.world.engine.find(c.watched ? AdNetwork::closeName : AdNetwork::skipName);
        ASSERT_NE(button, nullptr);
        // Pressed inside the frame, as a tap is.
        l.world.engine.post(manager, [b = Ref<Button>(button->get<Button>())] {
            if (b) b->press();
        });
        l.world.step(0.5f);
        EXPECT_EQ(AdNetwork::get().shownAd(), nullptr);
        EXPECT_EQ(l.coins(), c.coins);
        if (!c.hudGone && ToastManager::instance) {
            bool toasted = false;
            for (auto& item : ToastManager::instance->toastMessagesList)
                toasted |=
                    item->object().activeSelf() && item->toastText->text == "200 Coins added successfully.";
            EXPECT_EQ(toasted, c.watched);
        }
        // Nothing more arrives later.
        l.world.step(2.0f);
        EXPECT_EQ(l.coins(), c.coins);
    }
}

// ---- extras on the page ----

TEST(LevelOutcome, AWatchedVideoPaysTwoHundredWithAToastAndAClosedOnePaysNothing) {
    Level l;
    l.world.frames(2);
    ASSERT_NE(ToastManager::instance, nullptr);
    auto toasts = [&] {
        std::vector<std::string> out;
        for (auto& item : ToastManager::instance->toastMessagesList)
            if (item->object().activeSelf()) out.push_back(item->toastText->text);
        return out;
    };
    l.world.hud->rewardVideoFinished(false);
    EXPECT_EQ(l.coins(), 0);
    EXPECT_TRUE(toasts().empty());

    l.world.hud->rewardVideoFinished(true);
    EXPECT_EQ(l.coins(), 200);
    EXPECT_EQ(l.text("TotalCoinsText"), "200");
    EXPECT_EQ(toasts(), std::vector<std::string>{"200 Coins added successfully."});
}

TEST(LevelOutcome, TheReviveGivesBackHalfTheHealth) {
    Level l;
    l.world.step(0.1f);
    l.die();
    ASSERT_TRUE(l.world.body->IsDead);
    l.world.hud->Resumegame();
    EXPECT_FALSE(l.world.body->IsDead);
    EXPECT_FLOAT_EQ(l.world.body->hitpoints, 50.0f);
    EXPECT_FLOAT_EQ(l.world.hud->Healthvalue->fillAmount(), 0.5f);
}

} // namespace
} // namespace zeph::test
