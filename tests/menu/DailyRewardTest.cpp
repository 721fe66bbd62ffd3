// The daily login reward in the menu scene as the services leave it: the ad manager on the built-in record,
// the main page's check each time it shows, the popup's day cards and the claim.
#include "MenuWorld.h"

#include "menu/DailyLoginRewardsPopup.h"
#include "menu/DayItem.h"
#include "menu/Menu.h"
#include "platform/device/DeviceClock.h"
#include "platform/ui/Button.h"
#include "scenes/ServicesBuilder.h"
#include "services/AdManager.h"
#include "services/DailyLoginRewardsConfig.h"
#include "state/AddCoins.h"
#include "state/GameEnum.h"
#include "state/GameEnumsData.h"

#include <cctype>
#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zeph::test {
namespace {

using Adsetup::DailyLoginRewardsConfig;
using Adsetup::DailyLoginRewardsPopup;

// The first of a month, so the day before is 2027-02-28, and the month and day differ enough from
// other written forms to compare as text.
constexpr const char* today = "2027-03-01";

// Each test opens a menu on a chosen date over chosen saved values, then works the popup by taps
// or by direct calls. The accessors read through AdManager::instance and the world's store, so
// they are of use only after open().
class DailyReward : public ::testing::Test {
protected:
    // The menu on `date`, over what an earlier launch saved (`saved`) and the services, which `services`
    // may change before the menu shows.
    void open(const std::string& date, std::function<void()> saved = {},
              std::function<void(AdManager&)> services = {}) {
        // The old world has to go first, because make_unique would otherwise build the new engine
        // while the old one still lives.
        world.reset(); // one engine at a time
        // MenuWorld runs this callback after resetting the menu's state and before loading the
        // scene. The date, the saved values and the services are therefore in place when the main
        // page makes its first check.
        world = std::make_unique<MenuWorld>(shippedCatalog(), [&] {
            DeviceClock::setToday(date);
            if (saved) saved();
            AdManager& manager = startServicesOnTheirOwn(Engine::get(), shippedCatalog());
            if (services) services(manager);
        });
        world->play(0.5f); // the card's entrance
    }

    // The main page shown again (from the settings page), on `date`.
    void showMainPage(const std::string& date) {
        // The date must change before the page comes back, since showing the main page is what
        // runs the daily check.
        DeviceClock::setToday(date);
        ASSERT_TRUE(PageHandler::instance);
        PageHandler::instance->Open_Settings();
        world->engine.runFrames(2);
        PageHandler::instance->Open_Menu();
        world->play(0.5f);
    }

    // The path is relative to MenuCanvas, as find, text and tap expect. MenuWorld::visible takes
    // the full path, which is why the visibility helpers here add the canvas name themselves.
    static std::string entry(int day) {
        return "DailyRewardPopup/DailyRewardPanel/DayList/Day" + std::to_string(day);
    }
    bool popupUp() const { return world->visible("MenuCanvas/DailyRewardPopup"); }
    bool collectedUp() const {
        return world->visible("MenuCanvas/DailyRewardPopup/DailyRewardPanel/RewardCollectedPanel");
    }
    std::string status(int day) const { return world->text(entry(day) + "/ClaimButton/ClaimText"); }
    bool shown(int day, const char* part) const {
        return world->visible("MenuCanvas/" + entry(day) + "/" + part);
    }
    void claim(int day) { world->tap(entry(day) + "/ClaimButton"); }
    Button& claimButton(int day) const {
        SceneObject* o = world->find(entry(day) + "/ClaimButton");
        EXPECT_TRUE(o) << entry(day);
        return *o->get<Button>();
    }

    // Follows the pointer to the record, so this, days() and reward() must not be called once a
    // test has set the record to null.
    DailyLoginRewardsConfig& record() const { return *AdManager::instance->dailyLoginRewardConfig; }
    DailyLoginRewardsPopup& popup() const { return *AdManager::instance->dailyRewardPopup.get(); }
    int days() const { return record().dayCount(); }
    // Days count from 1 and the data from 0: day 1 reads data[0].
    int reward(int day) const { return record().data[static_cast<std::size_t>(day - 1)].rewards; }
    int coins() const { return world->store().getInt(GameEnum::totalCoins); }
    // The default -100 is a value no test stores, so an index that was never saved can be told
    // from a saved 0 or -2.
    int storedIndex() const { return world->store().getInt("CURRENT_DAY_INDEX", -100); }
    std::string storedDate() const { return world->store().getString("CURRENT_DAY", "<none>"); }

    // Every card shows where it stands with day `offered` on offer.
    void expectStatuses(int offered) const {
        // With day 3 of 7 on offer, days 1 and 2 read CLAIMED with a tick, day 3 reads CLAIM with
        // the glow, and days 4 to 7 read TOMORROW with neither.
        for (int day = 1; day <= days(); ++day) {
            SCOPED_TRACE("day " + std::to_string(day));
            const char* want = day < offered ? "CLAIMED" : day == offered ? "CLAIM" : "TOMORROW";
            EXPECT_EQ(status(day), want);
            EXPECT_EQ(shown(day, "Tick"), day < offered);
            EXPECT_EQ(shown(day, "Glow"), day == offered);
            EXPECT_EQ(world->text(entry(day) + "/DayText"), "Day " + std::to_string(day));
            EXPECT_EQ(world->text(entry(day) + "/RewardsText"), std::to_string(reward(day)) + " Coins");
        }
    }

    std::unique_ptr<MenuWorld> world;
};

TEST_F(DailyReward, AFreshInstallationClaimsDayOneAndTheContinueButtonClosesThePopup) {
    open(today);
    ASSERT_TRUE(AdManager::instance);
    EXPECT_EQ(days(), 7);
    ASSERT_TRUE(popupUp());
    EXPECT_TRUE(Log::contains(std::string("Check daily login : ") + today));
    EXPECT_EQ(world->text("DailyRewardPopup/DailyRewardPanel/DailyRewardBanner/DailyRewardTitle"),
              record().title);
    expectStatuses(1);
    EXPECT_FALSE(collectedUp());

    claim(1);
    EXPECT_TRUE(Log::contains("Click button of day : 1"));
    EXPECT_EQ(coins(), reward(1));
    EXPECT_EQ(world->text("MenuPage/CoinsPanel/TotalCoinsText"), std::to_string(reward(1)));
    EXPECT_EQ(storedDate(), today);
    // The saved index counts from 0 and names the next day to offer, so claiming day 1 saves 1,
    // which stands for day 2.
    EXPECT_EQ(storedIndex(), 1);
    EXPECT_TRUE(collectedUp());
    EXPECT_EQ(world->text("DailyRewardPopup/DailyRewardPanel/RewardCollectedPanel/CoinsCollectedText"),
              std::to_string(reward(1)) + " coins");
    EXPECT_EQ(status(1), "CLAIMED") << "the claimed day shows as claimed behind the panel";

    world->tap("DailyRewardPopup/DailyRewardPanel/RewardCollectedPanel/ContinueButton");
    EXPECT_FALSE(popupUp());
    EXPECT_TRUE(Log::contains("ClaimButtonClickDay_1"));
}

TEST_F(DailyReward, TheSameDateOffersNothingAndTheNextDateOffersTheNextDay) {
    open(today);
    claim(1);
    world->tap("DailyRewardPopup/DailyRewardPanel/RewardCollectedPanel/ContinueButton");

    showMainPage(today);
    EXPECT_FALSE(popupUp());
    // One check came from the opening and one from the return to the page; a check is logged even
    // when it offers nothing.
    EXPECT_EQ(Log::count("Check daily login : "), 2);
    EXPECT_EQ(record().presentDay, "") << "no offer stands";

    showMainPage("2027-03-02");
    ASSERT_TRUE(popupUp());
    expectStatuses(2);
    claim(2);
    EXPECT_EQ(coins(), reward(1) + reward(2));
    EXPECT_EQ(storedIndex(), 2);
    EXPECT_EQ(storedDate(), "2027-03-02");
}

// What a saved state offers on `today`: the day on the CLAIM card (0: no popup), and the index saved by its
// claim.
struct Saved {
    const char* what;
    // An empty optional leaves the key out of the store altogether, which is not the same as
    // saving 0.
    std::optional<int> index;
    std::optional<std::string> date;
    int offered;
    // Not checked when offered is 0, as the test returns before any claim.
    int indexAfter;
};

class DailyRewardFrom : public DailyReward, public ::testing::WithParamInterface<Saved> {};

// An index from 0 to 6 offers day index + 1, whatever number of days was missed; any other index
// offers day 1. The claim saves the offered day modulo the seven days, so day 3 saves 3 and day 7
// saves 0.
TEST_P(DailyRewardFrom, OffersTheNextDayOfTheSequence) {
    const Saved& s = GetParam();
    open(today, [&] {
        if (s.index) PreferenceStore::global().setInt("CURRENT_DAY_INDEX", *s.index);
        if (s.date) PreferenceStore::global().setString("CURRENT_DAY", *s.date);
    });
    ASSERT_EQ(popupUp(), s.offered > 0);
    if (s.offered == 0) return;
    expectStatuses(s.offered);
    claim(s.offered);
    EXPECT_EQ(coins(), reward(s.offered));
    EXPECT_EQ(storedIndex(), s.indexAfter);
    // Rewriting the date matters for states saved in another form: the check below finds today's
    // date only because the claim replaced the old text.
    EXPECT_EQ(storedDate(), today) << "saved in the one ISO form";

    // Claimed today, whatever form the date had before.
    world->tap("DailyRewardPopup/DailyRewardPanel/RewardCollectedPanel/ContinueButton");
    showMainPage(today);
    EXPECT_FALSE(popupUp());
}

// Indexes 7, 9 and -2 lie outside 0 to 6 and start again at day 1. The two rows with today's date
// in another form still offer day 4, because only the exact ISO text counts as claimed today.
INSTANTIATE_TEST_SUITE_P(States, DailyRewardFrom,
                         ::testing::Values(Saved{"fresh", std::nullopt, std::nullopt, 1, 1},
                                           Saved{"after day 1", 1, "2027-02-28", 2, 2},
                                           Saved{"the last day wraps to the first", 6, "2027-02-28", 7, 0},
                                           Saved{"back at the first after a wrap", 0, "2027-02-28", 1, 1},
                                           Saved{"three days missed", 2, "2027-02-25", 3, 3},
                                           Saved{"an index past the days", 9, "2027-02-28", 1, 1},
                                           Saved{"an index of the day count", 7, "2027-02-28", 1, 1},
                                           Saved{"a negative index", -2, "2027-02-28", 1, 1},
                                           Saved{"today in another form counts as another day once", 3,
                                                 "03/01/2027", 4, 4},
                                           Saved{"today with a time of day", 3, "2027-03-01 00:00:00", 4, 4},
                                           Saved{"claimed today", 3, today, 0, 3}),
                         [](const ::testing::TestParamInfo<Saved>& info) {
                             std::string name;
                             // Test names may not hold spaces, so only letters and digits are
                             // kept: "after day 1" becomes "afterday1". The descriptions must
                             // still differ from one another after this.
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(DailyReward, ASecondTapOnClaimPaysOnceAndAShowingAgainTheSameDayPaysNothing) {
    open(today);
    Button& button = claimButton(1);
    // Pressed directly rather than tapped, so the second press reaches the button even with the
    // collected panel in front of it.
    button.press();
    button.press();
    // The handler is called as well, since the refusal has to sit there and not only in the state
    // of the button.
    popup().OnClaimButtonClick(1, today);
    EXPECT_EQ(coins(), reward(1));
    EXPECT_EQ(storedIndex(), 1);
    // A refused claim returns without logging, so three attempts leave one line.
    EXPECT_EQ(Log::count("Click button of day : "), 1);

    // The popup opened again the same day (the check found nothing new): day 2 shows CLAIM but pays nothing.
    AdManager::instance->OpenDailyLoginRewardPopup(&popup(), [](int) { FAIL() << "paid again"; });
    world->engine.runFrames(2);
    ASSERT_EQ(status(2), "CLAIM");
    // The stored date is already today, so the claim is refused although the card reads CLAIM. If
    // it were paid, the callback given above would fail the test.
    claimButton(2).press();
    popup().OnClaimButtonClick(2, today);
    EXPECT_EQ(coins(), reward(1));
    EXPECT_EQ(storedIndex(), 1);
}

TEST_F(DailyReward, ShowingThePopupAgainReplacesItsEntries) {
    open(today);
    for (int i = 0; i < 3; ++i)
        AdManager::instance->OpenDailyLoginRewardPopup(&popup(), [](int) {});
    world->engine.runFrames(1);
    SceneObject* list = world->find("DailyRewardPopup/DailyRewardPanel/DayList");
    ASSERT_TRUE(list);
    // The menu filled the list once and the loop three times more; without replacement there would
    // be 28 cards. The scene's children and the popup's own entries are checked separately because
    // both have to be cleared.
    EXPECT_EQ(list->children().size(), static_cast<std::size_t>(days()));
    EXPECT_EQ(popup().entries().size(), static_cast<std::size_t>(days()));
    expectStatuses(1);
}

TEST_F(DailyReward, WithoutRewardDaysOrWithoutARecordNoPopupShows) {
    // The days are removed before the menu shows, so its first check already meets an empty
    // record.
    open(today, {}, [](AdManager& m) { m.dailyLoginRewardConfig->data.clear(); });
    EXPECT_FALSE(popupUp());
    EXPECT_TRUE(Log::contains("[DailyLoginRewards] no reward days configured"));

    // A second open() builds a new world with new services, so the cleared list above does not
    // carry over.
    open(today, {}, [](AdManager& m) { m.dailyLoginRewardConfig = nullptr; });
    EXPECT_FALSE(popupUp());
    EXPECT_EQ(world->store().getString("CURRENT_DAY", "<none>"), "<none>");
}

// The date, the next index and the coins are saved together: a credit that does not complete leaves all
// three as they were, and the offer stands.
TEST_F(DailyReward, AClaimIsSavedWholeOrNotAtAll) {
    // Starting from 40 coins shows that a failed claim restores the earlier balance and does not
    // merely leave it at zero.
    open(today, [] { PreferenceStore::global().setInt(GameEnum::totalCoins, 40); });
    // The callback adds the coins first and throws afterwards, so the balance has already changed
    // and must be taken back. Throwing before AddCoins would prove much less.
    popup().Initialize(&record(), [](int c) {
        AddCoins(c);
        throw std::runtime_error("the game was stopped");
    });
    // The handler lets the exception through to its caller once nothing of the claim is kept.
    EXPECT_THROW(popup().OnClaimButtonClick(1, today), std::runtime_error);
    EXPECT_EQ(coins(), 40);
    EXPECT_EQ(storedDate(), "<none>");
    EXPECT_EQ(storedIndex(), -100);
    EXPECT_FALSE(collectedUp());

    popup().Initialize(&record(), [](int c) { AddCoins(c); });
    // The same day and date go through now, which shows that the failed attempt did not mark the
    // day as claimed.
    popup().OnClaimButtonClick(1, today);
    EXPECT_EQ(coins(), 40 + reward(1));
    EXPECT_EQ(storedIndex(), 1);
}

TEST_F(DailyReward, TheMenusCreditSaturatesAtTheLargestBalance) {
    // Only 10 below the largest int, so a reward above 10 would overflow a plain sum; the credit
    // has to stop at INT_MAX.
    open(today, [] { PreferenceStore::global().setInt(GameEnum::totalCoins, INT_MAX - 10); });
    claim(1);
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(world->text("MenuPage/CoinsPanel/TotalCoinsText"), std::to_string(INT_MAX));
    // The day counts as claimed even though part of the reward did not fit.
    EXPECT_EQ(storedIndex(), 1);
}

} // namespace
} // namespace zeph::test
