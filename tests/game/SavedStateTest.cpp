// Saved keys, their defaults and encodings, the first-run values, the level-progress rule and AddCoins.
#include "TestWorld.h"

#include "platform/device/Device.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"
#include "state/GameEnumsData.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zeph::test {
namespace {

// Pins down which preference key each saved value uses, what is read when the key is absent, and
// how level progress and the coin balance change. All of it goes through the one global
// PreferenceStore, so the fixture installs a fresh in-memory store before each of its tests. The
// coin tests also follow a change outward, from AddCoins through the stored balance and
// OnCoinsChanged to the HUD labels. The last tests cover the installation id used as the cloud
// path and the sensitivity the HUD copies at its start.
class SavedState : public ::testing::Test {
protected:
    // The log and the store are shared by the whole process, so without this a test would see the
    // values and messages of the one before.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(":memory:"));
    }
    PreferenceStore& store() { return PreferenceStore::global(); }

    Engine engine;
};

TEST_F(SavedState, AFreshInstallationReadsTheDefaults) {
    EXPECT_EQ(GameEnum::currentGun, 1);
    EXPECT_EQ(GameEnum::currentLevel, 1);
    EXPECT_EQ(GameEnumsData::isRadeDone, 0);
    EXPECT_EQ(GameEnumsData::isShareDone, 0);
    EXPECT_EQ(GameEnumsData::CURRENT_DAY_INDEX, 0);
    EXPECT_EQ(GameEnumsData::IsCountryDetected, 0);
    EXPECT_EQ(GameEnumsData::PREVIOUS_DAY.get(), "");
    EXPECT_EQ(GameEnumsData::userCountryCode.get(), "");
    EXPECT_TRUE(store().all().empty()) << "reading a default must not write it";
}

TEST_F(SavedState, EachAccessorKeepsItsValueUnderItsOwnKey) {
    struct Case {
        const char* key;
        std::function<void()> write;
        int expected;
    };
    const Case cases[] = {
        {"selectedGun", [] { GameEnum::currentGun = 4; }, 4},
        {"currentlevel", [] { GameEnum::currentLevel = 7; }, 7},
        {"ratedone", [] { GameEnumsData::isRadeDone = 1; }, 1},
        {"sharedone", [] { GameEnumsData::isShareDone = 1; }, 1},
        {"CURRENT_DAY_INDEX", [] { GameEnumsData::CURRENT_DAY_INDEX = 3; }, 3},
        {"IsCountryDetected", [] { GameEnumsData::IsCountryDetected = 1; }, 1},
    };
    for (const auto& c : cases) {
        // Emptying the store for every case lets the size check below prove that the accessor
        // wrote exactly one key.
        store().deleteAll();
        c.write();
        // The fallback -1 is no case's expected value, so a missing key cannot pass for a stored
        // one.
        EXPECT_EQ(store().getInt(c.key, -1), c.expected) << c.key;
        EXPECT_EQ(store().all().size(), 1u) << c.key << " wrote other keys too";
    }
    GameEnumsData::userCountryCode = std::string("NZ");
    EXPECT_EQ(store().getString("userCountryCode"), "NZ");
}

TEST_F(SavedState, PreviousDayIsTheValueStoredUnderCurrentDay) {
    GameEnumsData::PREVIOUS_DAY = std::string("2024-05-01");
    EXPECT_EQ(store().getString("CURRENT_DAY"), "2024-05-01");
    EXPECT_FALSE(store().hasKey("PREVIOUS_DAY"));

    // Changing the raw key behind the accessor shows that it reads the store each time; a
    // remembered value would still be 2024-05-01.
    store().setString("CURRENT_DAY", "2024-06-11");
    EXPECT_EQ(GameEnumsData::PREVIOUS_DAY.get(), "2024-06-11");
}

TEST_F(SavedState, FirstRunDefaultsFillOnlyWhatIsAbsent) {
    PageHandler::SetDefaultPrefs();
    EXPECT_TRUE(store().hasKey("totalCoins"));
    EXPECT_EQ(store().getInt("totalCoins", -1), 0);
    EXPECT_EQ(store().getString("gunPurchased"), "1000000000");
    EXPECT_FALSE(store().hasKey("currentlevel")) << "only level 1 is open, read from the default";

    // The second call meets keys that already hold progress and must keep them: 730 coins stay 730
    // and do not go back to 0.
    store().setInt("totalCoins", 730);
    store().setString("gunPurchased", "1100000000");
    PageHandler::SetDefaultPrefs();
    EXPECT_EQ(store().getInt("totalCoins"), 730);
    EXPECT_EQ(store().getString("gunPurchased"), "1100000000");
}

TEST_F(SavedState, CompletingALevelOpensOneMoreOnlyFromTheTop) {
    struct Case {
        int open; // 0: never written
        int completed;
        int expected;
    };
    // Completing the highest open level or a later one raises the stored number by one, and an
    // earlier one leaves it alone: open 5 with 9 completed gives 6, open 5 with 3 completed gives
    // 5.
    const Case cases[] = {
        {0, 1, 2},            // the first completion of a fresh game
        {5, 3, 5},            // replaying an older level changes nothing
        {5, 5, 6},            // the highest open level opens exactly one more
        {4, 4, 5}, {5, 9, 6}, // no jump past one
    };
    for (const auto& c : cases) {
        store().deleteAll();
        // With 0 the key stays absent, so the rule has to start from the default level 1, and
        // completing level 1 stores 2.
        if (c.open > 0) GameEnum::currentLevel = c.open;
        GameEnum::levelCompleted(c.completed);
        EXPECT_EQ(store().getInt("currentlevel"), c.expected)
            << "open " << c.open << ", completed " << c.completed;
    }
    // Two completions in a row without a reset: level 4 opens 5, and the later replay of level 2
    // must not bring it down.
    store().setInt("currentlevel", 4);
    GameEnum::levelCompleted(4);
    GameEnum::levelCompleted(2);
    EXPECT_EQ(GameEnum::currentLevel, 5);
}

TEST(Coins, AddCoinsCreditsTheBalanceAndRefreshesTheHudLabels) {
    TestWorld world;
    PreferenceStore::global().setInt("totalCoins", 50);
    AddCoins(200);
    EXPECT_EQ(PreferenceStore::global().getInt("totalCoins"), 250);
    EXPECT_EQ(world.hud->totalCoinsTxt->text, "250");
    EXPECT_EQ(world.hud->totalScoreTxt->text, "250");
    EXPECT_TRUE(Log::contains("TotalCoins::250"));
}

TEST(Coins, AddCoinsTellsEverySubscriberTheNewBalanceAfterItIsStored) {
    TestWorld world({.hud = false});
    PreferenceStore::global().setInt("totalCoins", 50);
    std::vector<std::pair<int, int>> told; // balance raised, balance stored at that moment
    // The callback reads the store at the moment it is told, so the two halves of a pair agree
    // only if the balance was stored first. 50 + 200 gives 250 twice, then 250 - 30 gives 220
    // twice.
    const auto token = OnCoinsChanged.subscribe(
        [&](int balance) { told.emplace_back(balance, PreferenceStore::global().getInt("totalCoins")); });
    AddCoins(200);
    AddCoins(-30);
    // The callback holds `told` by reference and the event outlives this test, so it has to be
    // removed before `told` goes out of scope.
    OnCoinsChanged.unsubscribe(token);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{250, 250}, {220, 220}}));
}

TEST(Coins, TheHudsLabelsFollowTheBalanceUntilTheHudIsGone) {
    // The event is global and may already have subscribers, so the checks compare with this count
    // instead of zero.
    const int before = OnCoinsChanged.size();
    {
        TestWorld world;
        EXPECT_EQ(OnCoinsChanged.size(), before + 1);
        AddCoins(40);
        EXPECT_EQ(world.hud->totalCoinsTxt->text, "40");
        world.engine.destroy(*world.hudObject);
        // A frame runs between the destroy and the count, so the HUD's removal has been carried
        // through when the subscribers are counted.
        world.frames(1);
        EXPECT_EQ(OnCoinsChanged.size(), before) << "a destroyed HUD is told nothing";
        AddCoins(5); // would reach the freed HUD otherwise (the sanitizer build sees it)
        EXPECT_EQ(PreferenceStore::global().getInt("totalCoins"), 45);
        EXPECT_TRUE(Log::contains("TotalCoins::45"));
    }
    {
        TestWorld world; // its engine ends with the HUD still there
    }
    // The HUD must unsubscribe both when it is destroyed alone and when the whole world ends
    // around it.
    EXPECT_EQ(OnCoinsChanged.size(), before);
}

TEST(Coins, AddCoinsWithoutAHudStillCredits) {
    TestWorld world({.hud = false});
    AddCoins(35);
    EXPECT_EQ(PreferenceStore::global().getInt("totalCoins"), 35);
}

TEST(Coins, TheBalanceSaturatesInsteadOfWrapping) {
    struct Case {
        int balance;
        int coins;
        int expected;
    };
    // Sums beyond the range of int stop at its ends: INT_MAX - 10 + 100 stays at INT_MAX. INT_MAX
    // + INT_MIN is in range and must come out exactly, as -1, so limiting the operands instead of
    // the sum would be wrong.
    const Case cases[] = {
        {INT_MAX - 10, 100, INT_MAX}, {INT_MAX, 1, INT_MAX}, {INT_MIN + 5, -100, INT_MIN},
        {INT_MAX, INT_MIN, -1},       {120, -30, 90},
    };
    Log::setEcho(false);
    Engine engine;
    for (const auto& c : cases) {
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(":memory:"));
        PreferenceStore::global().setInt("totalCoins", c.balance);
        AddCoins(c.coins);
        EXPECT_EQ(PreferenceStore::global().getInt("totalCoins"), c.expected)
            << c.balance << " + " << c.coins;
    }
}

TEST(DeviceId, TheCloudPathIsTheInstallationIdTakenOnce) {
    Engine engine;
    const auto dir =
        std::filesystem::temp_directory_path() / ("zephrallo-game-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps test processes that run side by side from sharing
    // an installation id.
    Device::setDataDir(dir.string());
    const std::string id = Device::installationId();
    EXPECT_EQ(GameEnumsData::GetAndroidID(), id);
    const std::string& path = GameEnumsData::cloudDocPath();
    EXPECT_EQ(path, id);
    // Comparing addresses shows that later calls return the same string object, not an equal one
    // made anew.
    EXPECT_EQ(&GameEnumsData::cloudDocPath(), &path);
    EXPECT_EQ(GameEnumsData::cloudUsersPath, "users");
    EXPECT_EQ(GameEnumsData::showAdFromIndex, 1);
    // The data folder is process-wide, so it is set back before the folder is deleted.
    Device::setDataDir("");
    std::filesystem::remove_all(dir);
}

TEST(Sensitivity, TheHudCopiesTheSavedStepWhenItStarts) {
    struct Case {
        int saved; // -1: never saved
        int expected;
    };
    for (const Case c : {Case{-1, 0}, Case{7, 7}}) {
        TestWorld world;
        // The value must be in the store before the first frame, because that is when the HUD
        // starts and copies it.
        if (c.saved >= 0) PreferenceStore::global().setInt("Sensitivityvalue", c.saved);
        // The static must read 5 in the second round too, although the first round left 0 in it,
        // so a new TestWorld has to put it back.
        EXPECT_EQ(Checkslidervalue::Sensitivityvalue, 5);
        world.frames(1);
        EXPECT_EQ(Checkslidervalue::Sensitivityvalue, c.expected);
    }
}

} // namespace
} // namespace zeph::test
